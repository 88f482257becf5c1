#pragma once
#include "common/tablelayout.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <cstdio>
#include <optional>

struct px_doc;

namespace kx {

// One Paradox table (.DB, with its .MB memo file when present) of an old data
// set or another program, read with pxlib. Text comes from the table's DOS
// code page (850 unless the header says otherwise); values come as QString,
// qlonglong, double, bool, QDate, QTime or QDateTime, empty fields as NULL.
class ParadoxTable {
public:
    explicit ParadoxTable(const QString& dbFile);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    bool isOpen() const { return doc_ != nullptr; }
    const QString& error() const { return error_; }
    const QString& file() const { return file_; }

    // The layout in this system's terms: fields (names, types, sizes) and the
    // primary key (the table's first key fields). Secondary indexes of the
    // old engine are not carried over.
    const TableDef& structure() const { return def_; }
    qint64 recordCount() const { return count_; }
    // Record number i (0-based) in file order, or nullopt and error().
    std::optional<QVariantList> record(qint64 i);

    void recordError(const QString& message) { error_ = message; }

private:
    QVariant fieldValue(int field, const void* value) const;

    QString file_;
    QString error_;
    px_doc* doc_ = nullptr;
    std::FILE* fp_ = nullptr;
    TableDef def_;
    QList<int> types_;
    qint64 count_ = 0;
    int codePage_ = 850;
};

// The file of Paradox table NAME in DIR (NAME.DB in any case), empty if none.
QString findParadoxTable(const QString& dir, const QString& name);
// The names of the Paradox tables lying in DIR.
QStringList listParadoxTables(const QString& dir);

} // namespace kx
