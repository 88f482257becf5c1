/*
 * Merges the records of one table into another by key. mergeTable reads the target's layout, opens
 * a record source for the source and locates the key fields on both sides. It builds a hash from
 * each target key, as text, to its rowid. It then prepares one UPDATE by rowid and one INSERT,
 * walks the source records, updates matched rows and inserts the rest. A write refused for a key
 * violation is retried with a numeric first field raised by one. All writes share one transaction
 * committed at the end, and the outcome counts inserted, updated and refused records.
 */
#include "tablemerge.h"
#include "common/progress.h"
#include "storedlayout.h"
#include "database.h"
#include "recordsource.h"
#include "common/tablelayout.h"
#include "sqlerrors.h"
#include "valueconvert.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace kx {

namespace {

// Names are compared ignoring case; the result is -1 when no field matches.
int fieldIndex(const TableDef& def, const QString& name)
{
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A key value as text, so that 7 and 7.0 or a number and its text match.
QString keyText(const QVariant& v)
{
    // A null key part becomes empty text, so a null key and an empty text key match.
    if (v.isNull())
        return {};
    // Doubles are printed with up to 15 significant digits, so 7.0 becomes "7", the same as the
    // integer 7 and the text "7".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString keyOf(const QVariantList& values, const QList<int>& positions)
{
    QStringList parts;
    for (int p : positions)
        parts.append(keyText(values[p]));
    // The unit separator character 0x1f joins the parts, so ("a","bc") and ("ab","c") give
    // different keys, provided no value contains it.
    return parts.join(QChar(0x1f));
}

bool isExcluded(const QString& excluded, const QString& field)
{
    // A name matches only with a semicolon on each side, case ignored. The list must therefore
    // begin and end with ';': "Belegnummer;Text" finds neither name.
    return excluded.contains(QLatin1Char(';') + field + QLatin1Char(';'), Qt::CaseInsensitive);
}

} // namespace

MergeOutcome mergeTable(const TableRef& source, const TableRef& target, const QStringList& keyFields,
                        const QString& excluded, Progress& progress)
{
    MergeOutcome out;
    progress.setHeadline(QStringLiteral("Datenbankinhalt abgleichen ...."));
    progress.setAction(QStringLiteral("Tabelle abgleichen"));
    Database db(target.dir, Database::Mode::ExistingOnly);
    // The merge goes on only when the target database already exists and holds the target table.
    const auto targetDef = db.isOpen() ? readTableDef(db, target.name) : std::nullopt;
    if (!targetDef) {
        out.error = QStringLiteral("Tabelle fehlt: ") + target.displayPath();
        return out;
    }
    std::unique_ptr<RecordSource> src = openRecordSource(db, source, &out.error);
    if (!src)
        return out;
    const TableDef& sourceDef = src->structure();

    QList<int> sourceKeys, targetKeys;
    // Every key field must exist in both layouts; the first one missing ends the merge before
    // anything is written.
    for (const QString& k : keyFields) {
        sourceKeys.append(fieldIndex(sourceDef, k));
        targetKeys.append(fieldIndex(*targetDef, k));
        if (sourceKeys.last() < 0 || targetKeys.last() < 0) {
            out.error = QStringLiteral("Schlüsselfeld fehlt: ") + k;
            return out;
        }
    }
    // Fields copied: present in both, no auto number on either side, not excluded.
    QList<QPair<int, FieldDef>> copied;
    for (int i = 0; i < sourceDef.fields.size(); ++i) {
        const FieldDef& f = sourceDef.fields[i];
        const FieldDef* to = targetDef->field(f.name);
        if (!to || f.type == FieldType::AutoNumber || to->type == FieldType::AutoNumber || isExcluded(excluded, to->name))
            continue;
        copied.append({i, *to});
    }
    // firstCopied is the position within the copied fields of the target's first field, or -1 when
    // the merge does not write that field. The retry below raises the value at this position.
    const FieldDef& first = targetDef->fields.first();
    const bool firstIsNumber = first.type == FieldType::Integer || first.type == FieldType::Real;
    int firstCopied = -1;
    for (int i = 0; i < copied.size(); ++i)
        if (copied[i].second.name == first.name)
            firstCopied = i;
    const FieldDef* autoField = targetDef->autoNumberField();
    // When the source's own first field is an auto number, its values may be kept as the new
    // records' numbers.
    const bool keepNumbers = autoField && sourceDef.fields.first().type == FieldType::AutoNumber;

    Transaction tx(db);
    if (!tx.isActive()) {
        out.error = db.lastError();
        return out;
    }
    // Where each key value lies in TARGET now.
    QHash<QString, qlonglong> rows;
    {
        QStringList cols;
        for (int p : targetKeys)
            cols.append(quoteName(targetDef->fields[p].name));
        QList<int> positions;
        for (int i = 0; i < targetKeys.size(); ++i)
            positions.append(i + 1);
        const bool read = db.forEachRow(QStringLiteral("SELECT rowid, ") + cols.join(QLatin1Char(','))
                                            + QStringLiteral(" FROM ") + quoteName(targetDef->name)
                                            + QStringLiteral(" ORDER BY rowid"),
                                        [&](const QSqlQuery& q) {
                                            QVariantList v;
                                            for (int i = 0; i <= targetKeys.size(); ++i)
                                                v.append(q.value(i));
                                            const QString key = keyOf(v, positions);
                                            if (!rows.contains(key))
                                                rows.insert(key, v.first().toLongLong());
                                        });
        if (!read) {
            out.error = db.lastError();
            return out;
        }
    }
    // lastNumber starts at the auto field's current maximum, which is 0 for an empty table because
    // NULL converts to 0.
    qlonglong lastNumber = autoField ? db.scalar(QStringLiteral("SELECT MAX(") + quoteName(autoField->name)
                                                 + QStringLiteral(") FROM ") + quoteName(targetDef->name))
                                           .toLongLong()
                                     : 0;
    // This bounds the retries of one record. Example: 10 distinct target keys and 5 source records
    // allow 16 attempts, each raising the first field by one.
    const qlonglong maxTries = qlonglong(rows.size()) + src->count() + 1;

    QStringList sets, names, marks;
    for (const auto& c : copied) {
        sets.append(quoteName(c.second.name) + QStringLiteral(" = ?"));
        names.append(quoteName(c.second.name));
        marks.append(QStringLiteral("?"));
    }
    // The auto field goes last in the INSERT, after the copied fields. The UPDATE never sets it.
    if (autoField) {
        names.append(quoteName(autoField->name));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery update(db.sql()), insert(db.sql());
    // With no field to copy, no UPDATE is prepared and matched records are skipped without being
    // counted.
    const bool canUpdate = !sets.isEmpty();
    if ((canUpdate && !update.prepare(QStringLiteral("UPDATE ") + quoteName(targetDef->name) + QStringLiteral(" SET ")
                                      + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid = ?")))
        || !insert.prepare(QStringLiteral("INSERT INTO ") + quoteName(targetDef->name) + QStringLiteral(" (")
                           + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(','))
                           + QLatin1Char(')'))) {
        // Either prepare may have failed, so both error texts are joined.
        out.error = update.lastError().text() + insert.lastError().text();
        return out;
    }

    const qint64 total = src->count();
    QVariantList values;
    qint64 n = 0;
    while (src->next(values)) {
        progress.setStep(++n, total);
        QVariantList row;
        for (const auto& c : copied)
            row.append(convertForField(values[c.first], c.second));
        const QString key = keyOf(values, sourceKeys);
        const auto found = rows.constFind(key);
        const bool isNew = found == rows.constEnd();
        QVariant autoValue;
        // A new record keeps its source number only when that number is above lastNumber;
        // otherwise NULL is bound and the table numbers it. Example: with lastNumber 40, source
        // number 55 is kept and source number 12 gets NULL.
        if (isNew && autoField) {
            const qlonglong v = keepNumbers ? values.first().toLongLong() : 0;
            autoValue = v > lastNumber ? QVariant(v) : QVariant();
        }
        if (!isNew && !canUpdate)
            continue;
        bool written = false;
        // The values are bound again on each attempt because the first field may have been raised.
        // For an UPDATE, the rowid fills the placeholder after the copied fields.
        for (qlonglong attempt = 0; attempt < maxTries && !written; ++attempt) {
            QSqlQuery& q = isNew ? insert : update;
            int pos = 0;
            for (const QVariant& v : row)
                q.bindValue(pos++, v);
            if (!isNew)
                q.bindValue(pos, found.value());
            else if (autoField)
                q.bindValue(pos, autoValue);
            if (q.exec()) {
                written = true;
                break;
            }
            // Any error other than a record refusal ends the merge without a commit.
            if (!isRecordRefusal(q.lastError())) {
                out.error = q.lastError().text();
                return out;
            }
            // A key violation: a numeric first field moves up by one and the
            // write is tried again (a first field the merge does not write
            // would not change, so there is nothing to try).
            if (!firstIsNumber || firstCopied < 0)
                break;
            // Example: an integer first field of 100 that collides is tried as 101, then 102, and
            // so on; a real one is raised by 1.0. The raised value stays in the row.
            const QVariant& was = row[firstCopied];
            row[firstCopied] = first.type == FieldType::Integer ? QVariant(was.toLongLong() + 1) : QVariant(was.toDouble() + 1);
        }
        // A record still unwritten after all attempts, or refused with no field to raise, is
        // counted as refused and the merge goes on.
        if (!written) {
            ++out.refused;
            continue;
        }
        // The new key goes into the hash, so a later source record with the same key updates this
        // row instead of inserting another.
        if (isNew) {
            const qlonglong rowid = insert.lastInsertId().toLongLong();
            rows.insert(key, rowid);
            if (autoField)
                lastNumber = std::max(lastNumber, rowid);
            ++out.inserted;
        } else {
            ++out.updated;
        }
    }
    // A read error of the source ends the merge after the loop, before the commit, so none of its
    // writes are committed.
    if (!src->error().isEmpty()) {
        out.error = src->error();
        return out;
    }
    src->finish();
    update.finish();
    insert.finish();
    if (!tx.commit()) {
        out.error = db.lastError();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace kx
