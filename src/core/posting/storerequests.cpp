#include "storerequests.h"

#include "keypreselection.h"
#include "postingamounts.h"

namespace kx {

StoreRequest reversalRequest(Database& year, bool companyWithoutVat, const PostingRecord& reversed)
{
    StoreRequest r;
    r.area = 1;
    r.posting.soll = reversed.soll;
    r.posting.haben = reversed.haben;
    r.posting.kosten1 = reversed.kosten1;
    r.posting.kosten2 = reversed.kosten2;
    r.posting.buchungstext =
        QStringLiteral("<Storno von Beleg:") + reversed.buchungsnummer + QStringLiteral("> ") + reversed.buchungstext;
    r.inputs.mode = EntryMode::Gross;
    r.inputs.setAmount(fixedDecimalsAmount(-reversed.brutto, 2));
    r.inputs.dateText = reversed.datum.toString(Qt::ISODate);
    // The key the mask selects for these accounts: the check accepts no other.
    r.inputs.vatKey = preselectedVatKey(year, companyWithoutVat, reversed.soll, reversed.haben);
    return r;
}

StoreRequest changeRequestOf(const PostingRecord& stored)
{
    StoreRequest r;
    r.posting = stored;
    r.storedAsShown = stored;
    r.area = stored.art;
    const bool pureTax = !stored.brutto.isZero() && stored.netto.isZero();
    r.inputs.mode = pureTax ? EntryMode::Tax : EntryMode::Gross;
    r.inputs.setAmount(fixedDecimalsAmount(pureTax ? stored.ustBetrag : stored.brutto, 2));
    r.inputs.dateText = stored.datum.toString(Qt::ISODate);
    r.inputs.vatKey = stored.mwst.value_or(0);
    return r;
}

} // namespace kx
