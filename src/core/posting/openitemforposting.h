#pragma once
#include "openitem.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kx {

class Database;
class PostingHooks;

inline const QString kNoPersonalAccount = QStringLiteral("Ein OP benötigt ein Personenkonto (Debitor/Kreditor)!");
inline const QString kTwoPersonalAccounts =
    QStringLiteral("Ein OP kann nicht für 2 Personenkonten angelegt werden!");

// The account an open item of a posting belongs to: whichever of Soll and
// Haben is a personal account (10000 and higher). Nothing, with the refusal
// in *refusal, when both or neither are.
std::optional<qint64> openItemAccountOf(qint64 soll, qint64 haben, QString* refusal);

// "OP-Anlegen" of the posting window for a stored posting, for its personal
// account (openItemAccountOf; refused when it has two or none). The
// item is prepared as the creation window starts it (address terms), shown
// through hooks, then stored together with the posting's link in one
// transaction. amount: the item's amount, nullopt for the posting's gross
// amount; an amount openItemAmountProblem (postingcheck.h) refuses is
// refused with its message. The item's Nummer; 0 when the window was
// cancelled; -1 on a refusal or error (message in *error).
qint64 createOpenItemForPosting(Database& year, qint64 buchNr, std::optional<Amount> amount, PostingHooks& hooks,
                                const QDateTime& now, QString* error);

// "Op-Entfernen": the item goes without a question; the creating posting's
// Offen is cleared first. One transaction.
bool removeOpenItemAndLink(Database& year, qint64 nummer, QString* error);

// A dunning button "1." .. "4.": the level is raised (never lowered) and the
// letter's date set. One transaction.
bool dunOpenItemNow(Database& year, qint64 nummer, int level, const QDateTime& now, QString* error);

} // namespace kx
