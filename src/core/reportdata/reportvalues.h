#pragma once
#include "reportnames.h"

#include "common/amount.h"

#include <QString>
#include <QStringList>
#include <array>

namespace kx {

// The tables of the VAT pre-return, filled by the return's evaluation:
// per return line n (0..100) the base and tax, and the second base and tax
// tables; the sums 0..20.
struct VatReturnTables {
    static constexpr int lines = 101;
    static constexpr int sumCount = 21;
    std::array<Amount, lines> base{};
    std::array<Amount, lines> tax{};
    std::array<Amount, lines> secondBase{};
    std::array<Amount, lines> secondTax{};
    std::array<Amount, sumCount> sums{};
    // A value of 0 gives an empty text.
    bool suppressZeros = false;
};

// The computed values and named texts of the last evaluation. They are
// program-wide: each evaluation sets what it computes and the rest keeps
// the values of the one before.
struct ReportValues {
    static constexpr int bwaLines = 200;
    static constexpr int cashBasisLines = 2000;
    // Entry n of the BWA line table is bwa[n] (n = 1..199).
    QStringList bwa = QStringList(bwaLines);
    // Entry n of the cash-basis line table (n = 1..1999).
    QStringList cashBasis = QStringList(cashBasisLines);
    VatReturnTables vat;
    // "KONTO.SOLL_EBENE0" ... "KONTO.SALDO_HABEN" as the running report set them.
    NameList accountValues;
    // The fields of the current company's MANDANT record.
    NameList company;
    QString period;      // "ZEITRAUM"
    QString evaluation;  // "AUSWERTUNG": "Auswertung in " + currency
    bool corrected = false;         // "BERICHTIGT"
    bool documentsEnclosed = false; // "BELEGE"
    bool euro = true;               // "EURO"
    // "UST_STEUERNUMMER", set by the VAT pre-return.
    QString vatTaxNumber;
    // "Konto": the account or cost centre last chosen in a journal window.
    QString account;
};

// The 14 names of the running account values.
const QStringList& accountValueNames();

// The value of a name (trimmed, upper-cased), width suffix applied.
QString lookupReportValue(const ReportValues& values, const QString& name);

// The width suffix: when the part after the last "." is a non-zero
// integer w, the value padded with at most 46 blanks and cut to |w|
// characters, left-aligned for w > 0, right-aligned for w < 0.
QString applyWidthSuffix(const QString& name, const QString& value);

// Fills every "{name}" of a text with the lookup's value.
QString fillTemplateLine(const ReportValues& values, const QString& line);
// The lines of a template file filled in, joined by "\n"; a missing or
// unreadable file, or one not regular or above 1 MB, gives an empty text.
QString fillTemplateFile(const ReportValues& values, const QString& path);

// The template files of the program directory.
inline const QString kBalanceSheetTemplate = QStringLiteral("BILANZ.TXT");
inline const QString kProfitAndLossTemplate = QStringLiteral("GVRECH.TXT");
inline const QString kVatReturnTemplate = QStringLiteral("UStvor.TXT");

} // namespace kx
