#pragma once
#include "accountrecord.h"
#include "common/sqlfragment.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace kx {

class ClassificationTree;
class Database;

inline const QString kAccountListRefusal = QStringLiteral(
    "Das Konto konnte nicht angelegt werden!\nWählen Sie im Baumdiagramm einen Eintrag\naus, der keine weiteren Untereinträge enthält!");

// The account list stores a row on the node chosen in the tree: the node's
// levels go into Ebene0..3. A node with children, or the root, refuses the
// row with kAccountListRefusal (returned; nothing changed).
std::optional<QString> placeOnNode(const ClassificationTree& tree, int node, AccountRecord& record);

// The fields of a KONTEN row the account list lets the user change; the
// number, the levels (they come from the node), Funktion (the window's
// choice) and the balances are not among them.
const QStringList& listedAccountFields();

// One row of the account list as the grid changed it: what the grid showed
// when it read the row, and the fields the user changed.
struct ListedAccountChange {
    qint64 kontonummer = 0;
    QVariantMap shown;            // field -> value as read into the grid; a missing field counts as empty
    QVariantMap changed;          // field -> new value
    std::optional<int> funktion;  // the Sonderfunktion choice, if the window has one
};

// Stores a changed row of the account list on the node chosen in the tree:
// the node's levels go into Ebene0..3, Funktion takes the choice. A node with
// entries below it refuses the row (kAccountListRefusal). One write
// transaction reads the row again and refuses (kAccountChangedMeanwhile) when
// a field it writes no longer holds what the grid showed, or the account is
// gone; a field outside listedAccountFields() or a text longer than its
// field is refused as well. Nothing on success, else the German text; on a
// refusal nothing changes.
std::optional<QString> storeListedAccount(Database& db, const ClassificationTree& tree, int node,
                                          const ListedAccountChange& change);

// "alle BWASet": the BWA line for every account the list shows (the node's
// filter); "nur dieses BWA2": for one account. One transaction; the number
// of accounts changed (none without a node, -1).
int setBwaLineForNode(Database& db, const ClassificationTree& tree, int node, int bwa);
int setBwaLineForAccount(Database& db, qint64 kontonummer, int bwa);

// The accounts the list shows for a node (every account without one, node
// -1), ordered by number; what "Drucken" of the list prints.
QString accountListStatement(const ClassificationTree& tree, int node, QVariantList* binds);

} // namespace kx
