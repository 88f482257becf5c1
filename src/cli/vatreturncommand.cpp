/*
 * Implements the ustva command, which computes the VAT pre-return for a period and prints it as a
 * record, as JSON, as text from a template, or as a PDF form. vatReturn reads all flags and
 * options, rejects unknown ones and allows at most one output kind. It then opens the year,
 * resolves the period and computes the return through computeVatReturnForCommand. Text and PDF go
 * through printValues, which stores the return and the company's record into ReportValues for
 * printText or printForm. JSON and the default record are built directly from the result's tables
 * and show only lines with a nonzero amount.
 */
#include "context.h"
#include "entryoptions.h"
#include "periodoptions.h"
#include "vatreturncompute.h"
#include "reportoutput.h"

#include "books/companystate.h"
#include "common/errorlist.h"
#include "reportdata/printjob.h"
#include "reports/statementprint.h"
#include "reports/statementrun.h"
#include "vat/vatreturnforms.h"
#include "vat/vatreturnrun.h"
#include "vat/vatreturnvalues.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

// Rounds through Amount first, then formats with exactly that many decimals. With 0 decimals a
// base prints with no decimal point.
QString money(Amount a, int decimals) { return QString::number(a.round(decimals).toDouble(), 'f', decimals); }

// A line counts as used when any of its four amounts is nonzero. Unused lines are left out of both
// the JSON and the record output.
bool lineUsed(const VatReturnTables& v, size_t n)
{
    return !v.base[n].isZero() || !v.tax[n].isZero() || !v.secondBase[n].isZero() || !v.secondTax[n].isZero();
}

// The values the form and the text template print: the stored return and
// the company's record.
std::optional<ReportValues> printValues(Context& c, const VatReturnRun& run, VatReturnOptions options, int* rc)
{
    // The posting settings supply the currencies that the options need. On failure, *rc is left as
    // postingSettings set it.
    const auto settings = postingSettings(c, rc);
    if (!settings)
        return std::nullopt;
    setVatReturnCurrencies(options, *settings);
    ReportValues values;
    QString problem;
    if (!storeVatReturnOfCompany(values, c.state(), run, options, &problem)) {
        *rc = c.fail(DataError, problem);
        return std::nullopt;
    }
    return values;
}

int printText(Context& c, const ReportValues& values)
{
    const QString programDirectory = c.state().Programmverzeichnis;
    const QString path = templateFilePath(programDirectory, kVatReturnTemplate);
    // The template is checked as a file up front, so a missing one is reported by its path as a
    // data error.
    if (!QFileInfo(path).isFile())
        return c.fail(DataError, QStringLiteral("Die Textvorlage \"%1\" fehlt.").arg(path));
    QTextStream out(stdout);
    // Written straight to standard output rather than through c.out().
    out << vatReturnText(values, programDirectory) << '\n';
    return Success;
}

// Both pages of the form of the period's year into one PDF, front first.
int printForm(Context& c, const ReportValues& values, int periodYear, const QString& pdf)
{
    const CompanyState& s = c.state();
    // The form files depend on the period's year, so a return for another year prints that year's
    // form.
    const VatFormFiles files = vatFormFiles(s.Programmverzeichnis, periodYear);
    QString problem;
    // count is the number of pages written. An empty result means failure, and problem explains
    // it.
    const auto count = writeVatFormPdf(reportContextOf(s, values), files, pdf, &problem);
    if (!count)
        return c.fail(DataError, problem);
    c.out().record({{QStringLiteral("Projekt"),
                     QFileInfo(files.page1).fileName() + QStringLiteral(", ") + QFileInfo(files.page2).fileName()},
                    {QStringLiteral("Seiten"), *count},
                    {QStringLiteral("Ausgabe"), pdf}});
    return Success;
}

// ustva [--month M | --quarter Q | --year JAHR | --from D --to D] [--corrected] [--documents] [--zero-blank]
//       [--json | --text | --pdf DATEI]
int vatReturn(Context& c)
{
    // Only the bare command word is accepted; the period and the output are given as options.
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("ustva erwartet keine weiteren Wörter."));
    // Built here, before unused options are rejected, and resolved only after the year is open.
    const PeriodOptions periodOptions(c);
    const bool corrected = c.flag(QStringLiteral("corrected"));
    const bool documents = c.flag(QStringLiteral("documents"));
    const bool zeroBlank = c.flag(QStringLiteral("zero-blank"));
    const bool asText = c.flag(QStringLiteral("text"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    // json is also true when JSON output was chosen globally. The exclusivity check below counts
    // only an explicit --json, so global JSON mode together with --text or --pdf is not a
    // conflict.
    const bool json = c.flag(QStringLiteral("json")) || c.out().json();
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    // At most one of the three output kinds is allowed: --text together with --pdf sums to 2 and
    // is refused.
    if (int(asText) + int(pdf.has_value()) + int(c.flag(QStringLiteral("json"))) > 1)
        return c.fail(Usage, QStringLiteral("ustva gibt nur eines aus: --json, --text oder --pdf."));
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    int rc = Success;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    ErrorList hints;
    // hints collects the computation's findings. They are shown during the computation and
    // repeated under Hinweise in the JSON output.
    const auto run = computeVatReturnForCommand(c, *period, hints, &rc);
    if (!run)
        return rc;

    // --corrected, --documents and --zero-blank reach the text and PDF output only through
    // VatReturnOptions.
    if (asText || pdf) {
        VatReturnOptions options;
        options.corrected = corrected;
        options.documents = documents;
        options.zeroBlank = zeroBlank;
        const auto values = printValues(c, *run, options, &rc);
        if (!values)
            return rc;
        // When asText is false, pdf must hold a value here, since one of the two led into this
        // branch.
        return asText ? printText(c, *values) : printForm(c, *values, run->period.year, *pdf);
    }

    const VatReturnResult& result = run->result;
    const VatReturnPeriod& p = run->period;
    const VatReturnTables& v = result.tables;
    // With --zero-blank, a zero amount prints as an empty string instead of 0 or 0.00.
    const auto shown = [&](Amount a, int decimals) { return zeroBlank && a.isZero() ? QString() : money(a, decimals); };
    // The indexes into v.sums that are reported, named Summe1, Summe5, Summe10 and so on.
    const int sumIndexes[] = {1, 5, 10, 15, 20};

    if (json) {
        // Amounts stay numbers: --zero-blank only leaves the printed boxes empty.
        QJsonArray lines;
        for (size_t n = 0; n < size_t(VatReturnTables::lines); ++n)
            if (lineUsed(v, n))
                lines.append(QJsonObject{{QStringLiteral("Zeile"), int(n)},
                                         {QStringLiteral("Bemessungsgrundlage"), jsonAmount(v.base[n].round(0))},
                                         {QStringLiteral("Steuer"), jsonAmount(v.tax[n])},
                                         {QStringLiteral("BemessungsgrundlageGebucht"), jsonAmount(v.secondBase[n])},
                                         {QStringLiteral("SteuerGebucht"), jsonAmount(v.secondTax[n])}});
        QJsonObject sums;
        for (int i : sumIndexes)
            sums.insert(QStringLiteral("Summe%1").arg(i), jsonAmount(v.sums[size_t(i)]));
        // The dates come from the resolved period, while the label and the code come from the
        // computed run's period.
        printJson(QJsonObject{{QStringLiteral("Zeitraum"), QJsonObject{{QStringLiteral("Von"), jsonDate(period->range.first)},
                                                                       {QStringLiteral("Bis"), jsonDate(period->range.last)},
                                                                       {QStringLiteral("Bezeichnung"), p.text}}},
                              {QStringLiteral("Zeitraumkennzahl"), p.code},
                              {QStringLiteral("Zeilen"), lines},
                              {QStringLiteral("Summen"), sums},
                              {QStringLiteral("Umsatzsteuerueberschuss"), jsonAmount(result.payable)},
                              {QStringLiteral("BerichtigteAnmeldung"), corrected},
                              {QStringLiteral("BelegeGesondert"), documents},
                              {QStringLiteral("Abgebrochen"), result.aborted},
                              {QStringLiteral("Hinweise"), QJsonArray::fromStringList(vatReturnFindings(hints))}});
        return Success;
    }

    Fields fields{{QStringLiteral("ZEITRAUM"), p.text},
                  {QStringLiteral("Zeitraumkennzahl"), p.code},
                  {QStringLiteral("berichtigte Anmeldung"), corrected ? QStringLiteral("ja") : QStringLiteral("nein")},
                  {QStringLiteral("Belege gesondert"), documents ? QStringLiteral("ja") : QStringLiteral("nein")}};
    for (size_t n = 0; n < size_t(VatReturnTables::lines); ++n)
        if (lineUsed(v, n))
            fields.append({QStringLiteral("Zeile %1").arg(n),
                           QStringLiteral("Bemessungsgrundlage %1  Steuer %2  (gebucht %3 / %4)")
                               .arg(shown(v.base[n], 0), shown(v.tax[n], 2), shown(v.secondBase[n], 2),
                                    shown(v.secondTax[n], 2))});
    for (int i : sumIndexes)
        fields.append({QStringLiteral("Summe %1").arg(i), shown(v.sums[size_t(i)], 2)});
    // The payable amount always prints, even with --zero-blank, because it goes through money
    // rather than shown.
    fields.append({QStringLiteral("Umsatzsteuerüberschuß"), money(result.payable, 2)});
    c.out().record(fields);
    return Success;
}

} // namespace

int runVatReturn(Context& c)
{
    return vatReturn(c);
}

} // namespace kx::cli
