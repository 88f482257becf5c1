#pragma once
#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace kx::gui {

// The posting-window options of the start configuration as the options
// window edits them (their effect belongs to the posting window).
struct PostingWindowOptions {
    bool maskEmptied = true;        // line 9
    bool maximised = false;         // line 8
    bool tableBelow = false;        // line 7
    bool bothCurrencies = false;    // line 10 stores the inverse
    bool entryStartsInDate = false; // line 15
    bool textFromAccounts = false;  // line 16
};

// TOptionen ("Optionen", page "Buchungen"): filled from the current options
// when shown; OK takes them over, cancel leaves them as they were.
class TOptionen : public QDialog {
    Q_OBJECT
public:
    explicit TOptionen(const PostingWindowOptions& current, QWidget* parent = nullptr);

    PostingWindowOptions options() const;

private:
    QRadioButton* proposeLast_;
    QRadioButton* alwaysEmpty_;
    QCheckBox* maximised_;
    QCheckBox* tableBelow_;
    QCheckBox* bothCurrencies_;
    QCheckBox* startInDate_;
    QCheckBox* textFromAccounts_;
};

} // namespace kx::gui
