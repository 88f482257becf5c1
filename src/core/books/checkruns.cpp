#include "checkruns.h"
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
    return QDir(dirs.templates).filePath(QString::fromLatin1(level));
}

using Check = CheckResult (*)(const QString&, const QString&, bool, UserQuestions&, Progress&);

// Runs CHECK for P, M and J in turn; the first result that stops the program wins.
CheckResult checkAll(Check check, const CheckDirectories& dirs, bool warnProgram, UserQuestions& ui, Progress& progress)
{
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

} // namespace

CheckResult checkOnOpening(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress)
{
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
        deleteMarker(s.dir);
        result = quickCheck(s.dir, templateDir(dirs, s.level), false, ui, progress);
        if (result == CheckResult::TemplatesMissing || !hasMarker(s.dir))
            return result;
    }
    return result;
}

} // namespace kx
