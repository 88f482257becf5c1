#pragma once
#include "accounts/taxsidequestion.h"

#include <QDialog>

namespace kx::gui {

// TUSTFragen, "wohin mit der Steuer": the posting's accounts and the tax
// account with the explanation, and four buttons. answer(): 1 debit side,
// 2 credit side, 3 no VAT, 0 undecided (also when closed without a button).
class TUSTFragen : public QDialog {
    Q_OBJECT
public:
    explicit TUSTFragen(const TaxSideTexts& texts, QWidget* parent = nullptr);

    int answer() const { return answer_; }
    static int ask(QWidget* parent, const TaxSideTexts& texts);

private:
    int answer_ = 0;
};

} // namespace kx::gui
