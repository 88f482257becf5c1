/*
 * Three helpers for the VAT key grids: a column title for a field name, a test for the field the
 * grid hides, and the display text for a stored value.
 */
#include "vatkeycolumns.h"

#include <QDate>
#include <QHash>
#include <QLocale>

namespace kx::gui {

QString vatKeyColumnTitle(const QString& field)
{
    // The keys are lower case and the lookup lowers the field name, so the match ignores case. A
    // field not in the table keeps its own name as its title.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("mwst_satz"), QStringLiteral("Schlüssel")},
        {QStringLiteral("name"), QStringLiteral("Steuerart")},
        {QStringLiteral("mwst"), QStringLiteral("MwSt vor Stichtag [%]")},
        {QStringLiteral("nmwst"), QStringLiteral("MwSt [%]")},
        {QStringLiteral("datum"), QStringLiteral("Stichtag")},
        {QStringLiteral("neu_datum"), QStringLiteral("2. Stichtag")},
        {QStringLiteral("neu_mwst"), QStringLiteral("MwSt ab 2. Stichtag [%]")},
        {QStringLiteral("steuerkonto"), QStringLiteral("Steuerkonto")},
        {QStringLiteral("nsteuerkonto"), QStringLiteral("Steuerkonto ab Stichtag")},
        {QStringLiteral("ist_steuerkonto"), QStringLiteral("Steuerkonto Ist-Versteuerung")},
        {QStringLiteral("skonto"), QStringLiteral("Skontokonto")},
        {QStringLiteral("minderung"), QStringLiteral("Minderungskonto")},
        {QStringLiteral("rkosten"), QStringLiteral("Reisekosten")},
        {QStringLiteral("ust-pos"), QStringLiteral("USt-Pos")},
        {QStringLiteral("cb_index"), QStringLiteral("Listenposition")},
        {QStringLiteral("datev"), QStringLiteral("DATEV-Schlüssel")},
    };
    return titles.value(field.toLower(), field);
}

bool isInternalVatKeyField(const QString& field)
{
    // Only CB_Index, in any case, counts as internal.
    return field.compare(QLatin1String("CB_Index"), Qt::CaseInsensitive) == 0;
}

QString vatKeyDisplayText(const QString& field, const QVariant& value)
{
    // Null or invalid values are shown as an empty cell.
    if (value.isNull() || !value.isValid())
        return {};
    const QLocale german(QLocale::German, QLocale::Germany);
    // Any field whose name contains "Datum", in any case, counts as a date field. The value is cut
    // to its first 10 characters and read as an ISO date, then shown as dd.MM.yyyy. Text that does
    // not parse as a date is shown unchanged.
    if (field.contains(QLatin1String("Datum"), Qt::CaseInsensitive)) {
        const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    // MwSt matches in any case, but NMwSt and NEU_MWST match only exactly. The number gets two
    // decimals with a German comma, so 19 becomes "19,00".
    if (field.compare(QLatin1String("MwSt"), Qt::CaseInsensitive) == 0 || field == QLatin1String("NMwSt")
        || field == QLatin1String("NEU_MWST"))
        return german.toString(value.toDouble(), 'f', 2);
    // Any non-zero number shows as "Ja", zero as "Nein".
    if (field == QLatin1String("RKosten"))
        return value.toInt() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    return value.toString();
}

} // namespace kx::gui
