// The posting window's entry mask: new record, stored posting, account fields, amounts, store.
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
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace kx::gui {

using namespace tbuchen_parts;

// Runs the posting window's entry mask. It fills the fields for a new record or a stored posting,
// evaluates account fields when they are left, keeps the amount preview current, and turns the
// mask into a StoreRequest for the PostingEngine. The loading_ flag keeps updatePreview silent
// while fields are filled together; each fill ends by selecting the entry mode and refreshing both
// balance label sets and the preview. Per-field pending flags, set here when a new record repeats
// an account or the search fills a field, make a field's leave logic run once and are cleared when
// it runs. store refuses unresolved account names and runs pending leave logic first, storing only
// if that changed nothing the user sees. After a store it records the entry in the shared
// lastEntry for the next new record, and showPosting keeps a mask snapshot so storePendingChange
// stores only real edits.
void TBuchen::startNewRecord()
{
    loading_ = true;
    current_.reset();
    {
        // The list selection is cleared with signals blocked, so listRowChanged cannot load a
        // posting into the mask while it is being emptied.
        const QSignalBlocker block(grid_->selectionModel());
        grid_->clearSelection();
        grid_->setCurrentIndex({});
    }
    (ctx_.state.posting.startInDocumentDate ? datum_ : belegnummer_)->setFocus();
    // A picked open item belongs to the previous entry. It is cleared so the next store does not
    // settle it.
    pickedOpenItem_ = 0;
    belegnummer_->clear();
    const LastEntry& last = lastEntry();
    // When storedSinceOpen_ is set (store sets it) and maskEmptied is off, the new record repeats
    // the last stored entry's date, accounts, cost centres, text and amount. The document number
    // is cleared in both cases.
    if (storedSinceOpen_ && !ctx_.state.posting.maskEmptied) {
        datum_->setText(last.dateText);
        soll_->setText(last.soll);
        haben_->setText(last.haben);
        kosten1_->setEditText(last.kosten1);
        kosten2_->setEditText(last.kosten2);
        text_->setEditText(last.text);
        betrag_->setText(last.amountText);
    } else {
        betrag_->clear();
        datum_->clear();
        soll_->clear();
        haben_->clear();
        text_->setEditText({});
        kosten1_->setEditText({});
        kosten2_->setEditText({});
    }
    // The cash book shows one counter account: of the last entry's two accounts, the one that is
    // not the cash account. For example, with cash account 1000, last debit "1000" and credit
    // "8400", the field shows 8400.
    if (mode_ == CashBook)
        kasse_->setText(storedSinceOpen_ && !ctx_.state.posting.maskEmptied
                            ? (last.soll == QString::number(cashAccount_) ? last.haben : last.soll)
                            : QString());
    // Repeated accounts start with the first key, not theirs: their leave
    // logic is still to run, as for accounts the user typed.
    debitPending_ = !soll_->text().trimmed().isEmpty();
    creditPending_ = !haben_->text().trimmed().isEmpty();
    cashPending_ = !kasse_->text().trimmed().isEmpty();
    // A new record starts in the book currency, with the configured other currency as the switch
    // target.
    entryCurrency_ = settings_.bookCurrency;
    otherCurrency_ = settings_.otherCurrency;
    loading_ = false;
    // The mode is set after loading_ is cleared. It is also written back into lastEntry.
    selectEntryMode(last.mode);
    // The first VAT key is preselected, or no key (-1) when the list is empty.
    mwst_->setCurrentIndex(keys_.isEmpty() ? -1 : 0);
    if (mode_ == CashBook)
        setCashExpense(lastExpense_);
    // Both sides are refreshed: the debit side shows the counter account in the cash book, and the
    // credit side shows the cash account itself.
    accountTyped(true);
    accountTyped(false);
    updatePreview();
    updateActions();
}

void TBuchen::showPosting(qint64 buchNr)
{
    QString error;
    const auto stored = postingtable::read(database(), buchNr, &error);
    // An unreadable posting with no error text returns silently, and the mask keeps what it
    // showed.
    if (!stored) {
        if (!error.isEmpty())
            ctx_.ui.error(error);
        return;
    }
    loading_ = true;
    current_ = stored;
    pickedOpenItem_ = 0;
    // changeRequestOf supplies the entry inputs used below: the VAT key number, the entry mode and
    // the amount field text.
    const StoreRequest shown = changeRequestOf(*stored);
    belegnummer_->setText(stored->buchungsnummer);
    datum_->setText(displayDate(stored->datum));
    soll_->setText(stored->soll ? QString::number(stored->soll) : QString());
    haben_->setText(stored->haben ? QString::number(stored->haben) : QString());
    text_->setEditText(stored->buchungstext);
    kosten1_->setEditText(stored->kosten1);
    kosten2_->setEditText(stored->kosten2);
    // vatKeyListRow maps the stored key number to its row in the key list.
    mwst_->setCurrentIndex(vatKeyListRow(keys_, shown.inputs.vatKey));
    // A posting in a foreign currency (geld set and not the book currency) reopens in that
    // currency. The bound amount is converted from the book currency into it and shown with two
    // decimals: the tax amount in tax mode, otherwise the gross amount. The book currency becomes
    // the switch target.
    if (stored->geld > 0 && stored->geld != settings_.bookCurrency) {
        entryCurrency_ = int(stored->geld);
        otherCurrency_ = settings_.bookCurrency;
        const Amount bound = shown.inputs.mode == EntryMode::Tax ? stored->ustBetrag : stored->brutto;
        const Conversion c =
            convertCurrency(settings_.currencies, settings_.euroCurrency, settings_.bookCurrency, entryCurrency_, bound);
        betrag_->setText(fieldAmountText(c.amount, 2));
    } else {
        // With a zero gross amount the currencies stay as they were before.
        if (!stored->brutto.isZero()) {
            entryCurrency_ = settings_.bookCurrency;
            otherCurrency_ = settings_.otherCurrency;
        }
        betrag_->setText(shown.inputs.amountFieldText());
    }
    if (mode_ == CashBook) {
        const CashBookEntry e = cashBookEntryOf(*stored, cashAccount_);
        kasse_->setText(e.counterAccount ? QString::number(e.counterAccount) : QString());
        // Index 1 of the kind box is an expense and 0 a receipt, the same as in setCashExpense.
        cbArt_->setCurrentIndex(e.expense ? 1 : 0);
    }
    loading_ = false;
    selectEntryMode(shown.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    // The shown accounts count as evaluated. Leaving a field therefore does not rerun key
    // preselection or the open-item pick over the stored values.
    forgetPendingLeaves();
    updatePreview();
    updateActions();
    // The snapshot is taken after every fill, so storePendingChange compares against exactly what
    // the user saw.
    shownSnapshot_ = maskSnapshot();
}

QStringList TBuchen::maskSnapshot() const
{
    // Every editable value goes in, in a fixed order, including the kind box index, entry mode and
    // entry currency. A change in any one makes the mask count as edited.
    return {belegnummer_->text(),     datum_->text(),          soll_->text(),
            haben_->text(),           kasse_->text(),          QString::number(cbArt_->currentIndex()),
            text_->currentText(),     betrag_->text(),         QString::number(int(entryMode_)),
            mwst_->currentText(),     kosten1_->currentText(), kosten2_->currentText(),
            QString::number(entryCurrency_)};
}

bool TBuchen::storePendingChange()
{
    // There is nothing to store on a new record or an unchanged mask. The result true lets the
    // caller go on.
    if (!current_ || maskSnapshot() == shownSnapshot_)
        return true;
    // Split postings (splittnummer > 0) are passed over here and never stored from the mask.
    if (current_->splittnummer > 0)
        return true;
    return store();
}

qint64 TBuchen::accountNumberIn(QLineEdit* field)
{
    const TypedAccount account = resolveTypedAccount(database(), field->text());
    // -1 marks text that does not resolve to an account. Callers clamp it to 0 with std::max, so
    // the account is left empty.
    return account.refused() ? -1 : account.number;
}

bool TBuchen::refuseTypedNames()
{
    // Returns true and focuses the field when its text is refused. A failed lookup shows the
    // error, and any other refusal a warning that names the side.
    const auto refused = [this](QLineEdit* field, const QString& side) {
        const TypedAccount account = resolveTypedAccount(database(), field->text());
        if (!account.refused())
            return false;
        if (account.status == TypedAccount::Status::Failed)
            ctx_.ui.error(account.error);
        else
            ctx_.ui.warning(typedAccountRefusal(side, field->text(), account));
        field->setFocus();
        return true;
    };
    if (mode_ == CashBook)
        // The counter account is the debit of an expense and the credit of a receipt.
        return refused(kasse_, cbArt_->currentIndex() == 1 ? kDebitAccountLabel : kCreditAccountLabel);
    // The debit field is checked first; a refused debit stops the credit check by short-circuit.
    return refused(soll_, kDebitAccountLabel) || refused(haben_, kCreditAccountLabel);
}

void TBuchen::accountTyped(bool debit)
{
    // In the cash book the credit side always shows the cash account, not haben_'s text. A failed
    // lookup still produces labels, from an empty account.
    QLineEdit* field = debit ? (mode_ == CashBook ? kasse_ : soll_) : haben_;
    std::optional<MaskAccount> account;
    if (!debit && mode_ == CashBook)
        account = lookUpMaskAccount(database(), QString::number(cashAccount_));
    else
        account = lookUpMaskAccount(database(), field->text());
    const BalanceLabels l = balanceLabels(account, settings_);
    (debit ? lbSoll_ : lbHaben_)->setText(l.name);
    (debit ? sollSaldo_ : habenSaldo_)->setText(l.balance);
    (debit ? sollSaldo2_ : habenSaldo2_)->setText(l.balance2);
}

void TBuchen::updateCashBalance()
{
    if (mode_ == CashBook)
        accountTyped(false);
}

void TBuchen::setCashExpense(bool expense)
{
    cbArt_->setCurrentIndex(expense ? 1 : 0);
    // lastExpense_ carries the direction into the next new record.
    lastExpense_ = expense;
}

void TBuchen::leftDebit()
{
    if (!debitPending_)
        return;
    // The flag is cleared before evaluating, so the leave logic runs once per pending value even
    // if the evaluation changes focus.
    debitPending_ = false;
    evaluateDebit(true);
}

void TBuchen::leftCredit()
{
    if (!creditPending_)
        return;
    creditPending_ = false;
    evaluateCredit(true);
}

void TBuchen::leftCash()
{
    if (!cashPending_)
        return;
    cashPending_ = false;
    evaluateCash(true);
}

void TBuchen::forgetPendingLeaves()
{
    debitPending_ = false;
    creditPending_ = false;
    cashPending_ = false;
}

void TBuchen::evaluateShownAccounts(bool selectKey)
{
    if (mode_ == CashBook)
        evaluateCash(selectKey);
    else {
        evaluateDebit(selectKey);
        evaluateCredit(selectKey);
    }
}

void TBuchen::evaluateDebit(bool selectKey)
{
    const auto account = lookUpMaskAccount(database(), soll_->text());
    if (!account)
        return;
    // With selectKey, the key preselected for this debit account alone (credit 0) is chosen. An
    // open-item pick is then offered when the account's ebene0 allows one on the debit side.
    if (selectKey)
        mwst_->setCurrentIndex(
            vatKeyListRow(keys_, preselectedVatKey(database(), ctx_.state.withoutVat(), account->number, 0)));
    if (offersOpenItemPick(account->ebene0, true))
        pickOpenItemFor(account->number);
}

void TBuchen::evaluateCredit(bool selectKey)
{
    const auto account = lookUpMaskAccount(database(), haben_->text());
    if (!account)
        return;
    // Preselection for the credit looks at both accounts. An unresolved debit counts as 0.
    const qint64 debit = std::max<qint64>(accountNumberIn(soll_), 0);
    if (selectKey)
        mwst_->setCurrentIndex(
            vatKeyListRow(keys_, preselectedVatKey(database(), ctx_.state.withoutVat(), debit, account->number)));
    // The link is checked here as well, so focus moves only when a picker exists: to the text when
    // it is empty, otherwise to the amount.
    if (offersOpenItemPick(account->ebene0, false) && links_.pickOpenItem) {
        pickOpenItemFor(account->number);
        (text_->currentText().isEmpty() ? static_cast<QWidget*>(text_) : betrag_)->setFocus();
    }
}

void TBuchen::evaluateCash(bool selectKey)
{
    const auto account = lookUpMaskAccount(database(), kasse_->text());
    if (!account)
        return;
    // The account's ebene2 may fix the direction. When cashDirectionIsExpense gives no answer, the
    // kind box keeps its value.
    if (const auto expense = cashDirectionIsExpense(account->ebene2))
        setCashExpense(*expense);
    if (selectKey)
        mwst_->setCurrentIndex(
            vatKeyListRow(keys_, preselectedVatKey(database(), ctx_.state.withoutVat(), account->number, 0)));
    const bool expense = cbArt_->currentIndex() == 1;
    // A receipt for an account with ebene0 4, or an expense for one with ebene0 5, offers an
    // open-item pick.
    if ((!expense && account->ebene0 == 4) || (expense && account->ebene0 == 5))
        pickOpenItemFor(account->number);
}

bool TBuchen::runPendingLeaves()
{
    // Returns true when the leave logic changed what the user sees: the key, amount, text, cash
    // kind or picked item, compared before and after.
    const QStringList before = shownByLeaves();
    if (mode_ == CashBook)
        leftCash();
    else {
        leftDebit();
        leftCredit();
    }
    return shownByLeaves() != before;
}

QStringList TBuchen::shownByLeaves() const
{
    return {mwst_->currentText(), betrag_->text(), text_->currentText(), cbArt_->currentText(),
            QString::number(pickedOpenItem_)};
}

void TBuchen::pickOpenItemFor(qint64 account)
{
    if (!links_.pickOpenItem)
        return;
    const std::optional<qint64> picked = links_.pickOpenItem(this, account);
    // A missing link, a cancelled pick or a number <= 0 leaves the mask unchanged.
    if (!picked || *picked <= 0)
        return;
    // The same fill as the command line's settlement: the item's text and
    // its open amount.
    const auto fill = openItemFill(database(), *picked, nullptr);
    if (!fill)
        return;
    text_->setEditText(fill->text);
    betrag_->setText(fieldAmountText(fill->amount, 2));
    // The item is remembered only after its fill succeeded, so store settles only an item whose
    // text and amount the mask shows.
    pickedOpenItem_ = *picked;
}

void TBuchen::selectEntryMode(EntryMode mode)
{
    entryMode_ = mode;
    // Blocking brNe_ keeps its index change from calling back into the mode switch. The three
    // check buttons mirror the same mode.
    const QSignalBlocker block(brNe_);
    brNe_->setCurrentIndex(int(mode));
    brutto_->setChecked(mode == EntryMode::Gross);
    netto_->setChecked(mode == EntryMode::Net);
    steuer_->setChecked(mode == EntryMode::Tax);
    lastEntry().mode = mode;
    updatePreview();
}

void TBuchen::switchCurrency()
{
    const Amount typed = Amount::fromText(betrag_->text());
    // The typed amount is converted from the entry currency to the other one before the two swap,
    // then rounded to 2 places. An empty field stays empty, but the currencies still swap.
    const Conversion c =
        convertCurrency(settings_.currencies, settings_.euroCurrency, entryCurrency_, otherCurrency_, typed);
    std::swap(entryCurrency_, otherCurrency_);
    if (!betrag_->text().trimmed().isEmpty())
        betrag_->setText(fieldAmountText(c.amount.round(2), 2));
    updatePreview();
}

void TBuchen::updatePreview()
{
    // Callers that fill fields set loading_ and call this once afterwards.
    if (loading_)
        return;
    AmountPreviewInput in;
    in.amountText = betrag_->text();
    in.mode = entryMode_;
    const int index = mwst_->currentIndex();
    if (index >= 0 && index < keys_.size()) {
        // The rate is taken on the typed date, or on today when the date is empty or unreadable.
        const QDate day = datum_->text().trimmed().isEmpty() ? ctx_.clock.today() : readDateText(datum_->text());
        in.rate = keys_[index].rateOn(day.isValid() ? day : ctx_.clock.today(), settings_.method);
        in.fromGross = keys_[index].fromGross;
    }
    in.entryCurrency = entryCurrency_;
    in.bookCurrency = settings_.bookCurrency;
    // The second currency shown is the configured other currency while entering in the book
    // currency, otherwise the book currency.
    in.otherCurrency = entryCurrency_ == settings_.bookCurrency ? settings_.otherCurrency : settings_.bookCurrency;
    in.euro = settings_.euroCurrency;
    const AmountPreview p = amountPreview(in, settings_.currencies);
    lbText_->setText(p.lbText);
    lbBetrag_->setText(p.lbBetrag);
    lbBetrag_->setToolTip(p.lbBetragHint);
    label10_->setText(p.label10);
    betrag2_->setText(p.betrag2);
    lbBetrag2_->setText(p.lbBetrag2);
    lbDiffer_->setText(p.lbDiffer);
    lbDiffer_->setToolTip(p.lbDifferHint);
    lbDiffer_->setVisible(p.lbDifferVisible);
}

StoreRequest TBuchen::requestFromMask()
{
    StoreRequest r;
    // A stored posting starts from its change request, so values the mask does not show carry over
    // into the store. A new record starts empty.
    if (current_)
        r = changeRequestOf(*current_);
    PostingRecord& p = r.posting;
    p.buchungsnummer = belegnummer_->text();
    p.buchungstext = text_->currentText();
    p.kosten1 = kosten1_->currentText();
    p.kosten2 = kosten2_->currentText();
    if (mode_ == CashBook) {
        CashBookEntry c;
        c.cashAccount = cashAccount_;
        c.counterAccount = std::max<qint64>(accountNumberIn(kasse_), 0);
        c.expense = cbArt_->currentIndex() == 1;
        r.cashBook = c;
    } else {
        p.soll = std::max<qint64>(accountNumberIn(soll_), 0);
        p.haben = std::max<qint64>(accountNumberIn(haben_), 0);
    }
    const QDate typed = readDateText(datum_->text());
    // A readable date is sent as ISO text; an unreadable one is passed on exactly as typed.
    r.inputs.dateText = typed.isValid() ? typed.toString(Qt::ISODate) : datum_->text();
    r.inputs.setTypedAmount(betrag_->text());
    r.inputs.mode = entryMode_;
    // The key list's row becomes the key's number here, once: the check
    // knows keys only by number.
    r.inputs.vatKey = vatKeyAtRow(keys_, mwst_->currentIndex()).value_or(0);
    r.inputs.rangeName = cbNummer_->currentText();
    // 0 marks the book currency.
    r.inputs.entryCurrency = entryCurrency_ == settings_.bookCurrency ? 0 : entryCurrency_;
    r.viaPostAction = true;
    r.area = mode_ == Dialog ? 1 : 0;
    r.pickedOpenItem = pickedOpenItem_;
    return r;
}

bool TBuchen::store()
{
    if (refuseTypedNames())
        return false;
    // The leave logic of an account field left by pressing "Buchen" runs
    // now. When it changed the key, amount or text, the mask shows the
    // change and nothing is stored: the user stores what he has seen.
    if (runPendingLeaves())
        return false;
    StoreRequest r = requestFromMask();
    // A stored split posting is never stored from the mask. With an openSplit link, the split is
    // opened instead.
    if (r.posting.isStored() && r.posting.splittnummer > 0 && links_.openSplit) {
        splitPosting();
        return false;
    }
    // A picked open item is settled through the link first, and a refusal stops the store.
    if (r.pickedOpenItem > 0 && links_.settleOpenItem && !links_.settleOpenItem(this, r))
        return false;
    const bool wasNew = !r.posting.isStored();
    // It is worked out before the store whether the changed posting is the list's last row, since
    // the refresh afterwards may reorder the list.
    const bool atEnd = !wasNew && list_->rowCount() > 0 && list_->buchNr(list_->rowCount() - 1) == r.posting.buchNr;
    ErrorList hints;
    LinkedHooks hooks(links_, this);
    PostingEngine engine(database(), settings_, ctx_.ui, hooks, ctx_.clock, hints);
    const StoreResult result = engine.store(r);
    // The engine's hints are shown in one message, with lines joined by carriage returns, even
    // when the store then fails.
    if (!hints.isEmpty())
        ctx_.ui.information(hints.lines().join(QLatin1Char('\r')));
    if (result.status == StoreStatus::Failed) {
        ctx_.ui.error(result.error);
        return false;
    }
    // Any status other than Stored or Failed returns false without a message.
    if (result.status != StoreStatus::Stored)
        return false;
    // The stored values go into the lastEntry shared by every posting window: the date as stored
    // and the amount as typed.
    LastEntry& last = lastEntry();
    last.dateText = displayDate(result.posting.datum);
    last.soll = result.posting.soll ? QString::number(result.posting.soll) : QString();
    last.haben = result.posting.haben ? QString::number(result.posting.haben) : QString();
    last.kosten1 = result.posting.kosten1;
    last.kosten2 = result.posting.kosten2;
    last.text = result.posting.buchungstext;
    last.amountText = betrag_->text();
    last.mode = entryMode_;
    last.storedSinceOpen = true;
    storedSinceOpen_ = true;
    if (mode_ == CashBook)
        lastExpense_ = cbArt_->currentIndex() == 1;
    refreshList();
    announcePostings();
    // A new entry, any entry in the cash book or dialog mode, or a change to the batch's last
    // posting leaves a new record. A change to an earlier batch posting shows that posting again.
    if (wasNew || mode_ != Batch || atEnd)
        startNewRecord();
    else
        showPosting(result.posting.buchNr);
    return true;
}

void TBuchen::discard()
{
    startNewRecord();
}

void TBuchen::enterPressed(QWidget* w)
{
    const auto go = [](QWidget* next) {
        next->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(next))
            e->selectAll();
    };
    if (w == cbNummer_) {
        belegnummer_->clear();
        go(belegnummer_);
    } else if (w == belegnummer_)
        go(datum_);
    else if (w == datum_)
        go(mode_ == CashBook ? static_cast<QWidget*>(kasse_) : soll_);
    else if (w == kasse_)
        go(cbArt_);
    else if (w == cbArt_)
        go(text_);
    else if (w == soll_)
        go(haben_);
    else if (w == haben_) {
        // The credit leave logic may already have moved focus to the text or the amount; that
        // choice is kept.
        if (!text_->hasFocus() && !betrag_->hasFocus())
            go(text_);
    } else if (w == text_ || w == text_->lineEdit())
        go(betrag_);
    else if (w == betrag_)
        go(kostenPanel_->isVisible() ? static_cast<QWidget*>(kosten1_) : buchen_);
    else if (w == kosten1_ || w == kosten1_->lineEdit())
        go(kosten2_);
    else if (w == kosten2_ || w == kosten2_->lineEdit())
        go(buchen_);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->click();
    else
        focusNextChild();
}

bool TBuchen::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Return and Enter are taken over; other keys go to the base class.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        // While a combo's popup is open, Enter picks the entry there instead of moving on.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible())
            break;
        enterPressed(w);
        return true;
    }
    case QEvent::FocusIn:
        // Focus entering an account field passes its text to followAccount.
        if (auto* field = qobject_cast<QLineEdit*>(w); field && (field == soll_ || field == haben_ || field == kasse_))
            followAccount(field->text());
        break;
    case QEvent::FocusOut:
        // Leaving a field for "Buchen": the store runs the leave logic first.
        if (QApplication::focusWidget() == buchen_)
            break;
        if (w == soll_)
            leftDebit();
        else if (w == haben_)
            leftCredit();
        else if (w == kasse_)
            leftCash();
        break;
    default:
        break;
    }
    return ConnectedWindow::eventFilter(watched, event);
}

void TBuchen::showAccountSearch(bool debit)
{
    const AccountWindowsContext accounts{ctx_.state.Jahrverzeichnis, ctx_.state.Mandantverzeichnis, ctx_.state.AktJahr,
                                         &ctx_.ui};
    const QString chosen = TKonten_suche::run(accounts, this);
    // An empty choice (cancel) changes nothing.
    if (chosen.isEmpty())
        return;
    QLineEdit* field = debit ? (mode_ == CashBook ? kasse_ : soll_) : haben_;
    field->setText(chosen);
    (field == soll_ ? debitPending_ : field == haben_ ? creditPending_ : cashPending_) = true;
    field->setFocus();
}

} // namespace kx::gui
