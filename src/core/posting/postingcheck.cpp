#include "postingcheck.h"

#include "currencyconversion.h"
#include "openitemcreation.h"
#include "postingaccount.h"
#include "postingamounts.h"
#include "taxdecision.h"

#include "accounts/companytaxation.h"
#include "accounts/vatkeytable.h"
#include "common/clock.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QRegularExpression>

namespace kx {

std::optional<OpenItem> PostingHooks::confirmOpenItem(const OpenItem& draft)
{
    return draft;
}

PostingCheck::PostingCheck(Database& year, const PostingSettings& settings, UserQuestions& ui, PostingHooks& hooks,
                           const Clock& clock)
    : db_(year), settings_(settings), ui_(ui), hooks_(hooks), clock_(clock),
      taxation_(std::make_unique<CompanyTaxation>(settings.method))
{
}

PostingCheck::~PostingCheck() = default;

void PostingCheck::keepReads(bool on)
{
    keep_ = on;
    accounts_.clear();
    keys_.reset();
}

std::optional<PostingAccount> PostingCheck::account(qint64 number, QString* error)
{
    if (keep_) {
        const auto it = accounts_.constFind(number);
        if (it != accounts_.constEnd())
            return *it;
    }
    std::optional<PostingAccount> a = readPostingAccount(db_, number, error);
    if (keep_ && error->isEmpty())
        accounts_.insert(number, a);
    return a;
}

namespace {

// The posting text made of the account names: "AUS" stands for accounts
// without a text of their own and is left out.
QString automaticText(const QString& generated)
{
    static const QRegularExpression aus(QStringLiteral("AUS an|an AUS"), QRegularExpression::CaseInsensitiveOption);
    QString t = generated;
    t.remove(aus);
    return t.trimmed();
}

QString accountNumberText(qint64 k)
{
    return k ? QString::number(k) : QString();
}

} // namespace

CheckOutcome PostingCheck::run(PostingRecord& p, const CheckInputs& in)
{
    CheckOutcome out;
    bool result = true;
    QString generatedText;

    // Amount, date, split and tax: only for an amount other than 0.
    const Amount typed = Amount::fromText(in.amountText);
    std::optional<PostingAccount> debit;
    std::optional<PostingAccount> credit;
    QString readError;
    debit = account(p.soll, &readError);
    if (readError.isEmpty())
        credit = account(p.haben, &readError);
    if (!readError.isEmpty()) {
        ui_.error(readError);
        return out;
    }

    if (typed.isZero()) {
        ui_.warning(kNoAmountMessage);
        result = false;
    } else {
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
                                                        in.entryCurrency, settings_.bookCurrency, in.amountText);
        p.geld = entry.geld;
        p.faktor = entry.faktor;
        const Amount a = Amount::fromText(entry.amountText);

        std::unique_ptr<VatKeyTable> fresh;
        if (!keys_ || !keep_)
            (keep_ ? keys_ : fresh) = std::make_unique<VatKeyTable>(db_, *taxation_);
        VatKeyTable& keys = keep_ ? *keys_ : *fresh;
        const int chosenKey = keys.keyAtListPosition(in.vatIndex);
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
        tax.chosenKey = keys.current() ? keys.current()->number : chosenKey;
        tax.chosenIndex = in.vatIndex;
        tax.debit = &debit;
        tax.credit = &credit;
        const TaxRulesResult decided = applyTaxRules(p, keys, tax, ui_);
        if (decided.verdict == TaxVerdict::Abandoned)
            return out;
        if (decided.verdict == TaxVerdict::Refused)
            result = false;
        generatedText = decided.generatedText;
    }

    // The accounts: a missing one can be created at once, but this posting
    // is refused either way.
    const auto checkAccount = [&](const std::optional<PostingAccount>& a, qint64 number, const QString& label) {
        if (a)
            return;
        if (ui_.askYesNo(QStringLiteral("Information"), label + accountNumberText(number) + kMissingAccountQuestionTail)) {
            hooks_.createAccount(number);
            accounts_.remove(number);
        }
        result = false;
    };
    checkAccount(debit, p.soll, QStringLiteral("Das Sollkonto: "));
    if (debit && debit->isDebtor())
        out.personalAccount = debit->number;
    checkAccount(credit, p.haben, QStringLiteral("Das Habenkonto: "));
    if (credit && credit->isCreditor())
        out.personalAccount = credit->number;

    if (accountNumberText(p.haben).trimmed() == accountNumberText(p.soll).trimmed()) {
        ui_.warning(kIdenticalAccountsMessage);
        result = false;
    }

    if (settings_.textFromAccountNames && p.buchungstext.trimmed().isEmpty())
        p.buchungstext = automaticText(generatedText);

    if (result && out.personalAccount && p.offen == 0) {
        QString termsError;
        const std::optional<PaymentTerms> terms = paymentTermsFor(db_, p, &termsError);
        if (!termsError.isEmpty()) {
            ui_.error(termsError);
            return out;
        }
        out.openItem =
            hooks_.confirmOpenItem(newOpenItem(p, in.openItemAmountText, out.personalAccount, terms, clock_.now()));
    }

    if (result && settings_.method == TaxationMethod::CashBasis && !p.ustAbgerechnet && p.netto.isZero()
        && !p.ustBetrag.isZero() && credit && credit->ustPos == 35
        && credit->name.contains(QLatin1String("16")))
        p.ustAbgerechnet = ui_.askYesNo(QStringLiteral("Information"), kOldSixteenPercentQuestion);

    out.ok = result;
    return out;
}

} // namespace kx
