#include "vatkeycolumns.h"

#include <QDate>
#include <QLocale>

namespace kx::gui {

QString vatKeyColumnTitle(const QString& field)
{
    if (field == QLatin1String("Name"))
        return QStringLiteral("Steuerart");
    if (field == QLatin1String("NMwSt"))
        return QStringLiteral("MwSt [%]");
    if (field == QLatin1String("RKosten"))
        return QStringLiteral("Reisekosten");
    return field;
}

QString vatKeyDisplayText(const QString& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QLocale german(QLocale::German, QLocale::Germany);
    if (field.contains(QLatin1String("Datum"), Qt::CaseInsensitive)) {
        const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    if (field.compare(QLatin1String("MwSt"), Qt::CaseInsensitive) == 0 || field == QLatin1String("NMwSt")
        || field == QLatin1String("NEU_MWST"))
        return german.toString(value.toDouble(), 'f', 2);
    if (field == QLatin1String("RKosten"))
        return value.toInt() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    return value.toString();
}

} // namespace kx::gui
