// The posting window's actions: numbers, copy, reversal, search, discount, split, templates, open items.
#include "tbuchen.h"
#include "tbuchen_parts.h"

#include "accountfield.h"
#include "postinglistmodel.h"
#include "skontorechner.h"
#include "tbu_suche.h"

#include "accounts/tkonten_suche.h"

#include "accounts/costcentres.h"
#include "accounts/postingtexts.h"
#include "books/companystate.h"
#include "common/clock.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "common/userquestions.h"
#include "shell/windowplacement.h"
#include "posting/amountpreview.h"
#include "posting/currencyconversion.h"
#include "posting/documentnumbers.h"
#include "posting/keypreselection.h"
#include "posting/numberranges.h"
#include "posting/openitem.h"
#include "posting/openitemforposting.h"
#include "posting/postingtable.h"
#include "posting/storerequests.h"
#include "store/settingsstore.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>


namespace kx::gui {

using namespace tbuchen_parts;

void TBuchen::proposeNumber()
{
    QString error;
    const QString next = nextDocumentNumber(database(), cbNummer_->currentText(), &error);
    if (next.isEmpty() && !error.isEmpty()) {
        ctx_.ui.error(error);
        return;
    }
    belegnummer_->setText(next);
}

void TBuchen::copyPosting()
{
    // A change of the posting the mask shows is stored first; the copy
    // then starts from the list's posting as it is stored now.
    if (listBuchNr() <= 0 || !storePendingChange())
        return;
    const qint64 nr = listBuchNr();
    if (nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    startNewRecord();
    loading_ = true;
    const StoreRequest shown = changeRequestOf(*stored);
    datum_->setText(displayDate(stored->datum));
    soll_->setText(stored->soll ? QString::number(stored->soll) : QString());
    haben_->setText(stored->haben ? QString::number(stored->haben) : QString());
    if (mode_ == CashBook) {
        const CashBookEntry e = cashBookEntryOf(*stored, cashAccount_);
        kasse_->setText(e.counterAccount ? QString::number(e.counterAccount) : QString());
        setCashExpense(e.expense);
    }
    text_->setEditText(stored->buchungstext);
    kosten1_->setEditText(stored->kosten1);
    kosten2_->setEditText(stored->kosten2);
    betrag_->setText(shown.inputs.amountFieldText());
    mwst_->setCurrentIndex(vatKeyListRow(keys_, shown.inputs.vatKey));
    loading_ = false;
    selectEntryMode(shown.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    forgetPendingLeaves();
    // The copied accounts are taken as if left: the open items to settle,
    // and the key they preselect when the copied posting names none.
    evaluateShownAccounts(!stored->mwst.has_value());
    updatePreview();
    betrag_->setFocus();
}

void TBuchen::reversePosting()
{
    const qint64 nr = listBuchNr();
    if (mode_ != Dialog || nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    QString error;
    std::optional<StoreRequest> reversal =
        startReversal(database(), ctx_.state.withoutVat(), *stored, ctx_.ui, &error);
    if (!reversal) {
        if (!error.isEmpty())
            ctx_.ui.error(error);
        return;
    }
    // The reversal is a new entry: it takes the date the mask's new entry
    // has (typed, or repeated from the last one), and the reversed
    // posting's date only when the mask has none.
    const QDate entryDate = readDateText(datum_->text().trimmed());
    if (entryDate.isValid())
        reversal->inputs.dateText = entryDate.toString(Qt::ISODate);
    fillMaskFrom(*reversal);
}

// A prepared entry (a reversal, a template line) in a new record, for the
// user to complete and store. Its key is the one it brings; a template also
// brings its number range and the currency its amount was typed in, and its
// accounts are then taken as if typed and left: the key they preselect when
// the template names none, and the open items to settle.
void TBuchen::fillMaskFrom(const StoreRequest& r, bool fromTemplate)
{
    startNewRecord();
    loading_ = true;
    soll_->setText(r.posting.soll ? QString::number(r.posting.soll) : QString());
    haben_->setText(r.posting.haben ? QString::number(r.posting.haben) : QString());
    if (mode_ == CashBook) {
        const CashBookEntry e = cashBookEntryOf(r.posting, cashAccount_);
        kasse_->setText(e.counterAccount ? QString::number(e.counterAccount) : QString());
        setCashExpense(e.expense);
    }
    text_->setEditText(r.posting.buchungstext);
    betrag_->setText(r.inputs.amountFieldText());
    const QDate date = QDate::fromString(r.inputs.dateText, Qt::ISODate);
    if (date.isValid())
        datum_->setText(displayDate(date));
    kosten1_->setEditText(r.posting.kosten1);
    kosten2_->setEditText(r.posting.kosten2);
    mwst_->setCurrentIndex(vatKeyListRow(keys_, r.inputs.vatKey));
    if (fromTemplate) {
        // The store draws the document number from the range the mask shows.
        int range = cbNummer_->findText(r.inputs.rangeName);
        if (range < 0) {
            cbNummer_->addItem(r.inputs.rangeName);
            range = cbNummer_->count() - 1;
        }
        cbNummer_->setCurrentIndex(range);
        belegnummer_->clear();
        entryCurrency_ = r.inputs.entryCurrency > 0 ? r.inputs.entryCurrency : settings_.bookCurrency;
        otherCurrency_ = entryCurrency_ == settings_.bookCurrency ? settings_.otherCurrency : settings_.bookCurrency;
    }
    loading_ = false;
    selectEntryMode(r.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    forgetPendingLeaves();
    betrag_->setFocus();
    if (fromTemplate)
        evaluateShownAccounts(!r.posting.mwst.has_value());
    updatePreview();
}

void TBuchen::searchPosting()
{
    TBu_suche search(ctx_, SearchTable::Postings, mode_ == Dialog ? 1 : 0, cashAccount_, this);
    if (search.exec() != QDialog::Accepted || search.chosen() <= 0)
        return;
    const qint64 nr = search.chosen();
    const int row = list_->rowOf(nr);
    if (row >= 0)
        grid_->selectRow(row);
    else if (mode_ != Dialog)
        showPosting(nr);
}

void TBuchen::discountCalculator()
{
    Skontorechner calc(Amount::fromText(betrag_->text()), this);
    const bool ok = calc.exec() == QDialog::Accepted;
    betrag_->setText(fieldAmountText(ok ? calc.result() : Amount::fromText(betrag_->text()).round(2), 2));
}

void TBuchen::splitPosting()
{
    if (!links_.openSplit)
        return;
    // A change of the shown posting is stored first; one that cannot be
    // stored is dropped, and the split window works on the posting as stored.
    const std::optional<PostingRecord> shown = current_;
    const bool changeStored = storePendingChange();
    StoreRequest current = requestFromMask();
    if (shown && (!changeStored || !current_ || current_->buchNr != shown->buchNr))
        if (const auto now = postingtable::read(database(), shown->buchNr))
            current = changeRequestOf(*now);
    setEnabled(false);
    showMinimized();
    links_.openSplit(this, current);
    showNormal();
    setEnabled(true);
    refreshList();
    announcePostings();
    startNewRecord();
}

void TBuchen::applyTemplate()
{
    if (!links_.applyTemplate)
        return;
    // A single template comes back to the mask; a multi-line one is stored
    // as a split posting by the template window itself.
    const std::optional<StoreRequest> single =
        links_.applyTemplate(this, mode_ == Dialog ? 1 : 0, mode_ == CashBook ? cashAccount_ : 0);
    refreshList();
    if (!single)
        announcePostings();
    if (single)
        fillMaskFrom(*single, true);
    else
        startNewRecord();
}

void TBuchen::settleAnyOpenItem()
{
    pickOpenItemFor(0);
}

void TBuchen::createOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    if (nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    if (stored->offen > 0) {
        if (links_.editOpenItem)
            links_.editOpenItem(this, nr);
        return;
    }
    QString refusal;
    if (!openItemAccountOf(stored->soll, stored->haben, &refusal)) {
        ctx_.ui.warning(refusal);
        return;
    }
    LinkedHooks hooks(links_, this);
    QString error;
    // The mask's amount, when one is typed, is the item's amount.
    const std::optional<Amount> typed =
        betrag_->text().trimmed().isEmpty() ? std::nullopt : std::optional(Amount::fromText(betrag_->text()));
    if (createOpenItemForPosting(database(), nr, typed, hooks, ctx_.clock.now(), &error) < 0)
        ctx_.ui.warning(error);
    // The mask shows the posting with its new item: a change stored from it
    // starts from the row as it is now.
    if (current_)
        showPosting(nr);
    refreshList();
    announcePostings();
}

void TBuchen::editOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    if (nr > 0 && links_.editOpenItem)
        links_.editOpenItem(this, nr);
}

void TBuchen::removeOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    const auto stored = nr > 0 ? postingtable::read(database(), nr) : std::nullopt;
    if (!stored || stored->offen <= 0)
        return;
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Frage");
    q.text = QStringLiteral("ACHTUNG:\nMöchten Sie wirklich den OP (offenen Posten)\ndieser Buchung entfernen");
    q.buttons = {QStringLiteral("&Entfernen"), QStringLiteral("&Abbruch")};
    q.defaultButton = 0;
    q.cancelButton = 1;
    if (ctx_.ui.ask(q) != 0)
        return;
    QString error;
    if (!removeOpenItemAndLink(database(), stored->offen, &error))
        ctx_.ui.error(error);
    if (current_)
        showPosting(nr);
    refreshList();
    announcePostings();
}

void TBuchen::followAccount(const QString& typed)
{
    if (links_.followAccount && !typed.trimmed().isEmpty())
        links_.followAccount(typed.trimmed());
}

// The option belongs to the program: the link flips it, and this window
// takes the new place at once (others at their next opening).
void TBuchen::swapMaskPosition()
{
    if (links_.toggleMaskPosition)
        links_.toggleMaskPosition();
    maskBelow_ = links_.toggleMaskPosition ? !ctx_.state.posting.tableBelow : !maskBelow_;
    placeMask();
}

void TBuchen::updateActions()
{
    const auto enable = [this](const char* name, bool on) { actions_.value(QString::fromLatin1(name))->setEnabled(on); };
    const bool listed = listBuchNr() > 0;
    enable("Action_Splitt", bool(links_.openSplit));
    splitten_->setEnabled(bool(links_.openSplit));
    enable("Action_Marco", bool(links_.applyTemplate));
    enable("Action_OPAusbuchen", bool(links_.pickOpenItem));
    opAusgleich_->setEnabled(bool(links_.pickOpenItem));
    enable("Action_OPBearbeiten", bool(links_.editOpenItem));
    enable("Action_OPAnlegen", current_.has_value() || listed);
    enable("Action_OPEntfernen", current_.has_value() || listed);
    enable("Action_Kopieren", listed);
    enable("Action_BuchungStornieren", mode_ == Dialog && listed);
    enable("Action_SpaltenDesigner", false);
    if (mode_ != Dialog)
        enable("DataSetDelete1", listed);
}

} // namespace kx::gui
