#pragma once
#include "store/recordlocks.h"
#include "common/tablelayout.h"

#include <QList>
#include <QVariant>
#include <optional>

namespace kx {

class Database;
class UserQuestions;

// The key editor's table: every MWST row in key order with one row at a time
// in edit (a changed or a new row), written when it is posted. The rules of
// the editor live here: a new row's key number, the defaults before posting,
// the refusal to delete a used key and the checks on closing.
class VatKeyEditor {
public:
    VatKeyEditor(Database& yearDb, RecordLocks& locks, UserQuestions& ui);

    // The table's fields in their stored order.
    const QList<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;
    int rowCount() const { return int(rows_.size()); }
    QVariant value(int row, int field) const;
    // The row in edit, -1 when none.
    int editRow() const { return edit_; }

    // A new row at position at (end when out of range), key number = next
    // key number; the row in edit is posted first. The new row's index, or
    // -1 when the row in edit could not be posted.
    int insertRow(int at);
    // Takes typed text or a value into the field; the row goes into edit
    // (the record is locked) after any other row in edit was posted. False
    // when the value does not fit the field or the record is held elsewhere.
    bool setValue(int row, int field, const QVariant& value);
    // Writes the row in edit: an empty key number gets the next one, an
    // empty MwSt takes NMwSt. Returns the row's index in key order afterwards
    // (the index of no row in edit: -1 without one), nullopt when refused.
    std::optional<int> post();
    // Drops the changes of the row in edit (a new row disappears).
    void cancel();
    // Deletes the row's key unless it is used; a new row is only dropped.
    bool removeRow(int row);
    // Posts, then runs the close checks and renumbers CB_Index. nullopt when
    // the editor may close, else the row it stays on.
    std::optional<int> close();
    // Rereads the table; changes of the row in edit are dropped.
    void reload();

private:
    struct Row {
        QVariantList values;
        std::optional<int> storedKey; // MwSt_Satz in the table; none for a new row
    };
    bool write(Database& db, Row& row);
    int rowOfKey(int number) const;

    Database& db_;
    RecordLocks& locks_;
    UserQuestions& ui_;
    QList<FieldDef> fields_;
    QList<Row> rows_;
    int edit_ = -1;
    std::optional<Row> before_; // the row in edit as it was
    std::optional<RecordLock> lock_;
    int keyField_ = 0, rateField_ = -1, newRateField_ = -1;
};

} // namespace kx
