#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kx {

// A delivered chart of accounts: directory "rahmen_SKR_03" of P, listed as "SKR 03".
struct ChartSource {
    QString dirName;
    QString displayName;
};

// Every directory of P whose name begins with "rahmen_", in name order.
QList<ChartSource> chartSources(const QString& programDir);

// "SKR 03" -> "SKR_03".
QString chartDirPart(const QString& chartName);

// Where a new company's accounts come from: P/rahmen<y>_<chart> for the first y
// of year, year-1, ..., year-5 that holds KONTEN, else P/rahmen_<chart>.
QString chartDirectoryFor(const QString& programDir, const QString& chartName, int year);

struct CollectiveAccounts {
    int payables = 0;    // Verbindlichkeiten (creditors)
    int receivables = 0; // Forderungen (debtors)
};

// The preset collective accounts of the known charts; nullopt for others.
std::optional<CollectiveAccounts> defaultCollectiveAccounts(const QString& chartName);
// A company without chart whose payables account is 1600, 3300 or 3000 was
// made with "SKR 03", "SKR 04" or "SKR 45"; empty otherwise.
QString chartForPayablesAccount(int payables);

} // namespace kx
