/*
 * Keeps an in-memory copy of the MWST table for the key editor's grid and writes one row at a
 * time. The field list comes from the stored table definition, and storedKey ties each row to its
 * record. edit_, before_ and lock_ together describe the row in edit: setValue locks and snapshots
 * it, post writes it in one unit of work and rereads the table, and cancel restores the snapshot.
 * Every write path posts the pending row first, and each reread puts the rows back in key order.
 */
#include "vatkeyeditor.h"
#include "store/storedlayout.h"

#include "common/userquestions.h"
#include "store/database.h"
#include "store/unitofwork.h"
#include "store/valueconvert.h"
#include "vatkeyrules.h"
#include "vatkeys.h"

#include <QSqlRecord>

namespace kx {

namespace {
const QString kTable = QStringLiteral("MWST");
const QString kLockedByOther = QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt.");
const QString kKeyViolation = QStringLiteral("Schlüsselverletzung: diese Steuersatznummer gibt es schon.");

// Null, empty and all-blank values count as empty; setValue stores them as null, and post fills in
// its defaults for them.
bool isEmpty(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

VatKeyEditor::VatKeyEditor(Database& yearDb, RecordLocks& locks, UserQuestions& ui)
    : db_(yearDb), locks_(locks), ui_(ui)
{
    if (const auto def = readTableDef(db_, kTable))
        fields_ = def->fields;
    // Field positions are looked up once by name; post checks both rate positions for -1 before it
    // uses them.
    keyField_ = fieldIndex(QStringLiteral("MwSt_Satz"));
    rateField_ = fieldIndex(QStringLiteral("MwSt"));
    newRateField_ = fieldIndex(QStringLiteral("NMwSt"));
    reload();
}

int VatKeyEditor::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant VatKeyEditor::value(int row, int field) const
{
    if (row < 0 || row >= rows_.size() || field < 0 || field >= fields_.size())
        return {};
    return rows_[row].values.value(field);
}

void VatKeyEditor::reload()
{
    // Dropping lock_ releases the record lock. edit_ -1 with an empty before_ means no row is in
    // edit, so a reload discards unposted changes.
    lock_.reset();
    before_.reset();
    edit_ = -1;
    rows_.clear();
    // Values are read by field name in fields_ order, and storedKey comes from the key just read,
    // so every reread row counts as stored.
    const bool read = db_.forEachRow(QStringLiteral("SELECT * FROM MWST ORDER BY MwSt_Satz"), [&](const QSqlQuery& q) {
        const QSqlRecord r = q.record();
        Row row;
        for (const FieldDef& f : fields_)
            row.values.append(r.value(f.name));
        row.storedKey = row.values.value(keyField_).toInt();
        rows_.append(row);
    });
    // Half a table is never shown as the whole one.
    if (!read)
        rows_.clear();
}

int VatKeyEditor::rowOfKey(int number) const
{
    // Null keys are skipped because toInt would read them as 0; the first match wins.
    for (int i = 0; i < rows_.size(); ++i)
        if (!rows_[i].values.value(keyField_).isNull() && rows_[i].values.value(keyField_).toInt() == number)
            return i;
    return -1;
}

int VatKeyEditor::insertRow(int at)
{
    // Posting first keeps a single row in edit; a refused post leaves the table as it was and
    // returns -1.
    if (edit_ >= 0 && !post())
        return -1;
    Row row;
    for (int i = 0; i < fields_.size(); ++i)
        row.values.append(QVariant());
    // Only a proposal: post checks the key again under the write lock and refuses it when another
    // record already holds it.
    row.values[keyField_] = nextVatKeyNumber(db_);
    if (at < 0 || at > rows_.size())
        at = int(rows_.size());
    rows_.insert(at, row);
    edit_ = at;
    // An empty before_ marks the row as new, so cancel removes it instead of restoring it. No
    // record lock is taken for it.
    before_.reset();
    return at;
}

bool VatKeyEditor::setValue(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= rows_.size() || field < 0 || field >= fields_.size())
        return false;
    QVariant stored;
    // Empty input is stored as null without conversion. Other input must convert to the field's
    // type, and a null conversion result is refused with a message.
    if (!isEmpty(value)) {
        stored = convertForField(value, fields_[field]);
        if (stored.isNull()) {
            ui_.error(QStringLiteral("'%1' ist kein gültiger Wert für %2.").arg(value.toString(), fields_[field].name));
            return false;
        }
    }
    if (edit_ != row) {
        // Posting the other row may move rows: find this one again by its key.
        const std::optional<int> key = rows_[row].storedKey;
        if (edit_ >= 0) {
            if (!post())
                return false;
            row = key ? rowOfKey(*key) : -1;
            if (row < 0)
                return false;
        }
        // The lock is keyed by table name and stored key number and is held until post, cancel or
        // reload releases it.
        auto lock = lockRecord(locks_, db_.dir(), kTable, QString::number(*rows_[row].storedKey));
        if (!lock) {
            ui_.error(kLockedByOther);
            return false;
        }
        lock_.reset();
        lock_.emplace(std::move(*lock));
        // The snapshot is taken before the first change, so cancel restores the row as it was
        // stored.
        before_ = rows_[row];
        edit_ = row;
    }
    rows_[row].values[field] = stored;
    return true;
}

std::optional<int> VatKeyEditor::post()
{
    // With no row in edit there is nothing to write; -1 means "no row" and is not a refusal.
    if (edit_ < 0)
        return -1;
    Row& row = rows_[edit_];
    QString problem;
    {
        // The number, the check for a taken key and the write in one unit of
        // work, under the write lock: no other workstation takes the key between them.
        UnitOfWork work(db_.dir());
        if (!work.isActive())
            problem = QStringLiteral("Der Steuersatz konnte nicht gespeichert werden: ") + work.error();
        else {
            if (isEmpty(row.values[keyField_]))
                row.values[keyField_] = nextVatKeyNumber(work.db());
            // Example: a row with MwSt empty and NMwSt 19 is written with MwSt 19.
            if (rateField_ >= 0 && newRateField_ >= 0 && isEmpty(row.values[rateField_]))
                row.values[rateField_] = row.values[newRateField_];
            const int key = row.values[keyField_].toInt();
            // Only a new or changed key is checked; a stored row that keeps its key would
            // otherwise find itself and be refused.
            if ((!row.storedKey || *row.storedKey != key) && readVatKey(work.db(), key))
                problem = kKeyViolation;
            else if (!write(work.db(), row) || !work.commit())
                problem = QStringLiteral("Der Steuersatz konnte nicht gespeichert werden: ") + work.error();
        }
    }
    // On refusal the row stays in edit with its values, including a key number just drawn.
    if (!problem.isEmpty()) {
        ui_.error(problem);
        return std::nullopt;
    }
    // The key is read before reload replaces rows_, which the row reference points into; the
    // answer is the row's new position in key order.
    const int key = row.values[keyField_].toInt();
    reload();
    return rowOfKey(key);
}

bool VatKeyEditor::write(Database& db, Row& row)
{
    QStringList names, marks;
    QVariantList binds;
    // Every field is written in fields_ order with one "?" each, so the binds stay in step with
    // the names.
    for (int i = 0; i < fields_.size(); ++i) {
        names.append(quoteName(fields_[i].name));
        marks.append(QStringLiteral("?"));
        binds.append(row.values[i]);
    }
    // A row without storedKey is inserted. A stored row is updated by its old key, so a changed
    // key number renames the record in place.
    if (!row.storedKey)
        return db.exec(QStringLiteral("INSERT INTO MWST (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                            + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        binds);
    QStringList sets;
    for (const QString& n : names)
        sets.append(n + QStringLiteral("=?"));
    binds.append(*row.storedKey);
    return db.exec(QStringLiteral("UPDATE MWST SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE MwSt_Satz=?"),
                    binds);
}

void VatKeyEditor::cancel()
{
    if (edit_ < 0)
        return;
    if (before_)
        rows_[edit_] = *before_;
    else
        rows_.removeAt(edit_);
    before_.reset();
    lock_.reset();
    edit_ = -1;
}

bool VatKeyEditor::removeRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return false;
    // A new row in edit is only dropped. A stored row in edit first loses its unposted changes and
    // is then deleted by its stored key.
    if (row == edit_) {
        const bool isNew = !before_;
        cancel();
        if (isNew)
            return true;
    }
    // The key is read before another row is posted, because posting rereads the table and may move
    // rows.
    const int key = *rows_[row].storedKey;
    if (edit_ >= 0 && !post())
        return false;
    // deleteVatKey refuses a used key and shows its message; the table is then not reread.
    if (!deleteVatKey(db_, key, ui_))
        return false;
    reload();
    return true;
}

std::optional<int> VatKeyEditor::close()
{
    // A row that cannot be posted keeps the editor open on that row.
    if (edit_ >= 0 && !post())
        return edit_;
    const std::optional<int> failing = closeVatKeys(db_, ui_);
    reload();
    // After a failed check the table is reread and the failing key's row is returned, or -1 when
    // no row has that key.
    if (failing)
        return rowOfKey(*failing);
    return std::nullopt;
}

} // namespace kx
