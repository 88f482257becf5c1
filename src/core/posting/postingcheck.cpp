/*
 * Checks one posting record before it is stored and fills in its derived fields: date, currency
 * factor, gross/net/VAT split, tax decisions and an automatic text. PostingCheck::run reads both
 * accounts first and stops early only on read errors, an abandoned tax question or open-item
 * problems. Every other failed check clears one flag and the run goes on, so all warnings of a
 * posting are shown in one pass. Accounts and the VAT key table are cached across runs only while
 * keepReads(true) is on. A posting on a personal account also gets an open item, which
 * PostingHooks may confirm.
 */
#include "postingcheck.h"

#include "currencyconversion.h"
#include "openitemcreation.h"
#include "postingaccount.h"
#include "postingamounts.h"
#include "taxdecision.h"

#include "accounts/companytaxation.h"
#include "accounts/vatkeytable.h"
#include "common/clock.h"
#include "common/fieldlengths.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "common/tablelayout.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "store/storedlayout.h"

#include <QRegularExpression>

namespace kx {

// Without a window the prepared item is accepted unchanged.
std::optional<OpenItem> PostingHooks::confirmOpenItem(const OpenItem& draft)
{
    return draft;
}

Amount CheckInputs::enteredAmount() const
{
    // Typed text wins even over a set amount, and a blank text is still read when no amount was
    // set; only a blank field over a core-made amount returns that amount.
    if (!amountText.trimmed().isEmpty() || !amount)
        return Amount::fromText(amountText);
    return *amount;
}

QString CheckInputs::amountFieldText() const
{
    // The same choice as enteredAmount, so the field shows exactly what is read.
    if (!amountText.trimmed().isEmpty() || !amount)
        return amountText;
    return fieldAmountText(*amount, 2);
}

QString openItemAmountProblem(Amount item, const PostingRecord& posting)
{
    // The limit comes before rounding, because rounding a value at the end of the range could
    // overflow.
    if (exceedsBookedLimit(item))
        return kAmountLimitMessage;
    const Amount booked = item.round(bookedDecimals);
    // The item of a split document carries the document's total, which no
    // single line's sign decides.
    const bool signDiffers = posting.splittnummer == 0 && (booked < Amount()) != (posting.brutto < Amount());
    // Example for a single posting of gross -100: an item of 50 has the other sign and is refused,
    // and so is one that rounds to 0 at the booked places.
    if (booked.isZero() || signDiffers)
        return kOpenItemAmountMessage;
    return {};
}

PostingCheck::PostingCheck(Database& year, const PostingSettings& settings, UserQuestions& ui, PostingHooks& hooks,
                           const Clock& clock)
    : db_(year), settings_(settings), ui_(ui), hooks_(hooks), clock_(clock),
      taxation_(std::make_unique<CompanyTaxation>(settings.method))
{
}

PostingCheck::~PostingCheck() = default;

// Switching either way drops the cached accounts and keys, so a batch starts from fresh reads and
// nothing cached outlives it.
void PostingCheck::keepReads(bool on)
{
    keep_ = on;
    accounts_.clear();
    keys_.reset();
}

std::optional<PostingAccount> PostingCheck::account(qint64 number, QString* error)
{
    // A missing account (nullopt) is cached too, so during a batch it is looked up only once.
    if (keep_) {
        const auto it = accounts_.constFind(number);
        if (it != accounts_.constEnd())
            return *it;
    }
    std::optional<PostingAccount> a = readPostingAccount(db_, number, error);
    // Only results read without error are kept; error must point to a string, because it is read
    // whenever caching is on.
    if (keep_ && error->isEmpty())
        accounts_.insert(number, a);
    return a;
}

namespace {

// The posting text made of the account names: "AUS" stands for accounts
// without a text of their own and is left out.
QString automaticText(const QString& generated)
{
    // Example: "AUS an Bank" becomes "Bank" after trimming; case is ignored and every match is
    // removed.
    static const QRegularExpression aus(QStringLiteral("AUS an|an AUS"), QRegularExpression::CaseInsensitiveOption);
    QString t = generated;
    t.remove(aus);
    return t.trimmed();
}

QString accountNumberText(qint64 k)
{
    // Account 0 gives an empty text, so the question shows no number and two blank accounts
    // compare equal in run.
    return k ? QString::number(k) : QString();
}

bool anyAboveLimit(std::initializer_list<Amount> amounts)
{
    for (Amount a : amounts)
        if (exceedsBookedLimit(a))
            return true;
    return false;
}

} // namespace

QString PostingCheck::fieldLengthProblem(const PostingRecord& p)
{
    // Read on the first call and kept for the object's whole life, unlike accounts and keys; an
    // empty definition stands in when nothing is read.
    if (!layout_)
        layout_ = readTableDef(db_, QStringLiteral("BUCHUNG")).value_or(TableDef{});
    return kx::fieldLengthProblem(*layout_, {{QStringLiteral("Buchungstext"), p.buchungstext},
                                             {QStringLiteral("Buchungsnummer"), p.buchungsnummer},
                                             {QStringLiteral("Kosten1"), p.kosten1},
                                             {QStringLiteral("Kosten2"), p.kosten2}});
}

CheckOutcome PostingCheck::run(PostingRecord& p, const CheckInputs& in)
{
    CheckOutcome out;
    // Most failed checks only clear this flag and the run goes on, so the user sees every problem
    // of the posting at once.
    bool result = true;
    QString generatedText;

    // Amount, date, split and tax: only for an amount other than 0 (at the
    // booked places) and within the largest booked amount.
    const Amount typed = in.enteredAmount();
    std::optional<PostingAccount> debit;
    std::optional<PostingAccount> credit;
    QString readError;
    debit = account(p.soll, &readError);
    if (readError.isEmpty())
        credit = account(p.haben, &readError);
    // A read error ends the check before any question, with ok false; a merely missing account is
    // handled further down.
    if (!readError.isEmpty()) {
        ui_.error(readError);
        return out;
    }

    // The limit first: rounding a value at the range's end would overflow.
    if (exceedsBookedLimit(typed)) {
        ui_.warning(kAmountLimitMessage);
        result = false;
    } else if (typed.round(bookedDecimals).isZero()) {
        ui_.warning(kNoAmountMessage);
        result = false;
    } else {
        // A blank date means today; an unreadable text gives an invalid date, which is refused
        // only when a year record exists.
        p.datum = in.dateText.trimmed().isEmpty() ? clock_.today() : readDateText(in.dateText);
        if (settings_.hasYearRecord) {
            if (!p.datum.isValid() || !settings_.fiscalYear.contains(p.datum)) {
                ui_.warning(kOutsideYearMessage);
                result = false;
            } else if (settings_.monthClosed(p.datum)) {
                ui_.warning(QStringLiteral("Der Monat ist Abgeschlossen und es\rist in diesem keine Buchung mehr möglich!"));
                result = false;
            }
        }

        // Everything after the conversion works on the amount as the field
        // then shows it.
        const ForeignEntry entry = foreignCurrencyEntry(settings_.currencies, settings_.euroCurrency,
                                                        in.entryCurrency, settings_.bookCurrency, typed);
        // geld and faktor are set even for an unknown currency, but the posting is then refused.
        p.geld = entry.geld;
        p.faktor = entry.faktor;
        if (!entry.found) {
            // Without its row the amount would be booked at the factor 1.
            ui_.warning(QStringLiteral("Die Währung ") + QString::number(in.entryCurrency) + kUnknownCurrencyTail);
            result = false;
        }
        const Amount a = entry.shown;

        std::unique_ptr<VatKeyTable> fresh;
        // Without caching a fresh table is built for this run and dropped at its end; with caching
        // the first run builds keys_ and later runs reuse it.
        if (!keys_ || !keep_)
            (keep_ ? keys_ : fresh) = std::make_unique<VatKeyTable>(db_, *taxation_);
        VatKeyTable& keys = keep_ ? *keys_ : *fresh;
        const int chosenKey = keys.choose(in.vatKey);
        const double rate = keys.rateOn(p.datum);
        const bool fromGross = keys.current() && keys.current()->fromGross;
        const SplitAmounts split = splitByEntryMode(in.mode, a, rate, fromGross);
        p.brutto = split.brutto;
        p.netto = split.netto;
        p.ustBetrag = split.ustBetrag;

        TaxRulesInput tax;
        tax.method = settings_.method;
        tax.date = p.datum;
        tax.amount = a;
        // The number of the key actually found is passed when there is one, else what choose
        // returned.
        tax.chosenKey = keys.current() ? keys.current()->number : chosenKey;
        tax.debit = &debit;
        tax.credit = &credit;
        const TaxRulesResult decided = applyTaxRules(p, keys, tax, ui_);
        // Abandoned returns at once with ok false and no further warnings; Refused only clears the
        // flag, so the remaining checks still report.
        if (decided.verdict == TaxVerdict::Abandoned)
            return out;
        if (decided.verdict == TaxVerdict::Refused)
            result = false;
        generatedText = decided.generatedText;

        // A conversion or the gross of a net amount may pass the limit the
        // typed amount kept; a zero after the conversion is no amount either.
        if (anyAboveLimit({a, p.brutto, p.netto, p.ustBetrag})) {
            ui_.warning(kAmountLimitMessage);
            result = false;
        } else if (a.round(bookedDecimals).isZero()) {
            ui_.warning(kNoAmountMessage);
            result = false;
        }
    }

    // Typed texts longer than their fields are refused rather than cut.
    if (const QString tooLong = fieldLengthProblem(p); !tooLong.isEmpty()) {
        ui_.warning(tooLong);
        result = false;
    }

    // The accounts: a missing one can be created at once, but this posting
    // is refused either way.
    const auto checkAccount = [&](const std::optional<PostingAccount>& a, qint64 number, const QString& label) {
        // After creation the cached nullopt is dropped, so the next run reads the new account;
        // this run is refused all the same.
        if (a)
            return;
        if (ui_.askYesNo(QStringLiteral("Information"), label + accountNumberText(number) + kMissingAccountQuestionTail)) {
            hooks_.createAccount(number);
            accounts_.remove(number);
        }
        result = false;
    };
    checkAccount(debit, p.soll, QStringLiteral("Das Sollkonto: "));
    // When both sides are personal accounts, the credit side is set second and wins.
    if (debit && debit->isDebtor())
        out.personalAccount = debit->number;
    checkAccount(credit, p.haben, QStringLiteral("Das Habenkonto: "));
    if (credit && credit->isCreditor())
        out.personalAccount = credit->number;

    // Compared as texts, so two blank accounts (both 0) also count as identical.
    if (accountNumberText(p.haben).trimmed() == accountNumberText(p.soll).trimmed()) {
        ui_.warning(kIdenticalAccountsMessage);
        result = false;
    }

    if (settings_.textFromAccountNames && p.buchungstext.trimmed().isEmpty()) {
        // Made of two account names, it may pass the field: it is cut there.
        const int size = textFieldSize(*layout_, QStringLiteral("Buchungstext"));
        p.buchungstext = automaticText(generatedText);
        if (size > 0)
            p.buchungstext.truncate(size);
    }

    // An item is prepared only for a valid posting on a personal account that carries none yet
    // (offen 0).
    if (result && out.personalAccount && p.offen == 0) {
        // The amount given for the item, then the one the user confirmed.
        const auto refuseItemAmount = [&](Amount itemAmount) {
            const QString problem = openItemAmountProblem(itemAmount, p);
            if (!problem.isEmpty()) {
                ui_.warning(problem);
                result = false;
            }
            return !problem.isEmpty();
        };
        // A given item amount is checked before payment terms are read and before the window
        // opens; a refusal fails the whole posting.
        if (in.openItemAmount && refuseItemAmount(*in.openItemAmount)) {
            out.ok = false;
            return out;
        }
        QString termsError;
        const std::optional<PaymentTerms> terms = paymentTermsFor(db_, p, &termsError);
        if (!termsError.isEmpty()) {
            ui_.error(termsError);
            return out;
        }
        out.openItem =
            hooks_.confirmOpenItem(newOpenItem(p, in.openItemAmount, out.personalAccount, terms, clock_.now()));
        // The confirmed amount is checked again, since the window may change it; on refusal the
        // item is dropped and ok stays false. A nullopt from the hook leaves the posting valid
        // without an item.
        if (out.openItem && refuseItemAmount(out.openItem->betrag)) {
            out.openItem.reset();
            return out;
        }
    }

    // The question is asked only when all these conditions hold, and its answer sets
    // ustAbgerechnet.
    if (result && settings_.method == TaxationMethod::CashBasis && !p.ustAbgerechnet && p.netto.isZero()
        && !p.ustBetrag.isZero() && credit && credit->ustPos == 35
        && credit->name.contains(QLatin1String("16")))
        p.ustAbgerechnet = ui_.askYesNo(QStringLiteral("Information"), kOldSixteenPercentQuestion);

    out.ok = result;
    return out;
}

} // namespace kx
