/*
 * Fills the printed fields of a computed return: vatTaxNumber builds the tax number line, and
 * storeVatReturn copies the tables, options and period into ReportValues.
 */
#include "vatreturnvalues.h"

namespace kx {

namespace {

constexpr int kNordrheinWestfalen = 9;
constexpr int kGermanStates = 16;

} // namespace

QString vatTaxNumber(int land, const QString& steuernummer, const QString& periodCode)
{
    QString prefix, suffix;
    // The index 9 check comes before the range check, so that state gets its own prefix and suffix
    // instead of the general pair.
    if (land == kNordrheinWestfalen) {
        prefix = QStringLiteral("  ");
        suffix = QStringLiteral("215711");
    } else if (land >= 0 && land < kGermanStates) {
        prefix = QStringLiteral("11");
        suffix = QStringLiteral("  57  ");
    }
    QString number = steuernummer;
    number.replace(QLatin1Char('.'), QLatin1Char('/'));
    // Example: land 9, "123.456" and code "41" give "   123/456 215711 41"; land -1 gives "
    // 123/456  41".
    return prefix + QLatin1Char(' ') + number + QLatin1Char(' ') + suffix + QLatin1Char(' ') + periodCode;
}

void storeVatReturn(ReportValues& values, const VatReturnResult& result, const VatReturnPeriod& period,
                    const VatReturnOptions& options, int land, const QString& steuernummer)
{
    values.vat = result.tables;
    values.vat.suppressZeros = options.zeroBlank;
    values.period = period.text;
    values.corrected = options.corrected;
    values.documentsEnclosed = options.documents;
    // This is true when the books are in euro and the book currency is chosen, or when they are
    // not in euro and the other currency is chosen.
    values.euro = options.bookInEuro != options.otherCurrency;
    values.evaluation = QStringLiteral("Auswertung in ") +
                        (options.otherCurrency ? options.otherCurrencyName : options.bookCurrencyName);
    values.vatTaxNumber = vatTaxNumber(land, steuernummer, period.code);
}

} // namespace kx
