#pragma once
#include "books/companystate.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace kx::gui {

// TOptionen ("Optionen", page "Buchungen"): filled from the current options
// when shown; OK takes them over, cancel leaves them as they were.
class TOptionen : public QDialog {
    Q_OBJECT
public:
    explicit TOptionen(const PostingWindowOptions& current, QWidget* parent = nullptr);

    PostingWindowOptions options() const;

private:
    PostingWindowOptions current_;
    QRadioButton* proposeLast_;
    QRadioButton* alwaysEmpty_;
    QCheckBox* maximised_;
    QCheckBox* tableBelow_;
    QCheckBox* bothCurrencies_;
    QCheckBox* startInDate_;
    QCheckBox* textFromAccounts_;
};

} // namespace kx::gui
