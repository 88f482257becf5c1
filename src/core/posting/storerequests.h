#pragma once
#include "postingengine.h"

namespace kx {

inline const QString kAlreadyReversedQuestion =
    QStringLiteral("Diese Buchung wurde bereits storniert!\nMöchten Sie sie trotzdem noch einmal stornieren?");

// "Buchung stornieren": a new dialog posting with the accounts of the
// reversed one, the text "<Storno von Beleg:" + its number + "> " + its text
// and minus its gross amount, entered gross. It passes the check and store
// like any posting; the key preselected is the reversed posting's own (the
// user may still choose another), so its tax and the balances return to
// what they were before it. Without a stored key (a company without VAT)
// the key the mask selects for the two accounts. The reversed posting stays
// as it is.
StoreRequest reversalRequest(Database& year, bool companyWithoutVat, const PostingRecord& reversed);

// Whether a reversal of that posting is stored already: a posting with the
// reversal's text, the same accounts and minus its gross amount. nullopt on
// a read error (*error says why).
std::optional<bool> isReversed(Database& year, const PostingRecord& posting, QString* error);

// The reversal as the window and the command start it: a posting reversed
// before is reversed again only after kAlreadyReversedQuestion ("&Nein" the
// default). nullopt when the user declines or on a read error (*error set).
std::optional<StoreRequest> startReversal(Database& year, bool companyWithoutVat, const PostingRecord& reversed,
                                          UserQuestions& ui, QString* error);

// A stored posting as the entry mask shows it for a change: pure tax when it
// has a gross but no net amount, else gross; the amount of that mode with
// two decimals (amountFieldText shows it; a mask typed over it sets its
// text with setTypedAmount); its date, key and accounts. The store refuses
// the change when the row is no longer stored as given here.
StoreRequest changeRequestOf(const PostingRecord& stored);

} // namespace kx
