/*
 * Lists and finds a company's fiscal years in its BU_JAHR table and creates new ones.
 * createFiscalYear first runs the year checks, then builds the year in a work directory through
 * DirectoryBuild, seeds it from P/start_jahr, copies the open year's master tables over it with
 * takeTablesOver, renames it into place, and only then inserts the BU_JAHR row under a write
 * transaction, finishing the build last. Other workstations creating the same year are detected at
 * three points: an existing target, a taken rename, and a row found under the write lock.
 */
#include "fiscalyears.h"

#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "companystate.h"
#include "creationchecks.h"
#include "store/database.h"
#include "store/fileops.h"
#include "store/directorybuild.h"
#include "store/recordlocks.h"
#include "store/storedlayout.h"
#include "store/tablebuilder.h"
#include "store/tableops.h"
#include "store/templateinstall.h"
#include "store/unitofwork.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

namespace kx {

namespace {

// Columns follow kSelectYears: year, directory, status, start, end.
FiscalYear readYear(const QSqlQuery& q)
{
    FiscalYear y;
    y.Buchungsjahr = q.value(0).toInt();
    y.Verzeichnis = q.value(1).toString().trimmed();
    y.Status = q.value(2).toInt();
    y.Jahr_Start = q.value(3).toDate();
    y.Jahr_Ende = q.value(4).toDate();
    return y;
}

// The schema name under which the open year's database is attached.
const QString kOpenYear = QStringLiteral("vorjahr");

// The tables of tablesTakenIntoNewYear() that the open year has replace the
// template's in the new year's database, in one transaction; every document
// number range starts again.
bool takeTablesOver(const QString& newYear, const QString& openYear, QString* problem)
{
    // The open year is attached read-only to the new year's database, so its tables are only read.
    UnitOfWork work(newYear, {{kOpenYear, openYear, AttachMode::ReadOnly}});
    if (!work.isActive()) {
        *problem = work.error();
        return false;
    }
    Database& db = work.db();
    QStringList failed;
    for (const QString& table : tablesTakenIntoNewYear()) {
        // A table the open year lacks stays as start_jahr gives it.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM ") + quoteName(kOpenYear)
                           + QStringLiteral(".sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                       {table})
                 .isValid()) {
            // When the lookup itself failed rather than finding nothing, the table is counted as
            // failed.
            if (db.failed())
                failed.append(table);
            continue;
        }
        // A table the template lacks is first created from the open year's layout under that
        // layout's name.
        if (!db.tableExists(table)) {
            Database source(openYear, Database::Mode::ReadOnly);
            const auto def = readTableDef(source, table);
            if (!def || !createTable(db, *def, def->name)) {
                failed.append(table);
                continue;
            }
        }
        // The new year's records of this table are replaced by the open year's.
        if (!replaceRecordsFromAttached(db, kOpenYear, table).ok)
            failed.append(table);
    }
    if (db.tableExists(QStringLiteral("Belegnr")) && !db.exec(QStringLiteral("UPDATE Belegnr SET Nummer = NULL")))
        failed.append(QStringLiteral("Belegnr"));
    // Every table is tried before failing, so the problem lists each one, e.g. "MWST, Belegnr",
    // and nothing is committed.
    if (!failed.isEmpty()) {
        *problem = failed.join(QStringLiteral(", "));
        return false;
    }
    if (!work.commit()) {
        *problem = work.error();
        return false;
    }
    return true;
}

const QString kSelectYears =
    QStringLiteral("SELECT Buchungsjahr, Verzeichnis, Status, Jahr_Start, Jahr_Ende FROM BU_JAHR");

} // namespace

// Years in ascending order; a read failure returns an empty list, and only error tells it apart
// from a company with no years.
QList<FiscalYear> listFiscalYears(const QString& companyDir, QString* error)
{
    QList<FiscalYear> out;
    Database m(companyDir, Database::Mode::ExistingOnly);
    if (!m.forEachRow(kSelectYears + QStringLiteral(" ORDER BY Buchungsjahr"),
                      [&](const QSqlQuery& q) { out.append(readYear(q)); })) {
        if (error)
            *error = m.lastError();
        return {};
    }
    return out;
}

// Nullopt means either no such row or a read failure; error distinguishes the two.
std::optional<FiscalYear> findFiscalYear(const QString& companyDir, int year, QString* error)
{
    std::optional<FiscalYear> found;
    Database m(companyDir, Database::Mode::ExistingOnly);
    if (!m.forEachRow(kSelectYears + QStringLiteral(" WHERE Buchungsjahr = ?"), {year}, [&](const QSqlQuery& q) {
            found = readYear(q);
            return false;
        })) {
        if (error)
            *error = m.lastError();
        return std::nullopt;
    }
    return found;
}

QString fiscalYearDirectory(const QString& companyDir, int year)
{
    const auto y = findFiscalYear(companyDir, year);
    // Empty when the year is not found, cannot be read, or has a blank directory.
    if (!y || y->Verzeichnis.isEmpty())
        return {};
    return QDir::cleanPath(QDir(companyDir).filePath(y->Verzeichnis));
}

QStringList creatableYears(const Clock& clock, int proposed)
{
    QStringList out;
    // The list runs from 1995 to the largest of 2010, next year and the proposed year, so a clock
    // in year Y with proposed 0 ends at Y+1, or at 2010 if that is later.
    const int last = std::max({2010, clock.today().year() + 1, proposed});
    for (int y = 1995; y <= last; ++y)
        out.append(QString::number(y));
    return out;
}

// The year after the highest listed one: years N and N+2 give N+3, and an empty list gives 1.
int proposedNewYear(const QList<FiscalYear>& years)
{
    int last = 0;
    for (const FiscalYear& y : years)
        last = std::max(last, y.Buchungsjahr);
    return last + 1;
}

const QStringList& tablesTakenIntoNewYear()
{
    // Built once on first use and shared by every call.
    static const QStringList tables = {
        QStringLiteral("KONTEN"),   QStringLiteral("MWST"),         QStringLiteral("ADRESSEN"),
        QStringLiteral("MACRO"),    QStringLiteral("BUCH_TXT"),     QStringLiteral("Kostenstelle"),
        QStringLiteral("Belegnr"),  QStringLiteral("Buget"),        QStringLiteral("KO_ART"),
        QStringLiteral("KO_UART"),  QStringLiteral("BILANZ")};
    return tables;
}

NewYearResult createFiscalYear(const CompanyState& state, int year, UserQuestions& ui, Progress& progress)
{
    // The refusal has already been shown as a warning and is returned as it is.
    if (NewYearResult refused = refuseNewFiscalYear(year, ui); !refused.problem.isEmpty())
        return refused;
    NewYearResult r;
    const auto refuse = [&](const QString& text) {
        r.problem = text;
        r.refused = true;
        ui.warning(text);
        return r;
    };
    const auto fail = [&](const QString& text) {
        r.problem = text;
        ui.error(text);
        return r;
    };
    // Year 0 passes the range check, so it is refused here, as is any negative year.
    if (year <= 0)
        return refuse(QStringLiteral("Noch kein Jahr ausgewählt!"));
    if (findFiscalYear(state.Mandantverzeichnis, year))
        return refuse(QStringLiteral("Buchungsjahr schon vorhanden!"));

    const QString dirName = QString::number(year);
    // The new directory is named after the year inside M.
    const QString target = QDir::cleanPath(QDir(state.Mandantverzeichnis).filePath(dirName));
    const QString noDirectory = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:")
                                + QDir::toNativeSeparators(target);
    // An empty directory of that name holds nothing of a year; anything else there stays untouched.
    if (QFileInfo(target).isDir() && QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir().rmdir(target);
    // A directory that cannot be made is a refusal, shown as an error.
    const auto blocked = [&]() {
        fail(noDirectory);
        r.refused = true;
        return r;
    };
    // Another workstation placed the same year a moment ago and is still
    // listing it: its directory carries the unfinished marker until then.
    const auto takenByAnother = [&] {
        return findFiscalYear(state.Mandantverzeichnis, year)
               || QFileInfo::exists(QDir(target).filePath(kUnfinishedMarker));
    };
    // After an empty directory was removed, anything left at the target, or a link even if it
    // points nowhere, refuses: as an existing year when another creation is under way, otherwise
    // as a directory that cannot be made.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return takenByAnother() ? refuse(QStringLiteral("Buchungsjahr schon vorhanden!")) : blocked();

    // The year is built completely beside its place, renamed into it, and
    // only then does BU_JAHR name it.
    RecordLocks locks(state.Programmverzeichnis);
    // The build is tied to P's record locks.
    DirectoryBuild build(state.Mandantverzeichnis, dirName, locks);
    if (!build.isValid())
        return fail(build.error());
    progress.setHeadline(QStringLiteral("neues Buchungsjahr anlegen"));
    QString problem;
    // The template start_jahr supplies the full set of year tables.
    if (!seedFromTemplate(build.workDir(), QDir(state.Programmverzeichnis).filePath(QStringLiteral("start_jahr")),
                          &problem))
        return fail(QStringLiteral("Die Jahrestabellen konnten nicht angelegt werden: start_jahr (") + problem
                    + QLatin1Char(')'));
    // The master tables come from the currently open year, state.Jahrverzeichnis.
    if (!takeTablesOver(build.workDir(), state.Jahrverzeichnis, &problem))
        return fail(QStringLiteral("Die Jahrestabellen konnten nicht angelegt werden: ") + problem);

    switch (build.placeAs(dirName)) {
    case DirectoryBuild::Placed::Done:
        break;
    // The name was taken between the checks and the rename.
    case DirectoryBuild::Placed::Taken:
        return takenByAnother() ? refuse(QStringLiteral("Buchungsjahr schon vorhanden!")) : blocked();
    case DirectoryBuild::Placed::Failed:
        return fail(build.error());
    }
    {
        UnitOfWork listing(state.Mandantverzeichnis);
        // Checked again under the write lock: another workstation may have been quicker.
        if (listing.isActive()
            && listing.db().scalar(QStringLiteral("SELECT 1 FROM BU_JAHR WHERE Buchungsjahr = ?"), {year}).isValid())
            return refuse(QStringLiteral("Buchungsjahr schon vorhanden!"));
        // The check and the insert share one transaction, so two workstations cannot both list the
        // year; Status gets kYearInEuro only when the open year is in euro.
        if (!listing.isActive()
            || !listing.db().exec(QStringLiteral("INSERT INTO BU_JAHR (Buchungsjahr, Verzeichnis, Status) VALUES (?, ?, ?)"),
                                  {year, dirName, state.EuroJahr ? kYearInEuro : 0})
            || !listing.commit())
            return fail(QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden: ") + listing.error());
    }
    // Called only after the row is committed, so the unfinished marker stays in place until the
    // year is listed.
    build.finish();
    r.yearDir = target;
    r.ok = true;
    return r;
}

} // namespace kx
