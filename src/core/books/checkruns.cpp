/*
 * Runs the structure checks of the three data levels, program P, company M and year J, each
 * against its template directory. There is a quick check on opening, a full check plus old-format
 * conversion for a version check, a reorganisation that deletes markers, and a full sweep over
 * every company and year listed in P. The quick and full checks themselves come from
 * structurecheck; this code picks the directories and the order, and decides how results combine.
 * TemplatesMissing stops a run at once, while Failed is kept and the run goes on.
 */
#include "checkruns.h"
#include "chartsources.h"
#include "startconfig.h"
#include "store/database.h"
#include "common/userquestions.h"
#include "oldformat.h"
#include "store/versionmarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx {

namespace {

QString templateDir(const CheckDirectories& dirs, const char* level)
{
    // A level's template directory lies directly under dirs.templates, named after the level.
    return QDir(dirs.templates).filePath(QString::fromLatin1(level));
}

using Check = CheckResult (*)(const QString&, const QString&, bool, UserQuestions&, Progress&);

// Runs CHECK for P, M and J in turn; the first result that stops the program wins.
CheckResult checkAll(Check check, const CheckDirectories& dirs, bool warnProgram, UserQuestions& ui, Progress& progress)
{
    // TemplatesMissing returns immediately, Failed sticks for the rest of the run, and any other
    // result leaves the UpToDate start value. A run without a failure therefore answers UpToDate.
    CheckResult result = CheckResult::UpToDate;
    const struct {
        const QString& dir;
        const char* level;
        bool warn;
    } steps[] = {{dirs.program, "MAN_ST", warnProgram}, {dirs.company, "start_mandant", false}, {dirs.year, "start_jahr", false}};
    for (const auto& s : steps) {
        const CheckResult r = check(s.dir, templateDir(dirs, s.level), s.warn, ui, progress);
        if (r == CheckResult::TemplatesMissing)
            return r;
        if (r == CheckResult::Failed)
            result = r;
    }
    return result;
}

CheckResult fullCheckAndOldFormat(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress)
{
    CheckResult result = checkAll(&fullCheck, dirs, true, ui, progress);
    if (result == CheckResult::TemplatesMissing)
        return result;
    // The conversion runs after all three checks. Its failure turns the result into Failed even
    // when every check passed.
    if (holdsOldBatchTable(dirs.year) && !convertOldFormat(dirs.year, ui, progress))
        result = CheckResult::Failed;
    return result;
}

bool confirmReorganisation(UserQuestions& ui, const QString& text)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.text = text;
    q.buttons = {QStringLiteral("Datenreorg.")};
    q.cancelButton = -1;
    // Only answer 0, the single button, counts as consent; any other return is taken as the
    // warning being closed.
    return ui.ask(q) == 0;
}

bool hasMarker(const QString& dir)
{
    return QFileInfo::exists(QDir(dir).filePath(kVersionMarkerFile));
}

// Deleting the marker makes the next quick check convert every table.
void deleteMarker(const QString& dir)
{
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files))
        if (f.fileName().compare(kVersionMarkerFile, Qt::CaseInsensitive) == 0)
            QFile::remove(f.filePath());
}

CheckResult failWith(UserQuestions& ui, const QString& message)
{
    ui.error(message);
    return CheckResult::Failed;
}

} // namespace

QList<DirectoryCheck> fullCheckOfDataRoot(const QString& programDir, UserQuestions& ui, Progress& progress)
{
    const QDir p(programDir);
    QList<DirectoryCheck> out;
    // Here P is checked against its own MAN_ST, not a separate template root, and without a
    // warning.
    out.append({programDir, QStringLiteral("MAN_ST"), fullCheck(programDir, p.filePath(QStringLiteral("MAN_ST")), false, ui, progress)});
    // Without templates nothing else is checked, and the list holds P's entry alone.
    if (out.last().result == CheckResult::TemplatesMissing)
        return out;

    struct Company {
        int mandant = 0;
        QString dir;
        QString chart;
    };
    QList<Company> companies;
    {
        Database fibu(programDir, Database::Mode::ReadOnly);
        if (!fibu.forEachRow(QStringLiteral("SELECT Mandant, Verzeichnis, Kontenrahmen FROM MANDANT ORDER BY Mandant"),
                             [&](const QSqlQuery& q) {
                                 companies.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString()});
                             })) {
            // A failed read of MANDANT marks P's own entry Failed and ends the sweep.
            out.first().result = failWith(ui, fibu.lastError());
            return out;
        }
    }
    const QString startMandant = p.filePath(QStringLiteral("start_mandant"));
    const QString startJahr = p.filePath(QStringLiteral("start_jahr"));
    for (const Company& c : companies) {
        // A company without a directory still gets a row, listed as 'Mandant <n>'.
        if (c.dir.isEmpty()) {
            out.append({QStringLiteral("Mandant ") + QString::number(c.mandant), QStringLiteral("start_mandant"),
                        failWith(ui, QStringLiteral("Der Mandant ") + QString::number(c.mandant)
                                         + QStringLiteral(" hat kein Verzeichnis."))});
            continue;
        }
        // Company directories are relative to P; cleanPath removes '.' and '..' parts from the
        // joined path.
        const QString m = QDir::cleanPath(p.filePath(c.dir));
        if (!hasDatabase(m)) {
            out.append({m, QStringLiteral("start_mandant"),
                        failWith(ui, QStringLiteral("Die Datenbank fehlt: ") + databaseFile(m))});
            continue;
        }
        CheckResult company = fullCheck(m, startMandant, false, ui, progress);
        // A missing company config file fails the company even when its structure check passed;
        // its years are still checked.
        if (!QFileInfo::exists(QDir(m).filePath(kCompanyConfigFile)))
            company = failWith(ui, QStringLiteral("Die Datei ") + QDir::toNativeSeparators(QDir(m).filePath(kCompanyConfigFile))
                                       + QStringLiteral(" fehlt."));
        QList<QPair<int, QString>> years;
        {
            Database db(m, Database::Mode::ReadOnly);
            if (!db.forEachRow(QStringLiteral("SELECT Buchungsjahr, Verzeichnis FROM BU_JAHR ORDER BY Buchungsjahr"),
                               [&](const QSqlQuery& q) { years.append({q.value(0).toInt(), q.value(1).toString().trimmed()}); }))
                company = failWith(ui, db.lastError());
        }
        // Reported only when nothing has failed yet, so an unreadable BU_JAHR gives one message,
        // not two.
        if (years.isEmpty() && company != CheckResult::Failed)
            company = failWith(ui, QStringLiteral("Der Mandant ") + QString::number(c.mandant)
                                       + QStringLiteral(" hat kein Buchungsjahr."));
        // The company's row is appended before the rows of its years.
        out.append({m, QStringLiteral("start_mandant"), company});
        for (const auto& [year, name] : years) {
            const QString j = QDir::cleanPath(QDir(m).filePath(name));
            // An empty Verzeichnis would point at M itself, so it is treated like a missing year
            // database.
            if (name.isEmpty() || !hasDatabase(j)) {
                out.append({j, QStringLiteral("start_jahr"),
                            failWith(ui, QStringLiteral("Das Buchungsjahr ") + QString::number(year)
                                             + QStringLiteral(" hat keine Datenbank in ") + QDir::toNativeSeparators(j)
                                             + QLatin1Char('.'))});
                continue;
            }
            CheckResult result = fullCheck(j, startJahr, false, ui, progress);
            // Only companies with a chart name get the record comparison. Each of KONTEN and MWST
            // that tablesLackingRecords returns turns the year Failed with its own message.
            if (!c.chart.trimmed().isEmpty()) {
                const QString chartDir = chartDirectoryFor(programDir, c.chart, year);
                // chartDirectoryFor may return the rahmen_<chart> fallback with no database in it;
                // the comparison is then skipped.
                if (hasDatabase(chartDir))
                    for (const QString& table : tablesLackingRecords(j, chartDir, {QStringLiteral("KONTEN"), QStringLiteral("MWST")}))
                        result = failWith(ui, lackingRecordsMessage(j, table));
            }
            out.append({j, QStringLiteral("start_jahr"), result});
        }
    }
    return out;
}

CheckResult checkAgainstTemplate(const QString& dir, const QString& programDir, const QString& level, UserQuestions& ui,
                                 Progress& progress)
{
    // The template path is programDir/level, not the template root of CheckDirectories.
    return quickCheck(dir, QDir(programDir).filePath(level), false, ui, progress);
}

CheckResult checkOnOpening(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress)
{
    // A batch table in J marks an old data set, so the quick check is replaced by the full check
    // plus the conversion.
    if (holdsOldBatchTable(dirs.year))
        return fullCheckAndOldFormat(dirs, ui, progress);
    return checkAll(&quickCheck, dirs, false, ui, progress);
}

CheckResult databaseVersionCheck(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress)
{
    return fullCheckAndOldFormat(dirs, ui, progress);
}

std::optional<CheckResult> fullReorganisation(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress)
{
    // Both warnings must be confirmed in order; closing the first never shows the second.
    if (!confirmReorganisation(ui, QStringLiteral("Möchten Sie eine komplette Datenüberprüfung und\n"
                                                  "einen kompletten Neuaufbau der Datenbanken\n"
                                                  "durchführen ?\n\n"
                                                  "Machen Sie vorher unbedingt eine Datensicherung!"))
        || !confirmReorganisation(ui, QStringLiteral("MACHEN SIE VORHER UNBEDINGT\n"
                                                     "eine Sicherung!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n\n"
                                                     "****DIES IST KEINE BITTE, SONDERN EIN BEFEHL****\n\n"
                                                     "Wer dieses nicht macht, wird bei Problemen nicht supportet!")))
        return std::nullopt;

    const struct {
        const QString& dir;
        const char* level;
    } steps[] = {{dirs.program, "MAN_ST"}, {dirs.company, "start_mandant"}, {dirs.year, "start_jahr"}};
    CheckResult result = CheckResult::UpToDate;
    for (const auto& s : steps) {
        // Deleting the marker first makes the quick check convert every table of that directory.
        deleteMarker(s.dir);
        result = quickCheck(s.dir, templateDir(dirs, s.level), false, ui, progress);
        // If the quick check did not write the marker back, the later levels are left alone and
        // this level's result is returned.
        if (result == CheckResult::TemplatesMissing || !hasMarker(s.dir))
            return result;
    }
    return result;
}

} // namespace kx
