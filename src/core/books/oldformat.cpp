/*
 * Converts an old-format year directory inside one database transaction. It marks the dialog
 * postings of BUCHUNG with Art 1 and a sort key, copies the records of STAPEL into BUCHUNG with
 * Art 0, resets the open items in OP, drops STAPEL, and marks the MACRO templates with Art 0. Any
 * Paradox STAPEL files are then moved away, and the transaction is committed last. The helpers
 * report every error by throwing Failure through fail(). convertOldFormat catches it in one place
 * to bring the moved files back and show the message. Progress gets a headline for each step and a
 * step count for each record.
 */
#include "oldformat.h"
#include "common/numbers.h"
#include "store/storedlayout.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "legacy/paradoxtable.h"
#include "store/recordsource.h"
#include "store/tableops.h"
#include "store/valueconvert.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace kx {

namespace {

const QString kBatch = QStringLiteral("STAPEL");
const QString kPostings = QStringLiteral("BUCHUNG");
const QStringList kAmounts = {QStringLiteral("Brutto"), QStringLiteral("Netto"), QStringLiteral("USTBetrag")};

// Old document numbers sort by their last ten characters, padded with zeros.
QString oldSortKey(const QVariant& documentNumber)
{
    // Eleven zeros are put in front and the last ten characters are kept: "123" gives
    // "0000000123", a null number gives "0000000000", and a number longer than ten characters
    // loses its leading characters.
    const QString padded = QStringLiteral("00000000000") + (documentNumber.isNull() ? QString() : documentNumber.toString());
    return padded.right(10);
}

// An exception type of its own, so the catch in convertOldFormat handles only errors raised
// through fail().
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString& why)
{
    throw Failure(why.toStdString());
}

qint64 count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(table)).toLongLong();
}

// A statement that cannot be prepared throws with the driver's text, so callers always receive a
// prepared query.
QSqlQuery prepare(Database& db, const QString& statement)
{
    QSqlQuery q(db.sql());
    if (!q.prepare(statement))
        fail(q.lastError().text());
    return q;
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        fail(q.lastError().text());
}

// Sets BuchungsnummerSort and Art of every record of TABLE.
void markPostings(Database& db, const QString& table, int art, Progress& progress)
{
    // The count only feeds the progress display; n runs from 1 to total as the rows are read.
    const qint64 total = count(db, table);
    QSqlQuery write = prepare(db, QStringLiteral("UPDATE ") + quoteName(table)
                                      + QStringLiteral(" SET BuchungsnummerSort = ?, Art = ? WHERE rowid = ?"));
    qint64 n = 0;
    // Each row is found again by its rowid for the update, which runs through the separate
    // prepared query while the SELECT is being read.
    if (!db.forEachRow(QStringLiteral("SELECT rowid, \"Buchungsnummer\" FROM ") + quoteName(table),
                       [&](const QSqlQuery& read) {
                           progress.setStep(++n, total);
                           write.bindValue(0, oldSortKey(read.value(1)));
                           write.bindValue(1, art);
                           write.bindValue(2, read.value(0));
                           run(write);
                       }))
        fail(db.lastError());
}

void appendBatch(Database& db, RecordSource& batch, Progress& progress)
{
    // BUCHUNG's definition supplies the target type each batch value is converted to.
    const auto postings = readTableDef(db, kPostings);
    if (!postings)
        fail(QStringLiteral("Tabelle fehlt: ") + kPostings);
    const TableDef& from = batch.structure();
    QList<QPair<int, FieldDef>> columns;
    QStringList names, marks;
    // Every field but the first (the batch's own number) by name; BUCHUNG numbers the postings itself.
    for (int i = 1; i < from.fields.size(); ++i) {
        // Fields that BUCHUNG lacks, its auto-number field, and BuchungsnummerSort and Art are
        // left out; the last two are bound separately after all mapped columns. Each kept pair
        // holds the source index and the target field, so bind positions follow the order of
        // names.
        const FieldDef* to = postings->field(from.fields[i].name);
        if (!to || to->type == FieldType::AutoNumber
            || to->name.compare(QLatin1String("BuchungsnummerSort"), Qt::CaseInsensitive) == 0
            || to->name.compare(QLatin1String("Art"), Qt::CaseInsensitive) == 0)
            continue;
        columns.append({i, *to});
        names.append(quoteName(to->name));
        marks.append(QStringLiteral("?"));
    }
    // The whole field list is searched, including the first field, and the last match wins; with
    // no Buchungsnummer field, every copied posting gets the sort key "0000000000".
    int number = -1;
    for (int i = 0; i < from.fields.size(); ++i)
        if (from.fields[i].name.compare(QLatin1String("Buchungsnummer"), Qt::CaseInsensitive) == 0)
            number = i;
    names << QStringLiteral("BuchungsnummerSort") << QStringLiteral("Art");
    marks << QStringLiteral("?") << QStringLiteral("?");
    QSqlQuery insert = prepare(db, QStringLiteral("INSERT INTO ") + quoteName(postings->name) + QStringLiteral(" (")
                                       + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                                       + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    QVariantList values;
    const qint64 total = batch.count();
    qint64 n = 0;
    while (batch.next(values)) {
        progress.setStep(++n, total);
        int pos = 0;
        for (const auto& c : columns) {
            QVariant v = convertForField(values[c.first], c.second);
            // Brutto, Netto and USTBetrag are rounded to two places after conversion; a null
            // amount stays null.
            if (!v.isNull() && kAmounts.contains(c.second.name, Qt::CaseInsensitive))
                v = roundAmount(2, v.toDouble());
            insert.bindValue(pos++, v);
        }
        insert.bindValue(pos++, oldSortKey(number >= 0 ? values[number] : QVariant()));
        insert.bindValue(pos++, 0);
        run(insert);
    }
    // next() returns false both at the end and on a read error, so error() is checked before the
    // source is finished.
    if (!batch.error().isEmpty())
        fail(batch.error());
    batch.finish();
}

void convertOpenItems(Database& db, Progress& progress)
{
    const qint64 total = count(db, QStringLiteral("OP"));
    // Each open item loses its batch and dialog links, gets Offen from its Betrag, has Bezahlt and
    // Abgeschlossen set to 0, and Termin3 takes the value of Termin2.
    QSqlQuery write = prepare(db, QStringLiteral("UPDATE OP SET Stapelnummer = NULL, Dialognummer = NULL, Offen = ?, "
                                                 "Bezahlt = 0, Termin3 = Termin2, Abgeschlossen = 0 WHERE rowid = ?"));
    qint64 n = 0;
    if (!db.forEachRow(QStringLiteral("SELECT rowid, Betrag FROM OP"), [&](const QSqlQuery& read) {
            progress.setStep(++n, total);
            // A null Betrag leaves Offen null; any other amount is rounded to two places.
            write.bindValue(0, read.value(1).isNull() ? QVariant() : QVariant(roundAmount(2, read.value(1).toDouble())));
            write.bindValue(1, read.value(0));
            run(write);
        }))
        fail(db.lastError());
}

} // namespace

bool holdsOldBatchTable(const QString& yearDir)
{
    return tableExists({yearDir, kBatch});
}

bool convertOldFormat(const QString& yearDir, UserQuestions& ui, Progress& progress)
{
    Database db(yearDir, Database::Mode::ExistingOnly);
    // The Paradox file is looked up before the conversion because it is moved only at the very
    // end.
    const QString paradoxBatch = findParadoxTable(yearDir, kBatch);
    QString error;
    std::unique_ptr<RecordSource> batch;
    // The batch is read only when the database opened and STAPEL exists; without STAPEL the other
    // steps still run, and a failed open becomes the error thrown at the start of the try.
    if (db.isOpen() && holdsOldBatchTable(yearDir))
        batch = openRecordSource(db, {yearDir, kBatch}, &error);
    else if (!db.isOpen())
        error = db.lastError();
    QString archive; // where the old batch file went, until the commit stands
    try {
        if (!error.isEmpty())
            fail(error);
        // Every step below runs inside this transaction, and a throw leaves the scope before
        // commit is reached.
        Transaction tx(db);
        if (!tx.isActive())
            fail(db.lastError());
        progress.setHeadline(QStringLiteral("Dialogbuchung konvertieren"));
        markPostings(db, kPostings, 1, progress);
        if (batch) {
            progress.setHeadline(QStringLiteral("Stapelbuchung konvertieren"));
            appendBatch(db, *batch, progress);
        }
        progress.setHeadline(QStringLiteral("OPs konvertieren"));
        convertOpenItems(db, progress);
        progress.setHeadline(QStringLiteral("Stapel löschen"));
        // The record source is released first, so nothing is still reading STAPEL when the table
        // is dropped.
        batch.reset();
        // The stored spelling of STAPEL is empty when no such table exists, and only then is DROP
        // skipped.
        const QString batchTable = db.actualTableName(kBatch);
        if (!batchTable.isEmpty() && !db.exec(QStringLiteral("DROP TABLE ") + quoteName(batchTable)))
            fail(db.lastError());
        progress.setHeadline(QStringLiteral("Macrobuchungen konvertieren"));
        // Booking templates get Art 0, like the copied batch postings.
        markPostings(db, QStringLiteral("MACRO"), 0, progress);
        // The old batch file goes before the commit and comes back if the
        // commit fails, so its postings are never taken over twice.
        if (!paradoxBatch.isEmpty()) {
            // archive receives the folder the files were moved to, so the catch below knows where
            // to take them back from.
            if (!moveParadoxFiles(yearDir, kBatch, &error, &archive))
                fail(error);
        }
        if (!tx.commit())
            fail(db.lastError());
        progress.setHeadline(QStringLiteral("fertig"));
        return true;
    } catch (const Failure& f) {
        // Only files whose base name is STAPEL, in any letter case, are moved back into the year
        // directory.
        if (!archive.isEmpty()) {
            for (const QFileInfo& file : QDir(archive).entryInfoList(QDir::Files))
                if (file.completeBaseName().compare(kBatch, Qt::CaseInsensitive) == 0)
                    QFile::rename(file.filePath(), QDir(yearDir).filePath(file.fileName()));
        }
        // Every failure, including a database that would not open, ends here with the cause
        // appended and a false result.
        ui.error(QStringLiteral("ACHTUNG: Fehler bei der Versionsumstellung :\n") + QString::fromStdString(f.what()));
        return false;
    }
}

} // namespace kx
