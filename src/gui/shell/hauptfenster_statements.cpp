// The main window's year-end statements: the balance sheet and the
// profit-and-loss window, whose mode follows the company's kind of accounts
// through the tag (data) of Action_EAR: 0 statement, 4 cash-basis text,
// 5 cash-basis form.
#include "hauptfenster.h"

#include "books/companystate.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "reports/tbilanz_form.h"
#include "reports/tgv_form.h"

#include <QAction>

namespace kx::gui {

namespace {

StatementWindowsContext statementContext(const CompanyState& state, UserQuestions& ui)
{
    StatementWindowsContext context{state, ui, sessionReportValues(), {}};
    context.print = [&state, &ui](QWidget* parent, int kind, const QString& project,
                                  TDruckerausgabe::JobBuilder build) {
        showPrintDialog(state, ui, parent, kind, project, std::move(build));
    };
    return context;
}

} // namespace

void THauptfenster::openProfitAndLoss(int mode)
{
    const ProfitAndLossMode m = mode == 4   ? ProfitAndLossMode::CashBasisText
                                : mode == 5 ? ProfitAndLossMode::CashBasisForm
                                            : ProfitAndLossMode::Statement;
    auto* window = new TGV_Form(statementContext(state(), ui_), m);
    addDocumentWindow(window);
    if (mode == 4) {
        // The tag goes back to the form once the cash-basis text is closed.
        connect(window, &QObject::destroyed, this, [this] {
            if (QAction* ear = action(QStringLiteral("Action_EAR")))
                ear->setData(5);
        });
    }
}

void THauptfenster::Action_BilanzExecute()
{
    if (!state().hasOpenYear())
        return;
    if (state().AktAbArt == 1) {
        if (QAction* ear = action(QStringLiteral("Action_EAR")))
            ear->setData(4);
        openProfitAndLoss(4);
        return;
    }
    addDocumentWindow(new TBilanz_Form(statementContext(state(), ui_)));
}

void THauptfenster::Action_EARExecute()
{
    if (!state().hasOpenYear())
        return;
    QAction* ear = action(QStringLiteral("Action_EAR"));
    const int tag = state().AktAbArt == 1 ? 5 : 0;
    if (ear)
        ear->setData(tag);
    openProfitAndLoss(ear ? ear->data().toInt() : tag);
}

} // namespace kx::gui
