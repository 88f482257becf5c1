/*
 * Describes database tables in a small line-based schema language and turns them into SQLite
 * statements. Schema::parse reads "table", "field", "key" and "index" lines into TableDefs and
 * checks key and index fields once the whole text is read; load and loadDirectory feed it files
 * and reject a table described twice. TableDef then writes the CREATE TABLE and CREATE INDEX
 * statements. kTypes maps both ways between schema keywords, field types and declared SQL types.
 */
#include "tablelayout.h"
#include "sqlnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx {

namespace {

// One row per field type: its schema keyword and the SQL type the column is declared with.
struct TypeName {
    FieldType type;
    const char* name;
    const char* sql;
};

// Declared SQLite types: "TEXT" in a name gives text affinity, so dates and
// memos stay exactly as written.
constexpr TypeName kTypes[] = {
    {FieldType::Text, "text", "TEXT"},
    {FieldType::Integer, "integer", "INTEGER"},
    {FieldType::AutoNumber, "autoinc", "INTEGER"},
    {FieldType::Real, "real", "REAL"},
    {FieldType::Date, "date", "DATE TEXT"},
    {FieldType::DateTime, "datetime", "DATETIME TEXT"},
    {FieldType::Time, "time", "TIME TEXT"},
    {FieldType::Logical, "logical", "LOGICAL"},
    {FieldType::Memo, "memo", "MEMO TEXT"},
};

// Splits a schema line into words; double quotes keep blanks inside a word,
// commas separate words.
QStringList words(const QString& line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    // have records that a quoted word was opened, so "" yields an empty word, while runs of blanks
    // and commas yield none.
    bool have = false;
    // Example: field "UST Automatik" text(20), required # note gives field, UST Automatik,
    // text(20) and required; a quote in mid-word joins its text into the same word.
    for (QChar c : line) {
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            have = true;
        } else if (c == QLatin1Char('#')) {
            break;
        } else if (c.isSpace() || c == QLatin1Char(',')) {
            if (have || !cur.isEmpty())
                out.append(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
        }
    }
    if (have || !cur.isEmpty())
        out.append(cur);
    return out;
}

} // namespace

std::optional<FieldType> fieldTypeFromName(const QString& typeName)
{
    // Only plain keywords match; Schema::parse matches "text(20)" with its own pattern before it
    // asks here.
    for (const auto& t : kTypes)
        if (typeName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return std::nullopt;
}

QString fieldTypeName(FieldType type)
{
    for (const auto& t : kTypes)
        if (t.type == type)
            return QLatin1String(t.name);
    return {};
}

QString FieldDef::sqlType() const
{
    for (const auto& t : kTypes) {
        if (t.type != type)
            continue;
        QString s = QLatin1String(t.sql);
        // Only text fields carry a size, so a text(20) field is declared TEXT(20); a type missing
        // from kTypes falls back to TEXT.
        if (type == FieldType::Text && size > 0)
            s += QStringLiteral("(%1)").arg(size);
        return s;
    }
    return QStringLiteral("TEXT");
}

bool FieldDef::operator==(const FieldDef& o) const
{
    // Names compare without regard to case, like every lookup here; type, size and the required
    // flag must match exactly.
    return name.compare(o.name, Qt::CaseInsensitive) == 0 && type == o.type && size == o.size
           && required == o.required;
}

bool IndexDef::operator==(const IndexDef& o) const
{
    if (name.compare(o.name, Qt::CaseInsensitive) != 0 || fields.size() != o.fields.size())
        return false;
    // Field order counts: an index over (A, B) differs from one over (B, A).
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(o.fields[i], Qt::CaseInsensitive) != 0)
            return false;
    return unique == o.unique && caseInsensitive == o.caseInsensitive && descending == o.descending;
}

const FieldDef* TableDef::field(const QString& n) const
{
    for (const auto& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The first autoinc field only; createStatement makes just this one the column key.
const FieldDef* TableDef::autoNumberField() const
{
    for (const auto& f : fields)
        if (f.type == FieldType::AutoNumber)
            return &f;
    return nullptr;
}

QString TableDef::createStatement(const QString& tableName) const
{
    QStringList cols;
    const FieldDef* autoField = autoNumberField();
    for (const auto& f : fields) {
        QString c = quoteName(f.name) + QLatin1Char(' ') + f.sqlType();
        if (&f == autoField)
            c += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        if (f.required)
            c += QStringLiteral(" NOT NULL");
        cols.append(c);
    }
    // When the declared key is exactly the autonumber field, the column already carries PRIMARY
    // KEY, so no second key clause is written. Nr autoinc, Name text(20) required and key Nr give
    // CREATE TABLE "T" ("Nr" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT(20) NOT NULL).
    const bool keyIsAuto = autoField && primaryKey.size() == 1
                           && primaryKey.first().compare(autoField->name, Qt::CaseInsensitive) == 0;
    if (!primaryKey.isEmpty() && !keyIsAuto) {
        QStringList k;
        for (const auto& p : primaryKey)
            k.append(quoteName(p));
        cols.append(QStringLiteral("PRIMARY KEY (") + k.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return QStringLiteral("CREATE TABLE ") + quoteName(tableName) + QStringLiteral(" (")
           + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList TableDef::indexStatements(const QString& tableName) const
{
    QStringList out;
    // nocase and desc apply alike to every field of the index.
    for (const auto& ix : indexes) {
        QStringList cols;
        for (const auto& f : ix.fields) {
            QString c = quoteName(f);
            if (ix.caseInsensitive)
                c += QStringLiteral(" COLLATE NOCASE");
            if (ix.descending)
                c += QStringLiteral(" DESC");
            cols.append(c);
        }
        // SQLite keeps index names in one namespace per database, so the stored name carries the
        // table in front (KONTEN and NR give "KONTEN$NR").
        out.append(QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString())
                   + QStringLiteral("INDEX ") + quoteName(storedIndexName(tableName, ix.name))
                   + QStringLiteral(" ON ") + quoteName(tableName) + QStringLiteral(" (")
                   + cols.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return out;
}

QString storedIndexName(const QString& table, const QString& index)
{
    return table + QLatin1Char('$') + index;
}

QString logicalIndexName(const QString& storedName)
{
    // The last '$' splits, so "A$B$C" gives "C", and a name without '$' comes back unchanged.
    const int at = storedName.lastIndexOf(QLatin1Char('$'));
    return at < 0 ? storedName : storedName.mid(at + 1);
}

const TableDef* Schema::table(const QString& name) const
{
    for (const auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

std::optional<Schema> Schema::parse(const QString& text, QString* error)
{
    Schema schema;
    // current points at the last table appended; it is reset right after each append, so a
    // reallocation of the list never leaves it stale.
    TableDef* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression textType(QStringLiteral("^text\\((\\d+)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Messages carry the 1-based line number; the checks after the loop pass 0 because they
    // concern a whole table.
    auto fail = [&](int line, const QString& what) {
        if (error)
            *error = QStringLiteral("Zeile %1: %2").arg(line).arg(what);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList w = words(lines[i]);
        if (w.isEmpty())
            continue;
        // Keywords are case-insensitive, and the first word decides the kind of line.
        const QString kw = w.first().toLower();
        if (kw == QLatin1String("table")) {
            if (w.size() != 2)
                return fail(i + 1, QStringLiteral("table erwartet einen Namen"));
            // A later "table" line with the same name adds a second TableDef here; loadDirectory
            // is where duplicates are refused.
            schema.tables.append(TableDef{w[1], {}, {}, {}});
            current = &schema.tables.last();
            continue;
        }
        if (!current)
            return fail(i + 1, QStringLiteral("Angabe außerhalb einer Tabelle"));
        if (kw == QLatin1String("field")) {
            if (w.size() < 3)
                return fail(i + 1, QStringLiteral("field erwartet Name und Typ"));
            FieldDef f;
            f.name = w[1];
            // text(n) is tried first and keeps n as the size; other type words go through kTypes,
            // and "required" is the only option allowed after the type.
            const auto m = textType.match(w[2]);
            if (m.hasMatch()) {
                f.type = FieldType::Text;
                f.size = m.captured(1).toInt();
            } else if (auto t = fieldTypeFromName(w[2])) {
                f.type = *t;
            } else {
                return fail(i + 1, QStringLiteral("unbekannter Typ ") + w[2]);
            }
            for (int k = 3; k < w.size(); ++k) {
                if (w[k].compare(QLatin1String("required"), Qt::CaseInsensitive) == 0)
                    f.required = true;
                else
                    return fail(i + 1, QStringLiteral("unbekannte Angabe ") + w[k]);
            }
            if (current->field(f.name))
                return fail(i + 1, QStringLiteral("Feld doppelt: ") + f.name);
            current->fields.append(f);
        } else if (kw == QLatin1String("key")) {
            // A later key line replaces an earlier one, and a bare "key" clears it.
            current->primaryKey = w.mid(1);
        } else if (kw == QLatin1String("index")) {
            if (w.size() < 3)
                return fail(i + 1, QStringLiteral("index erwartet Name und Felder"));
            IndexDef ix;
            ix.name = w[1];
            // unique, nocase and desc may stand anywhere after the name, and every other word is
            // an index field: index NAME nocase Name Vorname gives a case-insensitive index over
            // Name and Vorname.
            for (int k = 2; k < w.size(); ++k) {
                const QString opt = w[k].toLower();
                if (opt == QLatin1String("unique"))
                    ix.unique = true;
                else if (opt == QLatin1String("nocase"))
                    ix.caseInsensitive = true;
                else if (opt == QLatin1String("desc"))
                    ix.descending = true;
                else
                    ix.fields.append(w[k]);
            }
            current->indexes.append(ix);
        } else {
            return fail(i + 1, QStringLiteral("unbekanntes Schlüsselwort ") + w.first());
        }
    }
    // These checks run after all lines are read, so within a table key and index lines may come
    // before the fields they name.
    for (const auto& t : schema.tables) {
        for (const auto& k : t.primaryKey)
            if (!t.field(k))
                return fail(0, t.name + QStringLiteral(": Schlüsselfeld fehlt: ") + k);
        for (const auto& ix : t.indexes)
            for (const auto& f : ix.fields)
                if (!t.field(f))
                    return fail(0, t.name + QStringLiteral(": Indexfeld fehlt: ") + f);
    }
    return schema;
}

std::optional<Schema> Schema::load(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Datei kann nicht gelesen werden: ") + file;
        return std::nullopt;
    }
    // The whole file is read as UTF-8.
    return parse(QString::fromUtf8(f.readAll()), error);
}

std::optional<Schema> Schema::loadDirectory(const QString& dir, QString* error)
{
    Schema all;
    // Files are taken in name order, which decides which file reports a duplicate table; a
    // directory with no .schema files gives an empty schema.
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        auto s = load(f.filePath(), error);
        if (!s) {
            // The parse error gets the file name in front, as in "kasse.schema: Zeile 3: ...".
            if (error)
                *error = f.fileName() + QStringLiteral(": ") + *error;
            return std::nullopt;
        }
        for (const auto& t : s->tables) {
            // The check covers all tables collected so far, from earlier files and from the same
            // file, ignoring case.
            if (all.table(t.name)) {
                if (error)
                    *error = QStringLiteral("Tabelle doppelt beschrieben: ") + t.name;
                return std::nullopt;
            }
            all.tables.append(t);
        }
    }
    return all;
}

std::optional<FieldType> fieldTypeFromSqlType(const QString& declared)
{
    // This is an exact, case-insensitive match on the declared type: INTEGER finds Integer first,
    // so an autoinc column reads back as Integer, and TEXT(20) matches nothing.
    for (const auto& t : kTypes)
        if (declared.compare(QLatin1String(t.sql), Qt::CaseInsensitive) == 0)
            return t.type;
    return std::nullopt;
}

} // namespace kx
