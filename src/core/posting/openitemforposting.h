#pragma once
#include "openitem.h"

#include <QDateTime>
#include <QString>

namespace kx {

class Database;
class PostingHooks;

inline const QString kNoPersonalAccount =
    QStringLiteral("Die Buchung hat kein Personenkonto (Kontonummer ab 10000), für das ein OP angelegt werden kann.");

// "OP-Anlegen" of the posting window for a stored posting: the personal
// account is its Soll when that is 10000 or higher, else its Haben. The
// item is prepared as the creation window starts it (address terms), shown
// through hooks, then stored together with the posting's link in one
// transaction. The item's Nummer; 0 when the window was cancelled; -1 on a
// refusal or error (message in *error).
qint64 createOpenItemForPosting(Database& year, qint64 buchNr, const QString& amountText, PostingHooks& hooks,
                                const QDateTime& now, QString* error);

// "Op-Entfernen": the item goes without a question; the creating posting's
// Offen is cleared first. One transaction.
bool removeOpenItemAndLink(Database& year, qint64 nummer, QString* error);

// A dunning button "1." .. "4.": the level is raised (never lowered) and the
// letter's date set. One transaction.
bool dunOpenItemNow(Database& year, qint64 nummer, int level, const QDateTime& now, QString* error);

} // namespace kx
