/*
 * Opens a Paradox .DB file read-only through pxlib, turns its header into a TableDef in this
 * system's field types, and hands out records one at a time as QVariant lists. A ParadoxTable owns
 * the pxlib document and the FILE it reads from, from a successful constructor until the
 * destructor. pxlib reports problems through reportError into error_, and each operation clears
 * error_ before it starts, so error() holds the message of the latest call. record() decodes every
 * value with fieldValue and then frees the buffers pxlib allocated for it. The two directory
 * functions judge files by name alone and leave out the system's own database file.
 */
#include "paradoxtable.h"
#include "common/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <cstdio>
#include <limits>
// pxlib declares C functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

namespace kx {

namespace {

// Paradox keeps dates as days since 1 January of year 1.
constexpr long kSdnOffset = 1721425;

// Handler given to PX_new3. data is the ParadoxTable passed there as the last argument. Warnings
// are dropped, so only real errors replace error_.
void reportError(pxdoc_t* /*doc*/, int type, const char* msg, void* data)
{
    if (data && type != PX_Warning)
        static_cast<ParadoxTable*>(data)->recordError(QString::fromLocal8Bit(msg).trimmed());
}

// Maps a pxlib field type to this system's FieldType. Types with no counterpart give nullopt, and
// the constructor then treats them as Memo.
std::optional<FieldType> typeOf(int pxType)
{
    switch (pxType) {
    case pxfAlpha:
        return FieldType::Text;
    case pxfDate:
        return FieldType::Date;
    case pxfShort:
    case pxfLong:
        return FieldType::Integer;
    case pxfAutoInc:
        return FieldType::AutoNumber;
    case pxfCurrency:
    case pxfNumber:
    case pxfBCD:
        return FieldType::Real;
    case pxfLogical:
        return FieldType::Logical;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return FieldType::Memo;
    case pxfTime:
        return FieldType::Time;
    case pxfTimestamp:
        return FieldType::DateTime;
    default:
        return std::nullopt; // binary fields: graphics, OLE, bytes
    }
}

// Code page 1252 is looked up by its Windows name and any other number as "IBM <n>": 437, for
// example, asks for "IBM 437". When Qt has no codec for that name, IBM 850 is used instead.
QTextCodec* codecFor(int codePage)
{
    QTextCodec* codec = codePage == 1252 ? QTextCodec::codecForName("windows-1252")
                                         : QTextCodec::codecForName("IBM " + QByteArray::number(codePage));
    return codec ? codec : QTextCodec::codecForName("IBM 850");
}

// These are the types whose pxval_t carries an allocated string in value.str, which record() must
// free besides the value itself. BCD is among them because pxlib hands it out as text, as
// fieldValue reads it.
bool holdsText(int pxType)
{
    switch (pxType) {
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic:
    case pxfBytes:
    case pxfBCD:
        return true;
    default:
        return false;
    }
}

// Converts a Paradox day count to a QDate through pxlib's serial-day conversion, shifted by
// kSdnOffset.
QDate dateFromDays(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kSdnOffset, &y, &m, &d);
    return QDate(y, m, d);
}

} // namespace

ParadoxTable::ParadoxTable(const QString& dbFile) : file_(dbFile)
{
    // this is passed as the callback data, so errors raised while opening already land in error_.
    pxdoc_t* doc = PX_new3(reportError, nullptr, nullptr, nullptr, this);
    if (!doc) {
        error_ = QStringLiteral("zu wenig Speicher");
        return;
    }
    // Opened read-only: the old tables are only read, and may lie on a medium
    // that cannot be written.
    fp_ = std::fopen(QFile::encodeName(dbFile).constData(), "rb");
    if (!fp_) {
        error_ = QStringLiteral("Datei kann nicht geöffnet werden");
        PX_delete(doc);
        return;
    }
    // When opening fails without a callback message, a generic text is set. The document and file
    // are released and doc_ stays null, so isOpen() is false.
    if (PX_open_fp(doc, fp_) < 0) {
        if (error_.isEmpty())
            error_ = QStringLiteral("keine lesbare Paradox-Tabelle");
        PX_delete(doc);
        std::fclose(fp_);
        fp_ = nullptr;
        return;
    }
    doc_ = doc;
    const pxhead_t* head = doc->px_head;
    // A header without a code page keeps the default 850.
    if (head->px_doscodepage > 0)
        codePage_ = head->px_doscodepage;
    // Looks for NAME.MB, then NAME.mb, beside the .DB file and attaches the first one found.
    const QString memo = QFileInfo(dbFile).completeBaseName();
    for (const QString& ext : {QStringLiteral(".MB"), QStringLiteral(".mb")}) {
        const QString mb = QFileInfo(dbFile).dir().filePath(memo + ext);
        if (QFileInfo::exists(mb)) {
            PX_set_blob_file(doc, QFile::encodeName(mb).constData());
            break;
        }
    }
    def_.name = QFileInfo(dbFile).completeBaseName();
    QTextCodec* codec = codecFor(codePage_);
    const int n = PX_get_num_fields(doc);
    for (int i = 0; i < n; ++i) {
        const pxfield_t* f = PX_get_field(doc, i);
        FieldDef fd;
        // Field names are decoded with the table's code page as well.
        fd.name = codec->toUnicode(f->px_fname);
        const auto t = typeOf(f->px_ftype);
        // Unsupported binary types become Memo so the field list keeps every column in file order,
        // with types_ matching it index by index. Only text fields carry a size; all others get 0.
        fd.type = t.value_or(FieldType::Memo);
        fd.size = fd.type == FieldType::Text ? f->px_flen : 0;
        def_.fields.append(fd);
        types_.append(f->px_ftype);
    }
    // The key is the first px_primarykeyfields fields, capped at the field count.
    for (int i = 0; i < head->px_primarykeyfields && i < def_.fields.size(); ++i)
        def_.primaryKey.append(def_.fields[i].name);
    // This system's auto number is its table's key: one that is not (a key of
    // other fields) is kept as a plain integer.
    const bool autoIsKey = def_.primaryKey.isEmpty()
                           || (def_.primaryKey.size() == 1 && def_.fields.first().type == FieldType::AutoNumber);
    // Only the first auto-number field can stay AutoNumber, and only when the table has no key or
    // its key is that field alone at position 0. For example, a key made of an AutoInc at position
    // 0 keeps it; in a two-field key, or at position 2 in a keyed table, it becomes Integer; a
    // second auto field always becomes Integer.
    bool seenAuto = false;
    for (int i = 0; i < def_.fields.size(); ++i) {
        FieldDef& f = def_.fields[i];
        if (f.type != FieldType::AutoNumber)
            continue;
        if (seenAuto || !autoIsKey || (!def_.primaryKey.isEmpty() && i != 0))
            f.type = FieldType::Integer;
        seenAuto = true;
    }
    // The record count is read once, at opening.
    count_ = PX_get_num_records(doc);
    // Drops any message the callback left during a successful open, so an open table starts with
    // an empty error().
    error_.clear();
}

// The pxlib document is closed before the FILE it reads from. A table that failed to open has
// already released both.
ParadoxTable::~ParadoxTable()
{
    if (doc_) {
        PX_close(doc_);
        PX_delete(doc_);
    }
    if (fp_)
        std::fclose(fp_);
}

// raw is one pxval_t from PX_retrieve_record. A null pointer or a flagged null gives an invalid
// QVariant, which stands for NULL.
QVariant ParadoxTable::fieldValue(int field, const void* raw) const
{
    const auto* v = static_cast<const pxval_t*>(raw);
    if (!v || v->isnull)
        return {};
    const int type = types_[field];
    // pxlib decodes an empty 4-byte field (all zero bits) as the smallest
    // integer, a value Paradox never stores; an empty time stamp as 0.
    const bool longField = type == pxfDate || type == pxfLong || type == pxfAutoInc || type == pxfTime;
    if ((longField && v->value.lval == std::numeric_limits<qint32>::min()) || (type == pxfTimestamp && v->value.dval == 0))
        return {};
    switch (type) {
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: {
        if (!v->value.str.val)
            return {};
        // Memo data may carry a trailing NUL; text ends there.
        const char* text = v->value.str.val;
        // qstrnlen bounds the scan to str.len: a memo of length 6 holding "abc" and three NULs
        // yields "abc".
        return codecFor(codePage_)->toUnicode(text, int(qstrnlen(text, size_t(v->value.str.len))));
    }
    case pxfDate:
        return dateFromDays(v->value.lval);
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return qlonglong(v->value.lval);
    case pxfCurrency:
    case pxfNumber:
        return v->value.dval;
    case pxfBCD:
        return v->value.str.val ? QVariant(QString::fromLatin1(v->value.str.val).toDouble()) : QVariant();
    case pxfLogical:
        return v->value.lval != 0;
    case pxfTime:
        // A time is milliseconds since midnight.
        return QTime(0, 0).addMSecs(int(v->value.lval));
    case pxfTimestamp: {
        // A time stamp counts milliseconds from the same day origin as dates. Whole days give the
        // date and the remainder gives the time: 2 × 86400000 + 3600000 gives day 2 at 01:00.
        const double ms = v->value.dval;
        const long days = long(ms / 86400000.0);
        const QDate date = dateFromDays(days);
        return QDateTime(date, QTime(0, 0).addMSecs(int(ms - double(days) * 86400000.0)));
    }
    default:
        return {};
    }
}

// Returns nullopt at once for a table that did not open. error_ is cleared first, so a callback
// message belongs to this record. If pxlib gives no message, the error text names the record
// 1-based.
std::optional<QVariantList> ParadoxTable::record(qint64 i)
{
    if (!doc_)
        return std::nullopt;
    error_.clear();
    pxval_t** values = PX_retrieve_record(doc_, int(i));
    if (!values) {
        if (error_.isEmpty())
            error_ = QStringLiteral("Datensatz %1 kann nicht gelesen werden").arg(i + 1);
        return std::nullopt;
    }
    QVariantList out;
    out.reserve(types_.size());
    for (int f = 0; f < types_.size(); ++f) {
        out.append(fieldValue(f, values[f]));
        // Each value is decoded before it is freed: its string first (for text-holding types),
        // then the value, then the array, all with the document's own allocator.
        if (values[f]) {
            if (holdsText(types_[f]) && !values[f]->isnull && values[f]->value.str.val)
                doc_->free(doc_, values[f]->value.str.val);
            doc_->free(doc_, values[f]);
        }
    }
    doc_->free(doc_, values);
    return out;
}

namespace {

// A .db file that may hold a Paradox table: this system's own SQLite file
// ends in .db as well. Told by its name, never by opening it: closing a
// descriptor of a file SQLite holds would drop the process's locks on it.
bool mayBeParadoxTable(const QFileInfo& f)
{
    return f.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0
           && f.fileName().compare(kDatabaseFileName, Qt::CaseInsensitive) != 0;
}

} // namespace

// Returns the first file in directory order whose complete base name matches case-insensitively.
// "KONTO.DB" matches "konto"; a file "A.B.db" matches only "A.B".
QString findParadoxTable(const QString& dir, const QString& name)
{
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo& f : files)
        if (f.completeBaseName().compare(name, Qt::CaseInsensitive) == 0 && mayBeParadoxTable(f))
            return f.filePath();
    return {};
}

QStringList listParadoxTables(const QString& dir)
{
    QStringList out;
    // Sorted by name. The names are returned without their suffix, ready for findParadoxTable.
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (mayBeParadoxTable(f))
            out.append(f.completeBaseName());
    return out;
}

} // namespace kx
