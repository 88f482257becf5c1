#pragma once
#include "postingengine.h"

namespace kx {

// "Buchung stornieren": a new dialog posting with the accounts of the
// reversed one, the text "<Storno von Beleg:" + its number + "> " + its text
// and minus its gross amount, entered gross. It passes the check and store
// like any posting, so key, tax accounts and balances are derived anew; the
// reversed posting stays as it is. The key is the one the entry mask
// preselects for the two accounts, the only one the check accepts.
StoreRequest reversalRequest(Database& year, bool companyWithoutVat, const PostingRecord& reversed);

// A stored posting as the entry mask shows it for a change: pure tax when it
// has a gross but no net amount, else gross; the amount of that mode with
// two decimals (amountFieldText shows it; a mask typed over it sets its
// text with setTypedAmount); its date, key and accounts. The store refuses
// the change when the row is no longer stored as given here.
StoreRequest changeRequestOf(const PostingRecord& stored);

} // namespace kx
