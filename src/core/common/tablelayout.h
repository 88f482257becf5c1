#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// Field types of the table layouts and how each is stored in SQLite.
enum class FieldType { Text, Integer, AutoNumber, Real, Date, DateTime, Time, Logical, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // text(n); 0 elsewhere
    bool required = false;

    // The declared SQLite type. It carries the layout type (and the text size)
    // so that a live table can be compared with its template field by field;
    // each keeps the storage affinity the type needs (dates stay text).
    QString sqlType() const;
    bool operator==(const FieldDef& o) const;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool caseInsensitive = false;
    bool descending = false;

    bool operator==(const IndexDef& o) const;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QStringList primaryKey;
    QList<IndexDef> indexes; // secondary indexes, selected by name

    const FieldDef* field(const QString& name) const; // case-insensitive
    const FieldDef* autoNumberField() const;
    QString createStatement(const QString& tableName) const;
    // Index statements for a table stored under tableName.
    QStringList indexStatements(const QString& tableName) const;
};

// Stored index names are table + "$" + index name, because SQLite's index
// names are unique per database file, not per table.
QString storedIndexName(const QString& table, const QString& index);
QString logicalIndexName(const QString& storedName);

std::optional<FieldType> fieldTypeFromName(const QString& typeName);
QString fieldTypeName(FieldType t);

// The layouts of one level (one template directory), read from the text form
// kept in install/schema:
//   table NAME
//     field NAME TYPE [required]      TYPE: text(n) integer autoinc real date
//                                           datetime time logical memo
//     key FIELD[, FIELD...]
//     index NAME FIELD[, FIELD...] [unique] [nocase] [desc]
// Names with blanks are written in double quotes; "#" starts a comment.
struct Schema {
    QList<TableDef> tables;

    const TableDef* table(const QString& name) const; // case-insensitive
    static std::optional<Schema> parse(const QString& text, QString* error = nullptr);
    static std::optional<Schema> load(const QString& file, QString* error = nullptr);
    // Every *.schema file of a directory, in name order.
    static std::optional<Schema> loadDirectory(const QString& dir, QString* error = nullptr);
};

// The field type a declared SQLite type stands for ("DATE TEXT": Date); text
// sizes are not part of it.
std::optional<FieldType> fieldTypeFromSqlType(const QString& declaredType);

} // namespace kx
