/*
 * Reads the account editor's level lists from BILANZ, KO_ART and KO_UART, which share one query
 * shape. levelTable maps levels 1 to 3 to the table, parent column, code column and text column.
 * Both public functions build their SQL from those quoted names and bind only the value.
 */
#include "levellists.h"

#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

struct LevelTable {
    const char* table;
    const char* parent;
    const char* code;
    const char* text;
};

const LevelTable* levelTable(int level)
{
    // Indexed by level minus one: 1 is BILANZ, 2 KO_ART, 3 KO_UART. Any other level gets nullptr,
    // and the callers then answer an empty list or -1.
    static const LevelTable tables[] = {
        {"BILANZ", "Art", "Bilanzpos", "Bilanztext"},
        {"KO_ART", "Art", "Kontenart", "Art des Kontos"},
        {"KO_UART", "Kontenart", "Unterordnung", "Unterordnungstext"},
    };
    return level >= 1 && level <= 3 ? &tables[level - 1] : nullptr;
}

QString name(const char* n)
{
    return quoteName(QString::fromUtf8(n));
}

} // namespace

QList<LevelEntry> levelEntries(Database& db, int level, int parentCode)
{
    QList<LevelEntry> entries;
    const LevelTable* t = levelTable(level);
    if (!t)
        return entries;
    // A failed query returns an empty list rather than the rows read so far, which hides this
    // level and every level below it.
    if (!db.forEachRow(QStringLiteral("SELECT ") + name(t->code) + QStringLiteral(", ") + name(t->text)
                           + QStringLiteral(" FROM ") + name(t->table) + QStringLiteral(" WHERE ") + name(t->parent)
                           + QStringLiteral("=?"),
                       {parentCode}, [&](const QSqlQuery& q) { entries.append({q.value(0).toInt(), q.value(1).toString()}); }))
        return {};
    return entries;
}

int storedLevelIndex(Database& db, int level, int code)
{
    const LevelTable* t = levelTable(level);
    if (!t)
        return -1;
    const QVariant index = db.scalar(QStringLiteral("SELECT \"Index\" FROM ") + name(t->table) + QStringLiteral(" WHERE ")
                                         + name(t->code) + QStringLiteral("=?"),
                                     {code});
    // An invalid scalar, meaning no row has that code, becomes -1.
    return index.isValid() ? index.toInt() : -1;
}

} // namespace kx
