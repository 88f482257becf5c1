/*
 * Builds the filing data the ELSTER records need from the company's saved values. readElsterFiler
 * checks the federal state, the company values, the tax-office number and the tax number in turn,
 * stopping at the first failure. The two input builders then copy the filer plus a computed run or
 * the extension choices into the record inputs. Both fill the same common part: company, 13-digit
 * tax number, time, program version, and the test and corrected flags.
 */
#include "elsterfiling.h"

#include "books/companystate.h"
#include "reports/statementrun.h"

namespace kx {

namespace {

// Copies ten values of the company record by key into the record's company fields.
ElsterCompany companyOf(const NameList& m)
{
    ElsterCompany e;
    e.firma1 = m.value(QStringLiteral("FIRMA1"));
    e.strasse = m.value(QStringLiteral("STRASSE"));
    e.plz = m.value(QStringLiteral("PLZ"));
    e.ort = m.value(QStringLiteral("ORT"));
    e.name = m.value(QStringLiteral("Name"));
    e.telefon = m.value(QStringLiteral("Telefon"));
    e.finanzamt = m.value(QStringLiteral("Finanzamt"));
    e.fStrasse = m.value(QStringLiteral("F_Strasse"));
    e.fPlz = m.value(QStringLiteral("F_PLZ"));
    e.fPOrt = m.value(QStringLiteral("F_POrt"));
    return e;
}

} // namespace

// error is dereferenced on every failing path, so it must not be null. The state is checked first,
// so a company without German tax numbers is rejected before its record is read.
std::optional<ElsterFiler> readElsterFiler(const CompanyState& s, QString* error)
{
    const std::optional<FederalState> state = federalStateOfIndex(s.land);
    if (!state || !hasGermanTaxNumber(*state)) {
        *error = missingFederalStateMessage();
        return std::nullopt;
    }
    NameList mandant;
    if (!readCompanyValues(s.Programmverzeichnis, s.AktMandant, mandant, error))
        return std::nullopt;
    if (!isValidTaxOfficeNumber(mandant.value(QStringLiteral("F_Finanznr")))) {
        *error = QStringLiteral("Die Finanzsamtsnummer ist falsch!\nBitte tragen Sie diese ein!");
        return std::nullopt;
    }
    // Only the digits of the filing form count, so a number with no digits is reported as missing.
    const QString taxNumber = taxNumberForFiling(mandant.value(QStringLiteral("Steuernummer")));
    if (taxNumberDigits(taxNumber).isEmpty()) {
        *error = QStringLiteral("Die Steuernummer des Mandanten fehlt!\nBitte tragen Sie diese ein!");
        return std::nullopt;
    }
    // The 13-digit text is built from the tax number and the tax-office number.
    return ElsterFiler{*state, companyOf(mandant),
                       elsterTaxNumberText(taxNumber, mandant.value(QStringLiteral("F_Finanznr")))};
}

ElsterPreReturn preReturnInput(const ElsterFiler& filer, const VatReturnRun& run, const PreReturnChoices& choices,
                               const QDateTime& now)
{
    ElsterPreReturn input;
    input.common.company = filer.company;
    input.common.taxNumber13 = filer.taxNumber13;
    input.common.now = now;
    input.common.programVersion = QString::number(kProgramVersion, 'f', 2);
    input.common.test = choices.test;
    input.common.corrected = choices.corrected;
    input.periodYear = run.period.year;
    input.periodCode = run.period.code;
    input.documentsSeparately = choices.documentsSeparately;
    const VatReturnTables& v = run.result.tables;
    // Each line n gets two keys. For example, n = 5 gives "05N" for the base and "05S" for the
    // tax.
    for (size_t n = 0; n < size_t(VatReturnTables::lines); ++n) {
        const QString line = QString::number(n).rightJustified(2, u'0');
        input.lines.insert(line + u'N', v.base[n]);
        input.lines.insert(line + u'S', v.tax[n]);
    }
    input.payable = run.result.payable;
    return input;
}

ElsterExtension extensionInput(const ElsterFiler& filer, int fiscalYear, qint64 remainingPrepayments,
                               const ExtensionChoices& choices, const QDateTime& now)
{
    ElsterExtension input;
    input.common.company = filer.company;
    input.common.taxNumber13 = filer.taxNumber13;
    input.common.now = now;
    input.common.programVersion = QString::number(kProgramVersion, 'f', 2);
    input.common.test = choices.test;
    input.common.corrected = choices.corrected;
    input.fiscalYear = fiscalYear;
    // The product is formed in 128 bits before fromWideUnits, so multiplying the whole-euro amount
    // by unitsPerOne cannot overflow a 64-bit value.
    input.specialPrepayment = Amount::fromWideUnits(__int128(specialPrepayment(remainingPrepayments)) * Amount::unitsPerOne);
    input.offsetWanted = choices.offsetWanted;
    input.directDebitRevoked = choices.directDebitRevoked;
    return input;
}

} // namespace kx
