#pragma once
#include "statementform.h"

namespace kx::gui {

// TBilanz_Form ("Bilanz"): the balance sheet of the whole fiscal year as a
// text statement, printed line by line.
class TBilanz_Form : public StatementForm {
    Q_OBJECT
public:
    explicit TBilanz_Form(const StatementWindowsContext& context, QWidget* parent = nullptr);

    void evaluate() override;
    void print() override;
};

} // namespace kx::gui
