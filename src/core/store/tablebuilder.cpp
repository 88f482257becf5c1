/*
 * Builds SQL tables from a layout description and fills them from semicolon-separated text files.
 * createTable runs the layout's CREATE statement and then each of its index statements, stopping
 * at the first one the database rejects. loadCsvRecords maps the header line's names to layout
 * fields and prepares one INSERT with a placeholder per header column. It then splits each later
 * line with splitCsvLine and binds every cell converted by its field's type, all inside one
 * transaction that is committed after the last line.
 */
#include "tablebuilder.h"
#include "database.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlError>

namespace kx {

// The table must exist before its indexes can refer to it, so CREATE runs first. No transaction is
// opened here; callers that need all-or-nothing wrap the call in their own.
bool createTable(Database& db, const TableDef& def, const QString& tableName, QString* error)
{
    if (!db.exec(def.createStatement(tableName))) {
        if (error)
            *error = db.lastError();
        return false;
    }
    for (const QString& s : def.indexStatements(tableName)) {
        if (!db.exec(s)) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    return true;
}

// A quote switches quoted mode on wherever it appears in a cell, not only at its start. Inside
// quotes the separator is kept as text and a doubled quote yields one quote. Example:
// a;"b;""c""";d gives the three cells a, b;"c" and d.
QStringList splitCsvLine(const QString& line, QChar separator)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last cell is appended even when it is empty, so an empty line gives one empty cell and
    // "x;" gives two cells.
    out.append(cur);
    return out;
}

bool loadCsvRecords(Database& db, const TableDef& def, const QString& tableName, const QString& csvFile,
                    QString* error)
{
    QFile f(csvFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Datei kann nicht gelesen werden: ") + csvFile;
        return false;
    }
    // Lines are split on '\n' only; a trailing '\r' is trimmed from the header below and chopped
    // from each data line in the loop.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return true;
    // Every header name must be a field of the layout. An unknown name stops the load before any
    // record is inserted.
    const QStringList header = splitCsvLine(lines.takeFirst().trimmed());
    QStringList cols, marks;
    QList<FieldType> types;
    for (const QString& h : header) {
        const FieldDef* fd = def.field(h);
        if (!fd) {
            if (error)
                *error = csvFile + QStringLiteral(": unbekanntes Feld ") + h;
            return false;
        }
        cols.append(quoteName(fd->name));
        marks.append(QStringLiteral("?"));
        types.append(fd->type);
    }
    Transaction tx(db);
    QSqlQuery q(db.sql());
    if (!q.prepare(QStringLiteral("INSERT INTO ") + quoteName(tableName) + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                   + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    int lineNo = 1;
    for (const QString& raw : lines) {
        ++lineNo;
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = splitCsvLine(line);
        if (cells.size() != header.size()) {
            if (error)
                *error = QStringLiteral("%1:%2: %3 statt %4 Felder").arg(csvFile).arg(lineNo).arg(cells.size()).arg(header.size());
            return false;
        }
        for (int i = 0; i < cells.size(); ++i) {
            const QString& c = cells[i];
            // An empty cell, including a quoted "", is bound as NULL whatever the field's type.
            if (c.isEmpty()) {
                q.addBindValue(QVariant());
                continue;
            }
            // Integer, auto number and logical cells are read as whole numbers, real cells as
            // doubles, and every other type is bound as text.
            switch (types[i]) {
            case FieldType::Integer:
            case FieldType::AutoNumber:
            case FieldType::Logical:
                q.addBindValue(c.toLongLong());
                break;
            case FieldType::Real:
                q.addBindValue(c.toDouble());
                break;
            default:
                q.addBindValue(c);
            }
        }
        if (!q.exec()) {
            if (error)
                *error = QStringLiteral("%1:%2: %3").arg(csvFile).arg(lineNo).arg(q.lastError().text());
            return false;
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace kx
