/*
 * Checks years against the fixed plausible range and words the German message for a year outside
 * it. Reads typed dates in ISO or German order, keeping only valid dates that fall in that range.
 */
#include "plausibledates.h"

#include <QRegularExpression>

namespace kx {

bool isPlausibleYear(int year)
{
    return year >= kFirstPlausibleYear && year <= kLastPlausibleYear;
}

QString yearRangeProblem(int year)
{
    if (isPlausibleYear(year))
        return {};
    return QStringLiteral("Das Jahr ") + QString::number(year) + QStringLiteral(" liegt nicht zwischen ")
           + QString::number(kFirstPlausibleYear) + QStringLiteral(" und ") + QString::number(kLastPlausibleYear)
           + QLatin1Char('.');
}

QDate readDateText(const QString& text)
{
    // Both patterns are anchored, so trailing text, a sign or extra digits make the match fail,
    // and d stays an invalid QDate.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QString t = text.trimmed();
    QDate d;
    if (const auto m = iso.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto g = german.match(t); g.hasMatch())
        d = QDate(g.captured(3).toInt(), g.captured(2).toInt(), g.captured(1).toInt());
    // QDate itself rejects impossible days such as 31.02.2009, so this one check covers bad dates,
    // unmatched text and implausible years.
    if (!d.isValid() || !isPlausibleYear(d.year()))
        return {};
    return d;
}

} // namespace kx
