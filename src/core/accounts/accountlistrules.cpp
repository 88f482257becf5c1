#include "accountlistrules.h"

#include "classification.h"
#include "store/database.h"

namespace kx {

std::optional<QString> placeOnNode(const ClassificationTree& tree, int node, AccountRecord& record)
{
    if (node < 0 || !tree.isLeaf(node))
        return kAccountListRefusal;
    record.levels = tree.node(node).key;
    return std::nullopt;
}

namespace {

int updateBwa(Database& db, const QString& where, QVariantList binds, int bwa)
{
    Transaction t(db);
    const QVariant before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN") + where, binds);
    binds.prepend(bwa);
    if (!db.exec(QStringLiteral("UPDATE KONTEN SET BWA=?") + where, binds) || !t.commit())
        return 0;
    return before.toInt();
}

} // namespace

int setBwaLineForNode(Database& db, const ClassificationTree& tree, int node, int bwa)
{
    const SqlFragment filter = tree.deepestLevelFilter(node);
    return updateBwa(db, filter.sql, filter.binds, bwa);
}

int setBwaLineForAccount(Database& db, qint64 kontonummer, int bwa)
{
    return updateBwa(db, QStringLiteral(" WHERE Kontonummer=?"), {kontonummer}, bwa);
}

QString accountListStatement(const ClassificationTree& tree, int node, QVariantList* binds)
{
    const SqlFragment filter = tree.deepestLevelFilter(node);
    if (binds)
        *binds = filter.binds;
    return QStringLiteral("SELECT * FROM KONTEN") + filter.sql + QStringLiteral(" ORDER BY Kontonummer");
}

} // namespace kx
