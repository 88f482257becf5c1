#include "storedlayout.h"
#include "database.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace kx {

std::optional<TableDef> readTableDef(const Database& db, const QString& table)
{
    const QString name = db.actualTableName(table);
    if (name.isEmpty())
        return std::nullopt;
    TableDef def;
    def.name = name;
    QSqlQuery q(db.sql());
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"));
    q.addBindValue(name);
    q.exec();
    const bool hasAutoIncrement = q.next() && q.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    static const QRegularExpression textSized(QStringLiteral("^TEXT\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    QList<QPair<int, QString>> pk;
    q.exec(QStringLiteral("PRAGMA table_info(") + quoteName(name) + QLatin1Char(')'));
    while (q.next()) {
        FieldDef f;
        f.name = q.value(1).toString();
        const QString declared = q.value(2).toString().trimmed();
        f.required = q.value(3).toInt() != 0;
        const int pkPos = q.value(5).toInt();
        const auto m = textSized.match(declared);
        if (m.hasMatch()) {
            f.type = FieldType::Text;
            f.size = m.captured(1).toInt();
        } else {
            f.type = fieldTypeFromSqlType(declared).value_or(FieldType::Text);
        }
        if (f.type == FieldType::Integer && hasAutoIncrement && pkPos == 1)
            f.type = FieldType::AutoNumber;
        if (pkPos > 0)
            pk.append({pkPos, f.name});
        def.fields.append(f);
    }
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        def.primaryKey.append(p.second);

    QSqlQuery list(db.sql());
    list.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? "
                                "AND sql IS NOT NULL ORDER BY name"));
    list.addBindValue(name);
    list.exec();
    while (list.next()) {
        IndexDef ix;
        const QString stored = list.value(0).toString();
        const QString sql = list.value(1).toString();
        ix.name = logicalIndexName(stored);
        ix.unique = sql.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
        ix.caseInsensitive = sql.contains(QLatin1String("COLLATE NOCASE"), Qt::CaseInsensitive);
        ix.descending = sql.contains(QLatin1String(" DESC"), Qt::CaseInsensitive);
        QSqlQuery cols(db.sql());
        cols.exec(QStringLiteral("PRAGMA index_info(") + quoteName(stored) + QLatin1Char(')'));
        QList<QPair<int, QString>> fs;
        while (cols.next())
            fs.append({cols.value(0).toInt(), cols.value(2).toString()});
        std::sort(fs.begin(), fs.end());
        for (const auto& f : fs)
            ix.fields.append(f.second);
        def.indexes.append(ix);
    }
    return def;
}

} // namespace kx
