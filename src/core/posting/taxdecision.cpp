/*
 * Decides the VAT part of a posting check: the key and tax amount the posting keeps, and which
 * side's tax account receives the tax. applyTaxRules first rejects two automatic accounts with
 * different rates, then clears both tax accounts and sets MwSt and USTBetrag. It then lets
 * decideSide examine the credit account and, only if that side did not settle the matter, the
 * debit account. If neither settled it and tax remains, the user picks the side. The VatKeyTable
 * is shared state: accountRate and decideSide move it to other keys and put it back on
 * in.chosenKey before later readings rely on it.
 */
#include "taxdecision.h"

#include "accounts/taxsidequestion.h"
#include "accounts/vatkeytable.h"
#include "common/userquestions.h"

namespace kx {

namespace {

Amount round2(Amount a)
{
    return a.round(2);
}

bool bothAutomatic(const TaxRulesInput& in)
{
    // in.debit and in.credit must point to optionals; only the accounts inside them may be
    // missing.
    return *in.debit && *in.credit && (*in.debit)->automaticTax && (*in.credit)->automaticTax;
}

// Rate on the date of an account's own key; the table is left on that key.
double accountRate(VatKeyTable& keys, const PostingAccount& a, const QDate& date)
{
    keys.accountKey(a.steuersatz);
    return keys.rateOn(date);
}

enum class Side { Debit, Credit };

struct SideOutcome {
    bool examined = false;
    bool refused = false;
};

// One side of the tax account decision: the account's special function or
// its key decide whether this side carries the tax.
SideOutcome decideSide(PostingRecord& p, VatKeyTable& keys, const TaxRulesInput& in, const PostingAccount& account,
                       Side side, UserQuestions& ui)
{
    SideOutcome out;
    const bool noVat = in.method == TaxationMethod::NoVat;
    // own and other refer into the posting, so assigning them sets its tax accounts directly; on
    // the credit side, own is ustHabenKonto.
    qint64& own = side == Side::Credit ? p.ustHabenKonto : p.ustSollKonto;
    qint64& other = side == Side::Credit ? p.ustSollKonto : p.ustHabenKonto;
    // Special functions 1 to 7 settle the side without the key. Function 1 makes the whole amount
    // tax (amount 100 gives Brutto 100, Netto 0, USTBetrag 100), and functions 2 to 7 carry no
    // tax. The account becomes this side's tax account and the other side's tax account is
    // cleared.
    if (account.funktion >= 1 && !noVat) {
        if (account.funktion == 1) {
            p.brutto = in.amount;
            p.netto = Amount();
            p.ustBetrag = in.amount;
        } else if (account.funktion <= 7) {
            p.brutto = in.amount;
            p.netto = in.amount;
            p.ustBetrag = Amount();
        } else {
            return out; // 8 and above: no treatment of their own, key not consulted
        }
        other = 0;
        own = account.number;
        out.examined = true;
        return out;
    }
    // Without VAT, the side counts as examined, so the debit side and the side question are
    // skipped.
    if (noVat) {
        out.examined = true;
        return out;
    }
    const std::optional<VatKey> chosen = keys.current();
    const AccountKey accountKey = keys.accountKey(account.steuersatz);
    // Keys are compared by number: a list position says nothing once the
    // key list has a gap.
    const bool accountKeyDiffers = accountKey.exists() && accountKey.number != in.chosenKey;
    keys.locate(in.chosenKey);
    // chosen was read before accountKey moved the table, so it is the key the caller left on
    // in.chosenKey. A missing key or a rate of zero leaves the tax to the other side or to the
    // question.
    if (!accountKey.exists() || accountKey.rate <= 0 || !chosen || chosen->rate <= 0)
        return out;
    const bool automatic = bothAutomatic(in);
    // The mismatch question is asked only when the two accounts are not both automatic. A "No"
    // marks the posting refused, but the tax account below is still set.
    if (!automatic && accountKeyDiffers
        && !ui.askYesNo(QStringLiteral("Information"), kKeyMismatchQuestion))
        out.refused = true;
    if (automatic) {
        // Each side takes the tax account of its own key.
        keys.locate(account.steuersatz);
    }
    // Under cash-basis VAT the tax of an invoice waits until it is paid.
    const std::optional<PostingAccount>& counter = side == Side::Credit ? *in.debit : *in.credit;
    // The counter account is the other side's account: a debtor against the credit side, or a
    // creditor against the debit side, counts as an invoice.
    const bool invoice = counter && (side == Side::Credit ? counter->isDebtor() : counter->isCreditor());
    qint64 taxAccount = 0;
    if (in.method == TaxationMethod::CashBasis && invoice)
        taxAccount = keys.cashBasisTaxAccountOn(in.date);
    // When no cash-basis account is found, or the method is not cash basis, the key's ordinary tax
    // account on the date is used.
    if (taxAccount == 0)
        taxAccount = keys.taxAccountOn(in.date);
    own = taxAccount;
    keys.locate(in.chosenKey);
    // With two automatic accounts, the credit side reports itself unexamined, so the debit side
    // also runs and gets its own key's tax account. Otherwise the first side that reaches this
    // point settles the tax.
    out.examined = !automatic || side == Side::Debit;
    return out;
}

QString accountText(const PostingAccount& a)
{
    return QString::number(a.number) + QLatin1Char(' ') + a.name;
}

} // namespace

TaxRulesResult applyTaxRules(PostingRecord& p, VatKeyTable& keys, const TaxRulesInput& in, UserQuestions& ui)
{
    TaxRulesResult r;
    const std::optional<PostingAccount>& debit = *in.debit;
    const std::optional<PostingAccount>& credit = *in.credit;

    // Two automatic-tax accounts must agree on the rate.
    if (bothAutomatic(in)) {
        const double creditRate = accountRate(keys, *credit, in.date);
        const double debitRate = accountRate(keys, *debit, in.date);
        // accountRate left the table on the debit account's key; this puts it back on the window's
        // key before the sides are decided.
        keys.locate(in.chosenKey);
        if (creditRate != debitRate) {
            ui.warning(kAutomaticRatesDifferMessage);
            r.verdict = TaxVerdict::Abandoned;
            return r;
        }
    }

    p.ustSollKonto = 0;
    p.ustHabenKonto = 0;
    if (in.method == TaxationMethod::NoVat) {
        p.mwst.reset();
        p.ustBetrag = Amount();
    } else {
        p.mwst = in.chosenKey;
        // Each amount is rounded before subtracting: 119.004 and 100.004 give 119.00 - 100.00 =
        // 19.00.
        p.ustBetrag = round2(round2(p.brutto) - round2(p.netto));
    }

    bool examined = false;
    bool refused = false;
    if (credit) {
        r.generatedText = credit->defaultText();
        const SideOutcome o = decideSide(p, keys, in, *credit, Side::Credit, ui);
        examined = o.examined;
        refused = o.refused;
    }
    // The debit account's default text is appended only when the debit side is examined; with no
    // credit account, the text starts with " an ".
    if (!examined && debit) {
        r.generatedText += QStringLiteral(" an ") + debit->defaultText();
        const SideOutcome o = decideSide(p, keys, in, *debit, Side::Debit, ui);
        examined = o.examined;
        // A refusal from either side is kept.
        refused = refused || o.refused;
    }
    // The question comes only when both accounts exist and, after rounding, gross and net still
    // differ, meaning there is tax without a tax account.
    if (!examined && debit && credit && round2(p.brutto) != round2(p.netto)) {
        const qint64 keyAccount = keys.taxAccountOn(in.date);
        const QString keyName = keys.current() ? keys.current()->name : QString();
        const TaxSide side =
            askTaxSide(ui, {accountText(*debit), accountText(*credit), QString::number(keyAccount) + QLatin1Char(' ') + keyName});
        switch (side) {
        case TaxSide::Debit:
            // When the key names no tax account, the chosen side's own account takes the tax.
            p.ustSollKonto = keyAccount ? keyAccount : debit->number;
            p.ustHabenKonto = 0;
            break;
        case TaxSide::Credit:
            p.ustSollKonto = 0;
            p.ustHabenKonto = keyAccount ? keyAccount : credit->number;
            break;
        case TaxSide::NoVat:
            p.ustSollKonto = 0;
            p.ustHabenKonto = 0;
            p.mwst.reset();
            p.ustBetrag = Amount();
            // "keine MwSt" turns the whole gross amount into net.
            p.netto = p.brutto;
            break;
        case TaxSide::Undecided:
            r.verdict = TaxVerdict::Abandoned;
            return r;
        }
    }
    // A refused posting keeps the amounts and generated text set above, so the check can go on and
    // show its other messages.
    if (refused)
        r.verdict = TaxVerdict::Refused;
    return r;
}

} // namespace kx
