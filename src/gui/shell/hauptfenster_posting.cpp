// The posting windows: batch, dialog and cash-book posting, the batch
// transfer, templates, number ranges and the open-item lists. The posting
// window reaches the other posting windows through its links.
#include "hauptfenster.h"

#include "accountmanager.h"
#include "accounts/tkontoassi.h"
#include "books/companystate.h"
#include "posting/finanzkontowahl.h"
#include "posting/tbuchen.h"
#include "posting/tfm_belegnummer.h"
#include "posting/tfm_stapelwandel.h"
#include "posting/tmacro_li.h"
#include "posting/tmacros.h"
#include "posting/top_anlegen.h"
#include "posting/top_ver.h"
#include "posting/topausbuchen.h"
#include "posting/tsplittform.h"

namespace kx::gui {

// Bundles the company state, the UI, the clock and the settings for the posting windows; a new
// context is built on each call.
PostingWindowsContext THauptfenster::postingWindowsContext() const
{
    return {state(), ui_, *clock_, settings_};
}

// Builds the callbacks a TBuchen window uses to reach the other posting windows. Most of them
// capture a copy of the posting context. createAccount uses the account context, followAccount
// uses the account manager pointer, and toggleMaskPosition uses this, so that callback depends on
// the main window.
PostingWindowLinks THauptfenster::postingWindowLinks() const
{
    const PostingWindowsContext ctx = postingWindowsContext();
    const AccountWindowsContext accounts = accountWindowsContext();
    PostingWindowLinks links;
    links.pickOpenItem = [ctx](QWidget* parent, qint64 account) { return pickOpenItem(ctx, parent, account); };
    links.settleOpenItem = [ctx](QWidget* parent, StoreRequest& r) { return runSettlementWindow(ctx, parent, r); };
    links.editOpenItem = [ctx](QWidget* parent, qint64 buchNr) { editOpenItemOfPosting(ctx, parent, buchNr); };
    links.openSplit = [ctx](QWidget* parent, const StoreRequest& r) { openSplitWindow(ctx, parent, r); };
    links.applyTemplate = [ctx](QWidget* parent, int area, qint64 account) {
        return applyTemplateWindow(ctx, parent, area, account);
    };
    links.createAccount = [accounts](QWidget* parent, qint64 number) {
        // The account assistant receives the typed account number as text.
        TKontoAssi::run(accounts, QString::number(number), parent);
    };
    links.confirmOpenItem = [ctx](QWidget* parent, const OpenItem& draft) {
        return confirmOpenItemWindow(ctx, parent, draft);
    };
    links.followAccount = [manager = accountManager_](const QString& typed) { manager->followAccount(typed); };
    // Flips the shared option that places the posting table below the mask, or not.
    links.toggleMaskPosition = [this] { state().posting.tableBelow = !state().posting.tableBelow; };
    return links;
}

// The links are set before the window is added to the document area. cashAccount and cashText only
// matter for the cash book; the batch and dialog actions pass just the mode and rely on the
// declaration's defaults.
void THauptfenster::openPostingWindow(int mode, qint64 cashAccount, const QString& cashText)
{
    if (!state().hasOpenYear())
        return;
    auto* window = new TBuchen(postingWindowsContext(), mode, cashAccount, cashText);
    window->setLinks(postingWindowLinks());
    addDocumentWindow(window);
}

void THauptfenster::Action_StapelbuchenExecute()
{
    openPostingWindow(TBuchen::Batch);
}

void THauptfenster::Action_DialogExecute()
{
    openPostingWindow(TBuchen::Dialog);
}

void THauptfenster::Action_KassenbuchExecute()
{
    if (!state().hasOpenYear())
        return;
    Finanzkontowahl picker(postingWindowsContext(), this);
    // Opens nothing when the picker is cancelled or accepted with no account chosen; otherwise the
    // chosen account's number and the picker's text open the cash-book window.
    if (picker.exec() != QDialog::Accepted || !picker.chosen())
        return;
    openPostingWindow(TBuchen::CashBook, picker.chosen()->number, picker.cashText());
}

void THauptfenster::Action_StapelAusbuchenExecute()
{
    if (state().hasOpenYear())
        addDocumentWindow(new TFM_Stapelwandel(postingWindowsContext()));
}

void THauptfenster::Action_MacrosExecute()
{
    if (state().hasOpenYear())
        addDocumentWindow(new TMacros(postingWindowsContext()));
}

void THauptfenster::Action_BelegnummernExecute()
{
    if (!state().hasOpenYear())
        return;
    TFM_Belegnummer editor(postingWindowsContext(), this);
    editor.exec();
}

// Each open-item action opens a non-modal list of one kind, only with an open year: all items,
// debtors or creditors.
void THauptfenster::openOpenItemList(OpenItemListKind kind)
{
    if (state().hasOpenYear())
        addDocumentWindow(new TOP_Ver(postingWindowsContext(), kind));
}

void THauptfenster::Action_OP_AllExecute()
{
    openOpenItemList(OpenItemListKind::ManageAll);
}

void THauptfenster::Action_OP_DebExecute()
{
    openOpenItemList(OpenItemListKind::Debtors);
}

void THauptfenster::Action_OP_KredExecute()
{
    openOpenItemList(OpenItemListKind::Creditors);
}

} // namespace kx::gui
