#pragma once
#include "accountrecord.h"
#include "common/sqlfragment.h"

#include <QString>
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

// "alle BWASet": the BWA line for every account the list shows (the node's
// filter); "nur dieses BWA2": for one account. One transaction; the number
// of accounts changed.
int setBwaLineForNode(Database& db, const ClassificationTree& tree, int node, int bwa);
int setBwaLineForAccount(Database& db, qint64 kontonummer, int bwa);

// The accounts the list shows for a node, ordered by number.
QString accountListStatement(const ClassificationTree& tree, int node, QVariantList* binds);

} // namespace kx
