#pragma once
#include "common/amount.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kx::gui {

// Skontorechner: the typed amount less a discount in percent.
class Skontorechner : public QDialog {
    Q_OBJECT
public:
    explicit Skontorechner(Amount original, QWidget* parent = nullptr);

    // (1 - percent / 100) x the original amount, rounded to 2 places.
    Amount result() const;

private:
    void recompute();

    QLineEdit* original_ = nullptr;
    QLineEdit* percent_ = nullptr;
    QLabel* result_ = nullptr;
};

} // namespace kx::gui
