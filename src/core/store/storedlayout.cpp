#include "storedlayout.h"
#include "database.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace kx {

std::optional<TableDef> readTableDef(Database& db, const QString& table)
{
    // The name is taken as the database stores it, and every later query uses that form.
    const QString name = db.actualTableName(table);
    if (name.isEmpty())
        return std::nullopt;
    TableDef def;
    def.name = name;
    const QVariant createSql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {name});
    if (db.failed())
        return std::nullopt;
    // A flag for the whole table: the word anywhere in its CREATE text counts.
    const bool hasAutoIncrement = createSql.toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    // TEXT(40) gives a Text field of size 40. Other declarations go through fieldTypeFromSqlType,
    // and unknown ones become Text.
    static const QRegularExpression textSized(QStringLiteral("^TEXT\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    QList<QPair<int, QString>> pk;
    const bool columnsRead = db.forEachRow(
        QStringLiteral("PRAGMA table_info(") + quoteName(name) + QLatin1Char(')'), [&](const QSqlQuery& q) {
            FieldDef f;
            f.name = q.value(1).toString();
            const QString declared = q.value(2).toString().trimmed();
            f.required = q.value(3).toInt() != 0;
            // Column 5 of table_info is the field's 1-based place in the primary key, and 0
            // outside it.
            const int pkPos = q.value(5).toInt();
            const auto m = textSized.match(declared);
            if (m.hasMatch()) {
                f.type = FieldType::Text;
                f.size = m.captured(1).toInt();
            } else {
                f.type = fieldTypeFromSqlType(declared).value_or(FieldType::Text);
            }
            // Only an Integer that is the first key column of a table with AUTOINCREMENT becomes
            // AutoNumber.
            if (f.type == FieldType::Integer && hasAutoIncrement && pkPos == 1)
                f.type = FieldType::AutoNumber;
            if (pkPos > 0)
                pk.append({pkPos, f.name});
            def.fields.append(f);
        });
    if (!columnsRead)
        return std::nullopt;
    // Sorting by place restores key order: (2,B),(1,A) gives A,B.
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        def.primaryKey.append(p.second);

    QList<QPair<QString, QString>> stored; // name, sql
    // Indexes with no CREATE text, which SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints, are left out.
    if (!db.forEachRow(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? "
                                      "AND sql IS NOT NULL ORDER BY name"),
                       {name}, [&](const QSqlQuery& q) { stored.append({q.value(0).toString(), q.value(1).toString()}); }))
        return std::nullopt;
    for (const auto& [storedName, sql] : stored) {
        IndexDef ix;
        ix.name = logicalIndexName(storedName);
        ix.unique = sql.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
        ix.caseInsensitive = sql.contains(QLatin1String("COLLATE NOCASE"), Qt::CaseInsensitive);
        // All three flags are read from the whole text, so one DESC or NOCASE column marks the
        // entire index.
        ix.descending = sql.contains(QLatin1String(" DESC"), Qt::CaseInsensitive);
        QList<QPair<int, QString>> fs;
        if (!db.forEachRow(QStringLiteral("PRAGMA index_info(") + quoteName(storedName) + QLatin1Char(')'),
                           [&](const QSqlQuery& cols) { fs.append({cols.value(0).toInt(), cols.value(2).toString()}); }))
            return std::nullopt;
        // index_info gives each column's place in column 0 and its name in column 2; sorting by
        // place gives the index's field order.
        std::sort(fs.begin(), fs.end());
        for (const auto& f : fs)
            ix.fields.append(f.second);
        def.indexes.append(ix);
    }
    return def;
}

} // namespace kx
