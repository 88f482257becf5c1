/*
 * Finds the delivered charts of accounts under the program directory and maps a chart's shown name
 * to its directory part. It also chooses the directory a new company's accounts come from and
 * holds the preset collective accounts of the known charts. Shown names and directory parts differ
 * only in blank versus '_'.
 */
#include "chartsources.h"

#include "store/database.h"

#include <QDir>

namespace kx {

QList<ChartSource> chartSources(const QString& programDir)
{
    QList<ChartSource> out;
    const QStringList dirs = QDir(programDir).entryList({QStringLiteral("rahmen_*")},
                                                        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& d : dirs) {
        // Strips the prefix and turns underscores into blanks, so 'rahmen_SKR_03' becomes 'SKR
        // 03'.
        QString shown = d.mid(int(qstrlen("rahmen_")));
        shown.replace(QLatin1Char('_'), QLatin1Char(' '));
        out.append({d, shown});
    }
    return out;
}

QString chartDirPart(const QString& chartName)
{
    QString s = chartName.trimmed();
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

namespace {
bool holdsAccounts(const QString& dir)
{
    // hasDatabase is checked before the database is opened read-only. The directory counts only
    // when the database opens and has a KONTEN table.
    if (!hasDatabase(dir))
        return false;
    Database db(dir, Database::Mode::ReadOnly);
    return db.isOpen() && db.tableExists(QStringLiteral("KONTEN"));
}
} // namespace

QString chartDirectoryFor(const QString& programDir, const QString& chartName, int year)
{
    const QDir p(programDir);
    const QString part = chartDirPart(chartName);
    // Six candidates, newest first, with no underscore between 'rahmen' and the year: for year y
    // and 'SKR 03' it tries rahmen<y>_SKR_03 down to rahmen<y-5>_SKR_03.
    for (int y = year; y >= year - 5; --y) {
        const QString dir = p.filePath(QStringLiteral("rahmen") + QString::number(y) + QLatin1Char('_') + part);
        if (holdsAccounts(dir))
            return dir;
    }
    // This fallback is returned without checking that it holds any accounts.
    return p.filePath(QStringLiteral("rahmen_") + part);
}

std::optional<CollectiveAccounts> defaultCollectiveAccounts(const QString& chartName)
{
    const QString c = chartDirPart(chartName).toUpper();
    // Compared after chartDirPart and upper-casing, so ' skr 03 ' matches SKR_03 just as 'SKR 03'
    // does.
    if (c == QLatin1String("SKR_03") || c == QLatin1String("SKR_30"))
        return CollectiveAccounts{1600, 1400};
    if (c == QLatin1String("SKR_04") || c == QLatin1String("SKR_70"))
        return CollectiveAccounts{3300, 1200};
    if (c == QLatin1String("SKR_45"))
        return CollectiveAccounts{3000, 1100};
    return std::nullopt;
}

QString chartForPayablesAccount(int payables)
{
    switch (payables) {
    case 1600:
        return QStringLiteral("SKR 03");
    case 3300:
        return QStringLiteral("SKR 04");
    case 3000:
        return QStringLiteral("SKR 45");
    default:
        return {};
    }
}

} // namespace kx
