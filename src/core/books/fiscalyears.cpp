#include "fiscalyears.h"

#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "companystate.h"
#include "creationchecks.h"
#include "store/database.h"
#include "store/fileops.h"
#include "store/structurecheck.h"
#include "store/tableops.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

namespace kx {

namespace {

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

const QString kSelectYears =
    QStringLiteral("SELECT Buchungsjahr, Verzeichnis, Status, Jahr_Start, Jahr_Ende FROM BU_JAHR");

} // namespace

QList<FiscalYear> listFiscalYears(const QString& companyDir)
{
    QList<FiscalYear> out;
    Database m(companyDir, Database::Mode::ExistingOnly);
    QSqlQuery q = m.select(kSelectYears + QStringLiteral(" ORDER BY Buchungsjahr"));
    while (q.next())
        out.append(readYear(q));
    return out;
}

std::optional<FiscalYear> findFiscalYear(const QString& companyDir, int year)
{
    Database m(companyDir, Database::Mode::ExistingOnly);
    QSqlQuery q = m.select(kSelectYears + QStringLiteral(" WHERE Buchungsjahr = ?"), {year});
    if (!q.next())
        return std::nullopt;
    return readYear(q);
}

QString fiscalYearDirectory(const QString& companyDir, int year)
{
    const auto y = findFiscalYear(companyDir, year);
    if (!y || y->Verzeichnis.isEmpty())
        return {};
    return QDir::cleanPath(QDir(companyDir).filePath(y->Verzeichnis));
}

QStringList creatableYears(const Clock& clock, int proposed)
{
    QStringList out;
    const int last = std::max({2010, clock.today().year() + 1, proposed});
    for (int y = 1995; y <= last; ++y)
        out.append(QString::number(y));
    return out;
}

int proposedNewYear(const QList<FiscalYear>& years)
{
    int last = 0;
    for (const FiscalYear& y : years)
        last = std::max(last, y.Buchungsjahr);
    return last + 1;
}

const QStringList& tablesTakenIntoNewYear()
{
    static const QStringList tables = {
        QStringLiteral("KONTEN"),   QStringLiteral("MWST"),         QStringLiteral("ADRESSEN"),
        QStringLiteral("MACRO"),    QStringLiteral("BUCH_TXT"),     QStringLiteral("Kostenstelle"),
        QStringLiteral("Belegnr"),  QStringLiteral("Buget"),        QStringLiteral("KO_ART"),
        QStringLiteral("KO_UART"),  QStringLiteral("BILANZ")};
    return tables;
}

NewYearResult createFiscalYear(const CompanyState& state, int year, UserQuestions& ui, Progress& progress)
{
    if (NewYearResult refused = refuseNewFiscalYear(year, ui); !refused.problem.isEmpty())
        return refused;
    NewYearResult r;
    const auto refuse = [&](const QString& text) {
        r.problem = text;
        ui.information(text);
        return r;
    };
    if (year <= 0)
        return refuse(QStringLiteral("Noch kein Jahr ausgewählt!"));
    if (findFiscalYear(state.Mandantverzeichnis, year))
        return refuse(QStringLiteral("Buchungsjahr schon vorhanden!"));

    // The directory comes first: a year record without its directory would
    // be a year that cannot be opened.
    const QString dirName = QString::number(year);
    r.yearDir = QDir::cleanPath(QDir(state.Mandantverzeichnis).filePath(dirName));
    const bool existed = QFileInfo(r.yearDir).isDir();
    if (!createDirectory(r.yearDir)) {
        if (!existed)
            QDir().rmdir(r.yearDir);
        r.problem = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:") + QDir::toNativeSeparators(r.yearDir);
        ui.error(r.problem);
        return r;
    }
    {
        Database m(state.Mandantverzeichnis, Database::Mode::ExistingOnly);
        if (!m.exec(QStringLiteral("INSERT INTO BU_JAHR (Buchungsjahr, Verzeichnis, Status) VALUES (?, ?, ?)"),
                    {year, dirName, state.EuroJahr ? kYearInEuro : 0})) {
            r.problem = QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden: ") + m.lastError();
            ui.error(r.problem);
            return r;
        }
    }

    progress.setHeadline(QStringLiteral("neues Buchungjahr anlegen"));
    QStringList failed;
    for (const QString& table : tablesTakenIntoNewYear()) {
        const TableRef source{state.Jahrverzeichnis, table};
        // A table the open year lacks comes from start_jahr below.
        if (!tableExists(source))
            continue;
        if (!copyTable(source, {r.yearDir, table}, progress).ok)
            failed.append(table);
    }
    {
        Database j(r.yearDir, Database::Mode::ExistingOnly);
        if (j.tableExists(QStringLiteral("Belegnr")) && !j.exec(QStringLiteral("UPDATE Belegnr SET Nummer = NULL")))
            failed.append(QStringLiteral("Belegnr"));
    }
    const QString startJahr = QDir(state.Programmverzeichnis).filePath(QStringLiteral("start_jahr"));
    if (quickCheck(r.yearDir, startJahr, false, ui, progress) != CheckResult::UpToDate)
        failed.append(QStringLiteral("start_jahr"));
    if (!failed.isEmpty()) {
        r.problem = QStringLiteral("Die Jahrestabellen konnten nicht angelegt werden: ") + failed.join(QStringLiteral(", "));
        ui.error(r.problem);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kx
