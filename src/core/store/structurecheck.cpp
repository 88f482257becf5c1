/*
 * Brings a data directory's tables to the structure of a template directory, and keeps a version
 * marker file that says when this is done. quickCheck skips the work while the data marker's
 * version is at least the template's and no old Paradox template tables remain. Otherwise it, like
 * fullCheck, takes a cross-process lock file, and convertTable rebuilds each table through a NEW_
 * work table. Only when every table converts are empty tables filled from the templates, null
 * account amounts set to 0 and the template's marker copied last. fullCheck also compares indexes,
 * repairs once, and reports tables lacking template records.
 */
#include "structurecheck.h"
#include "common/progress.h"
#include "storedlayout.h"
#include "common/userquestions.h"
#include "database.h"
#include "legacy/paradoxtable.h"
#include "common/tablelayout.h"
#include "tableops.h"
#include "tablerepair.h"
#include "versionmarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <optional>

namespace kx {

namespace {

// A table T is rebuilt as NEW_T and then put in T's place.
const QString kWorkPrefix = QStringLiteral("NEW_");
const QString kWaitCaption = QStringLiteral("bitte warten ....");

// The accounts and their running and period balances, which the charts
// deliver as 0 and every balance sum adds up.
const QString kAccounts = QStringLiteral("KONTEN");
// Only those of these fields that the accounts table actually has are zeroed.
const QStringList kAccountAmounts = {QStringLiteral("Soll"),    QStringLiteral("Haben"),   QStringLiteral("Saldo"),
                                     QStringLiteral("ASaldo"),  QStringLiteral("B_Soll"),  QStringLiteral("B_Haben"),
                                     QStringLiteral("B_Saldo"), QStringLiteral("B_VSaldo"), QStringLiteral("Anfangsbestand")};

QString markerPath(const QString& dir)
{
    return QDir(dir).filePath(kVersionMarkerFile);
}

QString tableError(const QString& table)
{
    return QStringLiteral("Es ist ein Fehler bei Datenbank: ") + table + QStringLiteral(" aufgetreten!");
}

struct Templates {
    QList<TableDef> tables;
    bool readable = false;
};

// readable means the template database opened; a table whose layout cannot be read is simply left
// out and does not make it false.
Templates readTemplates(const QString& templateDir)
{
    Templates out;
    Database db(templateDir, Database::Mode::ReadOnly);
    if (!db.isOpen())
        return out;
    for (const QString& name : db.tables())
        if (auto def = readTableDef(db, name))
            out.tables.append(*def);
    out.readable = true;
    return out;
}

// An old data set still holds Paradox files of template tables: they are
// converted whatever its marker says, since that marker speaks of them.
bool holdsOldTables(const QString& dataDir, const QString& templateDir)
{
    // Files are matched against template table names without regard to case, so Paradox files of
    // tables the templates do not know force no conversion.
    const QStringList old = listParadoxTables(dataDir);
    if (old.isEmpty())
        return false;
    const Templates t = readTemplates(templateDir);
    for (const TableDef& def : t.tables)
        if (old.contains(def.name, Qt::CaseInsensitive))
            return true;
    return false;
}

enum class TableStep { Unchanged, Converted, Failed };

// Brings one table to its template's structure through the work table NEW_T.
TableStep convertTable(const QString& dataDir, const TableDef& tmpl, bool compare, UserQuestions& ui, Progress& progress)
{
    const QString& name = tmpl.name;
    const TableRef table{dataDir, name};
    const TableRef work{dataDir, kWorkPrefix + name};
    // Only a table already in the database can stay unchanged. A Paradox or missing table is
    // always rebuilt, and with compare false every table is.
    if (compare && locateTable(table) == TableLocation::Database) {
        const auto live = tableStructure(table);
        if (live && compareStructure(tmpl, *live)) {
            if (tableExists(work)) // left behind by an interrupted run
                deleteTable(work, ui);
            return TableStep::Unchanged;
        }
    }
    progress.setCaption(name);
    // The work table gets its plain indexes once it is filled and in place;
    // unique ones are there from the start so they refuse duplicate records.
    TableDef bare = tmpl, later = tmpl;
    bare.indexes.clear();
    later.indexes.clear();
    // Example: with a unique index on the key and a plain one on a name field, bare gets the
    // unique one and later gets the plain one.
    for (const IndexDef& ix : tmpl.indexes)
        (ix.unique ? bare : later).indexes.append(ix);
    if (!createTableFromDef(bare, work)) {
        ui.error(QStringLiteral("Datenbank: ") + name + QStringLiteral(" konnte nicht erstellt werden!"));
        return TableStep::Failed;
    }
    // A missing table is first created empty from the template, so the copy below has a source and
    // simply copies nothing.
    if (!tableExists(table) && !createTableFromDef(tmpl, table)) {
        ui.error(tableError(name));
        deleteTable(work, ui);
        return TableStep::Failed;
    }
    // The location is taken after that creation, so a table just created counts as a database
    // table.
    const TableLocation location = locateTable(table);
    CopyOutcome copied = copyRecords(table, work, progress);
    // A table that cannot be read through is repaired once and read again.
    if (!copied.ok && location == TableLocation::Database && repairTable(table, ui, progress))
        copied = copyRecords(table, work, progress);
    if (!copied.ok) {
        if (location == TableLocation::Paradox)
            ui.error(QStringLiteral("Die alte Paradox-Tabelle ") + findParadoxTable(dataDir, name)
                     + QStringLiteral(" kann nicht gelesen werden:\n") + copied.error);
        ui.error(QStringLiteral("Datenbank: ") + name + QStringLiteral(" konnte nicht konvertiert werden!"));
        deleteTable(work, ui);
        return TableStep::Failed;
    }
    QString error;
    // The plain indexes are made only after the filled work table is in place, on the table
    // itself. On failure the work table is deleted only where it still exists.
    if (!replaceTable(table, work.name, ui, &error) || !createIndexes(later, table, &error)) {
        ui.error(tableError(name));
        if (tableExists(work))
            deleteTable(work, ui);
        return TableStep::Failed;
    }
    return TableStep::Converted;
}

bool copyMarker(const QString& templateDir, const QString& dataDir)
{
    // QFile::copy does not overwrite an existing file, so the old marker is removed first.
    QFile::remove(markerPath(dataDir));
    return QFile::copy(markerPath(templateDir), markerPath(dataDir));
}

void reportFailure(UserQuestions& ui)
{
    ui.error(QStringLiteral("WICHTIG es ist ein Fehler bei der Datenkonvertierung aufgetreten!"));
}

void announceReinstall(UserQuestions& ui)
{
    ui.error(QStringLiteral("WICHTIG: Bitte installieren Sie das Programm nochmals!\n"
                            "Damit die neue Version komplett übernommen werden kann!"));
}

// A file that cannot be opened is reported by name; converting or repairing
// it would only build on what could not be read.
bool readable(const QString& dataDir, UserQuestions& ui)
{
    // Without a database file there is nothing to open, and the check goes on.
    if (!hasDatabase(dataDir))
        return true;
    const Database db(dataDir, Database::Mode::ReadOnly);
    if (db.isOpen())
        return true;
    ui.error(db.lastError());
    return false;
}

} // namespace

// Fields must match in order, by name without regard to case, and by type and size; the required
// flag is not compared. Key fields must match in order. With equal index counts, each index of a
// must equal one of b's.
bool compareStructure(const TableDef& a, const TableDef& b)
{
    if (a.fields.size() != b.fields.size() || a.indexes.size() != b.indexes.size())
        return false;
    for (int i = 0; i < a.fields.size(); ++i) {
        const FieldDef& x = a.fields[i];
        const FieldDef& y = b.fields[i];
        if (x.name.compare(y.name, Qt::CaseInsensitive) != 0 || x.type != y.type || x.size != y.size)
            return false;
    }
    if (a.primaryKey.size() != b.primaryKey.size())
        return false;
    for (int i = 0; i < a.primaryKey.size(); ++i)
        if (a.primaryKey[i].compare(b.primaryKey[i], Qt::CaseInsensitive) != 0)
            return false;
    for (const IndexDef& ix : a.indexes)
        if (std::none_of(b.indexes.begin(), b.indexes.end(), [&](const IndexDef& o) { return o == ix; }))
            return false;
    return true;
}

namespace {

// One structure check of a directory at a time, across processes: programs
// starting together on a new data root would otherwise convert the same
// tables at once, one dropping what the other just filled. The lock of a
// process that died is taken over; where no lock file can be made (a
// read-only directory) nothing is converted anyway.
class CheckLock {
public:
    explicit CheckLock(const QString& dataDir) : lock_(QDir(dataDir).filePath(QStringLiteral(".strukturpruefung.lck")))
    {
        // A stale time of 0 means the lock never counts as stale by its age alone.
        lock_.setStaleLockTime(0);
        QDir().mkpath(dataDir);
        // Waits up to ten minutes for another check to finish; busy() reads the outcome.
        lock_.tryLock(10 * 60 * 1000);
    }
    // Another workstation is still checking after the wait.
    bool busy() const { return lock_.error() == QLockFile::LockFailedError; }

private:
    QLockFile lock_;
};

CheckResult convertDirectory(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                             Progress& progress);

// What stops either check before it starts: no templates, an unreadable file.
std::optional<CheckResult> refusedBeforeChecking(const QString& dataDir, const QString& templateDir, UserQuestions& ui)
{
    // Without the template's marker the templates count as missing, and the data directory is not
    // touched.
    if (!QFileInfo::exists(markerPath(templateDir))) {
        announceReinstall(ui);
        return CheckResult::TemplatesMissing;
    }
    if (!readable(dataDir, ui))
        return CheckResult::Failed;
    return std::nullopt;
}

CheckResult refuseBusy(const QString& dataDir, UserQuestions& ui)
{
    ui.error(QStringLiteral("Die Tabellen in ") + QDir::toNativeSeparators(dataDir)
             + QStringLiteral(" werden gerade an einem anderen Arbeitsplatz geprüft. Bitte versuchen Sie es gleich noch einmal."));
    return CheckResult::Failed;
}

} // namespace

CheckResult quickCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                       Progress& progress)
{
    if (const auto refused = refusedBeforeChecking(dataDir, templateDir, ui))
        return *refused;
    // Example: a data marker version of 5 against a template version of 6 is out of date. A
    // missing version reads as 0, so a template without one never forces a conversion while the
    // data marker exists.
    const auto upToDate = [&] {
        return QFileInfo::exists(markerPath(dataDir))
               && readStructureVersion(dataDir).value_or(0) >= readStructureVersion(templateDir).value_or(0)
               && !holdsOldTables(dataDir, templateDir);
    };
    // The common path takes no lock; only the account amounts are still set to 0.
    if (upToDate()) {
        zeroEmptyAmounts(dataDir);
        return CheckResult::UpToDate;
    }
    const CheckLock lock(dataDir);
    if (lock.busy())
        return refuseBusy(dataDir, ui);
    // Another process may have converted the directory while this one waited.
    if (upToDate()) {
        zeroEmptyAmounts(dataDir);
        return CheckResult::UpToDate;
    }
    return convertDirectory(dataDir, templateDir, warn, ui, progress);
}

namespace {

// The conversion itself, under the check lock.
CheckResult convertDirectory(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                             Progress& progress)
{
    // Without a marker the tables are not compared, and every one is rebuilt.
    const bool hadMarker = QFileInfo::exists(markerPath(dataDir));
    const Templates templates = readTemplates(templateDir);
    QDir().mkpath(dataDir);
    if (warn)
        ui.information(QStringLiteral("WICHTIG: Die Datenbanken müssen konvertiert werden!\n"
                                      "Bitte veranlassen Sie alle Netzwerkteilnehmer das Programm zu\n"
                                      "verlassen bzw. nicht zu Starten bis die Konvertierung beendet ist!"));
    progress.setCaption(kWaitCaption);
    bool failed = !templates.readable;
    for (const TableDef& tmpl : templates.tables) {
        // The loop stops once the template's marker is gone, and copyMarker below then cannot copy
        // it.
        if (!QFileInfo::exists(markerPath(templateDir)))
            break;
        // The call comes before "|| failed", so one failed table does not keep the later ones from
        // converting.
        failed = convertTable(dataDir, tmpl, hadMarker, ui, progress) == TableStep::Failed || failed;
    }
    if (failed) {
        reportFailure(ui);
        return CheckResult::Failed;
    }
    // Reached only when every table converted; tables that are still empty get the template's
    // records.
    fillRecords(dataDir, templateDir, ui, progress);
    zeroEmptyAmounts(dataDir);
    // The marker last: whoever sees it finds the tables complete.
    if (!copyMarker(templateDir, dataDir)) {
        reportFailure(ui);
        return CheckResult::Failed;
    }
    return CheckResult::UpToDate;
}

} // namespace

CheckResult fullCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                      Progress& progress)
{
    if (const auto refused = refusedBeforeChecking(dataDir, templateDir, ui))
        return *refused;
    // The lock is taken at once, because a full check always goes through every table.
    const CheckLock lock(dataDir);
    if (lock.busy())
        return refuseBusy(dataDir, ui);
    const Templates templates = readTemplates(templateDir);
    if (warn)
        ui.information(QStringLiteral("WICHTIG: Die Datenbanken werden überprüft!\n"
                                      "Bitte veranlassen Sie alle Netzwerkteilnehmer das Programm zu\n"
                                      "verlassen bzw. nicht zu Starten bis die Prüfung beendet ist!"));
    progress.setCaption(kWaitCaption);
    bool failed = !templates.readable;
    // What a creation cut short leaves: tables missing, or empty where the template has records.
    const QStringList lacking = tablesLackingRecords(dataDir, templateDir);
    for (const QString& table : lacking)
        ui.error(lackingRecordsMessage(dataDir, table));
    // Missing records make the check fail, but the tables are still converted and checked.
    failed = failed || !lacking.isEmpty();
    for (const TableDef& tmpl : templates.tables) {
        if (!QFileInfo::exists(markerPath(templateDir)))
            break;
        // Compare is always on, so tables that already match their template are kept and only
        // their indexes are checked.
        if (convertTable(dataDir, tmpl, true, ui, progress) == TableStep::Failed) {
            failed = true;
            continue;
        }
        const TableRef templateTable{templateDir, tmpl.name};
        const TableRef table{dataDir, tmpl.name};
        // A table whose indexes check out is done. Otherwise it is repaired once and checked
        // again, and only that second failure counts.
        if (checkIndexes(templateTable, table, progress))
            continue;
        progress.setAction(QStringLiteral("Datenbank ") + tmpl.name + QStringLiteral(" wird repariert!"));
        repairTable(table, ui, progress);
        if (!checkIndexes(templateTable, table, progress)) {
            ui.error(tableError(tmpl.name));
            failed = true;
        }
    }
    // A failure here is reported as an error on the accounts table.
    if (!zeroEmptyAmounts(dataDir)) {
        ui.error(tableError(kAccounts));
        failed = true;
    }
    if (failed) {
        reportFailure(ui);
        return CheckResult::Failed;
    }
    return CheckResult::UpToDate;
}

QStringList tablesLackingRecords(const QString& dataDir, const QString& templateDir, const QStringList& only)
{
    QStringList out;
    const Templates templates = readTemplates(templateDir);
    for (const TableDef& tmpl : templates.tables) {
        if (!only.isEmpty() && !only.contains(tmpl.name, Qt::CaseInsensitive))
            continue;
        // A data count of 0 or below counts as lacking, while a template without records never
        // does. An empty only list checks every template table.
        if (countRecords({templateDir, tmpl.name}) > 0 && countRecords({dataDir, tmpl.name}) <= 0)
            out.append(tmpl.name);
    }
    return out;
}

QString lackingRecordsMessage(const QString& dataDir, const QString& table)
{
    return QStringLiteral("Die Tabelle ") + table + QStringLiteral(" in ") + QDir::toNativeSeparators(dataDir)
           + QStringLiteral(" fehlt oder ist leer, ihre Vorlage hat Datensätze.");
}

bool zeroEmptyAmounts(const QString& dataDir)
{
    if (!hasDatabase(dataDir))
        return true;
    Database db(dataDir, Database::Mode::ExistingOnly);
    const QString table = db.isOpen() ? db.actualTableName(kAccounts) : QString();
    // Having no accounts table is not a failure; the result then says only whether the database
    // opened.
    if (table.isEmpty())
        return db.isOpen();
    const auto def = readTableDef(db, table);
    if (!def)
        return false;
    QStringList sets, conditions;
    for (const QString& f : kAccountAmounts) {
        // Example: an accounts table with only Soll and Haben gets SET Soll = COALESCE(Soll, 0),
        // Haben = COALESCE(Haben, 0) WHERE Soll IS NULL OR Haben IS NULL, with the names quoted.
        if (!def->field(f))
            continue;
        sets.append(quoteName(f) + QStringLiteral(" = COALESCE(") + quoteName(f) + QStringLiteral(", 0)"));
        conditions.append(quoteName(f) + QStringLiteral(" IS NULL"));
    }
    if (sets.isEmpty())
        return true;
    // Read first: a data set without empty amounts is not written at all.
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
    const QVariant any = db.scalar(QStringLiteral("SELECT 1 FROM ") + quoteName(table) + where + QStringLiteral(" LIMIT 1"));
    // No row means there is nothing to zero, unless the query itself failed.
    if (!any.isValid())
        return !db.failed();
    // False when the transaction cannot begin, the update fails, or the commit fails.
    Transaction tx(db);
    return tx.isActive()
           && db.exec(QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                      + where)
           && tx.commit();
}

bool fillRecords(const QString& dataDir, const QString& templateDir, UserQuestions& ui, Progress& progress)
{
    bool ok = true;
    const Templates templates = readTemplates(templateDir);
    for (const TableDef& tmpl : templates.tables) {
        const TableRef table{dataDir, tmpl.name};
        const TableRef source{templateDir, tmpl.name};
        const qint64 have = countRecords(table);
        // A negative count is reported as an error on that table, and the other tables still go
        // on.
        if (have < 0) {
            ui.error(tableError(tmpl.name));
            ok = false;
            continue;
        }
        // Tables that already hold records are never touched, and a template without records gives
        // nothing to copy.
        if (have > 0 || countRecords(source) <= 0)
            continue;
        progress.setCaption(tmpl.name);
        const CopyOutcome copied = copyRecords(source, table, progress);
        if (!copied.ok) {
            ui.error(QStringLiteral("Datenbank: ") + tmpl.name + QStringLiteral(" konnte nicht eingerichtet werden!"));
            ok = false;
        }
    }
    return ok;
}

} // namespace kx
