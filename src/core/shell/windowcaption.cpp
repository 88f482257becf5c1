/*
 * Builds the main window's caption from the title, company name and year, and the shutdown
 * question from the title, by plain string concatenation.
 */
#include "windowcaption.h"

namespace kx {

QString mainWindowCaption(const QString& programTitle, const QString& companyName, int year)
{
    return programTitle + QStringLiteral(" [Mandant: ") + companyName + QStringLiteral(" Jahr: ")
        + QString::number(year) + QStringLiteral("]");
}

QString shutdownQuestionText(const QString& programTitle)
{
    return QStringLiteral("Möchten Sie ") + programTitle + QStringLiteral(" wirklich beenden ?");
}

} // namespace kx
