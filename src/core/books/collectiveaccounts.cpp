/*
 * Checks the receivables and payables accounts a company is about to use as collective accounts.
 * It rejects any that is a debtor or creditor in the accounts the company will use, or that
 * carries a personal-account number. A new company's accounts come from the chart directory of its
 * first year; an existing company's come from every one of its fiscal-year directories. The first
 * problem is returned as a message; no problem gives an empty string.
 */
#include "collectiveaccounts.h"

#include "chartsources.h"
#include "companies.h"
#include "fiscalyears.h"
#include "store/database.h"

#include <QDir>
#include <QSqlQuery>
#include <QStringList>

namespace kx {

namespace {

// Account numbers from here on belong to debtors and creditors.
constexpr int kFirstPersonalAccount = 10000;

// The kind (Ebene0) of the account in the first directory that has it; -1 when none has it.
int accountKind(const QStringList& dirs, int account, bool* readable)
{
    for (const QString& dir : dirs) {
        if (!hasDatabase(dir))
            continue;
        Database db(dir, Database::Mode::ReadOnly);
        int kind = -1;
        // A read error marks the accounts unreadable, but the loop still goes on to the other
        // directories.
        if (!db.forEachRow(QStringLiteral("SELECT Ebene0 FROM KONTEN WHERE Kontonummer = ?"), {account},
                           [&kind](const QSqlQuery& q) {
                               kind = q.value(0).toInt();
                               return false;
                           }))
            *readable = false;
        // Only kinds 4 and 5, debtor and creditor in the message below, end the search. Any other
        // kind, or no row at all, moves on to the next directory, so an account that is a debtor
        // only in a later year is still found.
        if (kind == 4 || kind == 5)
            return kind;
    }
    return -1;
}

} // namespace

QString collectiveAccountProblem(const QString& programDir, const CompanyInput& input, int firstYear,
                                 const QString& companyDirName)
{
    QStringList dirs;
    if (companyDirName.isEmpty()) {
        if (!input.chart.isEmpty())
            dirs.append(chartDirectoryFor(programDir, input.chart, firstYear));
    } else {
        const QString companyDir = QDir(programDir).filePath(companyDirName);
        for (const FiscalYear& y : listFiscalYears(companyDir))
            dirs.append(fiscalYearDirectory(companyDir, y.Buchungsjahr));
    }
    // An input account left unset falls back to the chart's preset. An unknown chart gives 0,
    // which the loop skips.
    const CollectiveAccounts preset = defaultCollectiveAccounts(input.chart).value_or(CollectiveAccounts{});
    const struct {
        int account;
        const char* role;
    } chosen[] = {{input.receivables.value_or(preset.receivables), "Forderungen (Debitoren)"},
                  {input.payables.value_or(preset.payables), "Verbindlichkeiten (Kreditoren)"}};
    for (const auto& c : chosen) {
        // Zero or below means no collective account is chosen, so there is nothing to check.
        if (c.account <= 0)
            continue;
        bool readable = true;
        const int kind = accountKind(dirs, c.account, &readable);
        if (!readable)
            return QStringLiteral("Die Konten für das Sammelkonto %1 können nicht gelesen werden.").arg(c.account);
        // An account that no directory marks as debtor or creditor passes only below 10000. For
        // example, 12000 fails as a personal-account number even when no KONTEN has it.
        if (kind < 0 && c.account < kFirstPersonalAccount)
            continue;
        const QString what = kind == 4   ? QStringLiteral("ein Debitor")
                             : kind == 5 ? QStringLiteral("ein Kreditor")
                                         : QStringLiteral("die Nummer eines Personenkontos");
        return QStringLiteral("Das Konto %1 ist %2 und kann nicht Sammelkonto für %3 sein!\r"
                              "Wählen Sie ein Sachkonto als Sammelkonto aus.")
            .arg(QString::number(c.account), what, QString::fromUtf8(c.role));
    }
    return {};
}

} // namespace kx
