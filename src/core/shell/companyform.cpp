/*
 * Helpers for the company wizard: the start page, the years offered, the tax-office search page
 * from the settings, and the password to store. companyYearDirectory reads the program database,
 * then the company database, to find the directory of the current fiscal year.
 */
#include "companyform.h"

#include "store/database.h"
#include "store/settingsstore.h"

#include <QDir>
#include <QVariant>
#include <algorithm>

namespace kx {

int wizardStartPage(WizardMode mode)
{
    switch (mode) {
    case WizardMode::CollectiveAccounts:
        // The collective accounts are on page index 2 and the tax office on page 1; every other
        // mode starts on page 0.
        return 2;
    case WizardMode::TaxOffice:
        return 1;
    default:
        return 0;
    }
}

QList<int> wizardYears(int shownYear, int currentYear)
{
    // Example: a shown year of 2024 with a current year of 0 gives 1995 to 2024. Values of 0 or
    // below are ignored.
    int first = 1995, last = 2010;
    for (int y : {shownYear, currentYear}) {
        if (y > 0) {
            first = std::min(first, y);
            last = std::max(last, y);
        }
    }
    QList<int> years;
    for (int y = first; y <= last; ++y)
        years.append(y);
    return years;
}

QString taxOfficeSearchAddress(const SettingsStore& settings)
{
    return settings.readString(QStringLiteral("Internet"), QStringLiteral("Finanzamtsuche"), kTaxOfficeSearchAddress);
}

QString passwordForSave(const QString& stored, bool edited, const QString& typed)
{
    return edited ? typed : stored;
}

QString companyYearDirectory(const QString& programDir, int mandant)
{
    QString companyDir, yearName;
    int year = 0;
    {
        // The program database is closed at the end of this block, before the company database is
        // opened. A read failure, or no matching row, leads to an empty result.
        Database p(programDir, Database::Mode::ExistingOnly);
        if (!p.forEachRow(QStringLiteral("SELECT Verzeichnis, Buchungsjahr FROM MANDANT WHERE Mandant = ?"), {mandant},
                          [&](const QSqlQuery& q) {
                              companyDir = q.value(0).toString().trimmed();
                              year = q.value(1).toInt();
                              return false;
                          }))
            return {};
    }
    if (companyDir.isEmpty())
        return {};
    const QString m = QDir(programDir).filePath(companyDir);
    // A company directory without a database gives an empty result and is never opened.
    if (!hasDatabase(m))
        return {};
    Database company(m, Database::Mode::ReadOnly);
    yearName = company.scalar(QStringLiteral("SELECT Verzeichnis FROM BU_JAHR WHERE Buchungsjahr = ?"), {year})
                   .toString()
                   .trimmed();
    // When no BU_JAHR row names a directory, the result is empty. cleanPath removes redundant
    // separators and "." parts from the joined path.
    return yearName.isEmpty() ? QString() : QDir::cleanPath(QDir(m).filePath(yearName));
}

} // namespace kx
