#include "companystate.h"

#include <QDir>

namespace kx {

QString CompanyState::Programmtitel()
{
    return QStringLiteral("ZEM-Kontorix") + QLatin1Char(' ') + QStringLiteral("2009") + QLatin1Char(' ') + QLatin1Char('V')
           + QString::number(kProgramVersion, 'f', 2) + QLatin1Char(' ');
}

QString CompanyState::caption() const
{
    return Programmtitel() + QStringLiteral("[Mandant: ") + MandantName + QStringLiteral(" Jahr: ")
           + QString::number(AktJahr) + QLatin1Char(']');
}

bool CompanyState::hasOpenYear() const
{
    // A blank year directory or P itself means no company was ever opened.
    if (Jahrverzeichnis.trimmed().isEmpty())
        return false;
    return QDir::cleanPath(Jahrverzeichnis) != QDir::cleanPath(Programmverzeichnis);
}

} // namespace kx
