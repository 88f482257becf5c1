/*
 * Builds the store requests that start a reversal or a change of a stored posting. isReversed
 * finds an earlier reversal by matching the text that reversalText builds, the two accounts and
 * the negated gross amount, so reversalRequest and isReversed depend on producing the same text.
 * startReversal runs that lookup first and asks the user only when a match exists. changeRequestOf
 * reads no database: it fills the mask inputs from the stored row and keeps a copy of that row as
 * storedAsShown.
 */
#include "storerequests.h"

#include "keypreselection.h"
#include "postingamounts.h"

#include "common/userquestions.h"
#include "store/database.h"

namespace kx {

namespace {

QString reversalText(const PostingRecord& reversed)
{
    // Both the stored reversal's text and the lookup in isReversed come from here; for example, a
    // posting numbered "R17" with the text "Miete" yields "<Storno von Beleg:R17> Miete".
    return QStringLiteral("<Storno von Beleg:") + reversed.buchungsnummer + QStringLiteral("> ") + reversed.buchungstext;
}

} // namespace

StoreRequest reversalRequest(Database& year, bool companyWithoutVat, const PostingRecord& reversed)
{
    StoreRequest r;
    r.area = 1;
    r.posting.soll = reversed.soll;
    r.posting.haben = reversed.haben;
    r.posting.kosten1 = reversed.kosten1;
    r.posting.kosten2 = reversed.kosten2;
    r.posting.buchungstext = reversalText(reversed);
    r.inputs.mode = EntryMode::Gross;
    // The gross amount is negated and fixed to two decimals, so a stored gross of 119.00 becomes
    // the typed amount -119.00.
    r.inputs.setAmount(fixedDecimalsAmount(-reversed.brutto, 2));
    r.inputs.dateText = reversed.datum.toString(Qt::ISODate);
    // The stored key undoes exactly the stored tax; a key the accounts
    // would preselect may differ from it (a posting stored without tax on
    // an account with an input-tax key).
    r.inputs.vatKey = reversed.mwst && !companyWithoutVat
                          ? *reversed.mwst
                          : preselectedVatKey(year, companyWithoutVat, reversed.soll, reversed.haben);
    return r;
}

std::optional<bool> isReversed(Database& year, const PostingRecord& posting, QString* error)
{
    const QVariant found = year.scalar(
        QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Buchungstext = ? AND Soll = ? AND Haben = ? "
                       "AND ROUND(Brutto, 2) = ROUND(?, 2)"),
        {reversalText(posting), posting.soll, posting.haben, (-posting.brutto).round(2).toDouble()});
    if (year.failed()) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    return found.toLongLong() > 0;
}

std::optional<StoreRequest> startReversal(Database& year, bool companyWithoutVat, const PostingRecord& reversed,
                                          UserQuestions& ui, QString* error)
{
    const std::optional<bool> before = isReversed(year, reversed, error);
    if (!before)
        return std::nullopt;
    if (*before) {
        Question q;
        q.kind = Question::Kind::Confirmation;
        q.caption = QStringLiteral("Frage");
        q.text = kAlreadyReversedQuestion;
        q.buttons = {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
        q.defaultButton = 1;
        q.cancelButton = 1;
        // Only answer 0 ("&Ja") goes on; "&Nein" and the cancel answer are both index 1 and end
        // without a request.
        if (ui.ask(q) != 0)
            return std::nullopt;
    }
    return reversalRequest(year, companyWithoutVat, reversed);
}

StoreRequest changeRequestOf(const PostingRecord& stored)
{
    StoreRequest r;
    r.posting = stored;
    r.storedAsShown = stored;
    r.area = stored.art;
    // A row with a gross amount but a zero net amount holds only tax; for example, Brutto 19.00
    // with Netto 0 opens in tax mode with 19.00 taken from ustBetrag.
    const bool pureTax = !stored.brutto.isZero() && stored.netto.isZero();
    r.inputs.mode = pureTax ? EntryMode::Tax : EntryMode::Gross;
    r.inputs.setAmount(fixedDecimalsAmount(pureTax ? stored.ustBetrag : stored.brutto, 2));
    r.inputs.dateText = stored.datum.toString(Qt::ISODate);
    r.inputs.vatKey = stored.mwst.value_or(0);
    return r;
}

} // namespace kx
