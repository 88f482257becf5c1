/*
 * Computes the business analysis table. For a posting selection, computePeriodBalances fills a
 * BalanceBook. The KONTEN accounts with a BWA line from 1 to 99 are paired with their balances,
 * and fillBwaLines turns them into line values and totals at offset 0 or at the cumulative offset.
 * computeBwa runs this once for a whole year and copies the computed lines. For any other period
 * it runs twice, first the period and then fiscal-year start to period end, and merges the two
 * error lists. readBwaSetup and bwaRequest gather the inputs, and storeBwa and buildBwaJob pass
 * the table on to reporting.
 */
#include "bwa.h"

#include "books/companystate.h"
#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/postingsettings.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "store/database.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace kx {

namespace {

constexpr int kDecimals = 2;

// Both ends are inclusive, so {6, 19} covers fourteen lines.
struct LineRange {
    int first, last;
};

// Lines whose value is T(n) as it stands, and the costs shown positive.
constexpr LineRange kRevenueLines{1, 5};
// Cost lines are negated when filled, so a debit-natured balance of 50.00 shows as 50.00.
constexpr LineRange kCostLines{6, 19};
constexpr LineRange kNeutralExpenseLines{30, 32};
constexpr LineRange kNeutralIncomeLines{33, 40};

// Adds lines first..last of the block at offset and rounds after each addition. Every line in r
// must already be set, because each entry is dereferenced without a check.
Amount sumOf(const BwaTable& t, int offset, LineRange r)
{
    Amount sum;
    for (int n = r.first; n <= r.last; ++n)
        sum = (sum + *t.entries[size_t(offset + n)]).round(kDecimals);
    return sum;
}

// The accounts with a line, as the last period computation left them.
std::optional<QList<BwaAccount>> readBwaAccounts(Database& year, const BalanceBook& book)
{
    // Accounts that the book does not hold are skipped without an error; only a failed query gives
    // nullopt.
    QList<BwaAccount> out;
    const bool ok = year.forEachRow(QStringLiteral("SELECT Kontonummer, BWA FROM KONTEN WHERE BWA BETWEEN 1 AND 99"),
                                    {}, [&](const QSqlQuery& q) {
                                        const qint64 number = q.value(0).toLongLong();
                                        const auto* account = book.account(number);
                                        if (!account)
                                            return;
                                        out.append({q.value(1).toInt(), account->creditNatured,
                                                    account->values[size_t(BalanceBook::Slot::Balance)]});
                                    });
    if (!ok)
        return std::nullopt;
    return out;
}

// One period computation into the table at offset; false on failure.
bool computeInto(Database& year, const BwaRequest& request, const std::optional<DateRange>& range, int offset,
                 BwaTable& table, ErrorList& errors, Progress& progress)
{
    // Without a range the selection has no condition, so every posting of the year is taken.
    PostingSelection selection;
    if (range) {
        selection.condition = QStringLiteral("Datum BETWEEN ? AND ?");
        selection.binds = {range->first.toString(Qt::ISODate), range->last.toString(Qt::ISODate)};
    }
    // Each call builds a fresh book, so the period and cumulative computations share no balances.
    BalanceBook book(request.receivablesCollective, request.payablesCollective);
    // Every selected posting counts as inside the period: no start, no end.
    if (!computePeriodBalances(year, selection, QDate(), QDate(), request.receivablesCollective,
                               request.payablesCollective, errors, progress, &book,
                               request.convert ? &*request.convert : nullptr))
        return false;
    const auto accounts = readBwaAccounts(year, book);
    if (!accounts)
        return false;
    fillBwaLines(table, *accounts, offset);
    return true;
}

} // namespace

// Text n belongs to entry n, so the list keeps all 200 positions, and uncomputed entries give
// empty strings.
QStringList BwaTable::texts() const
{
    QStringList out;
    out.reserve(size);
    for (const auto& e : entries)
        out.append(e ? reportDecimalText(*e) : QString());
    return out;
}

const QList<int>& bwaComputedLines()
{
    // Built once on first use. The ranges are added in ascending order, then the totals, giving
    // 1..19, 30..40, 80, 85, 87, 90, 93.
    static const QList<int> lines = [] {
        QList<int> l;
        for (const LineRange r : {kRevenueLines, kCostLines, kNeutralExpenseLines, kNeutralIncomeLines})
            for (int n = r.first; n <= r.last; ++n)
                l.append(n);
        l << 80 << 85 << 87 << 90 << 93;
        return l;
    }();
    return lines;
}

void fillBwaLines(BwaTable& table, const QList<BwaAccount>& accounts, int offset)
{
    // T(n): each account's balance rounded, revenue positive, expense negative.
    std::array<Amount, 100> t{};
    // t is indexed 0..99, and the range check keeps every write inside it. Several accounts on the
    // same line add up.
    for (const BwaAccount& a : accounts) {
        if (a.line < 1 || a.line > 99)
            continue;
        // Each balance is rounded before summing, so two accounts of 0.004 add to 0.00, not 0.01.
        // A debit-natured balance of 50.00 becomes -50.00.
        const Amount b = a.balance.round(kDecimals);
        t[size_t(a.line)] += a.creditNatured ? b : -b;
    }
    const auto set = [&](int n, Amount v) { table.entries[size_t(offset + n)] = v.round(kDecimals); };
    for (const LineRange r : {kRevenueLines, kNeutralExpenseLines, kNeutralIncomeLines})
        for (int n = r.first; n <= r.last; ++n)
            set(n, t[size_t(n)]);
    for (int n = kCostLines.first; n <= kCostLines.last; ++n)
        set(n, -t[size_t(n)]);
    const auto e = [&](int n) { return *table.entries[size_t(offset + n)]; };
    set(80, e(1) + e(2));
    set(85, e(80) + e(3) + e(4) + e(5));
    set(87, sumOf(table, offset, kCostLines));
    set(90, sumOf(table, offset, kNeutralExpenseLines));
    set(93, sumOf(table, offset, kNeutralIncomeLines));
}

std::optional<BwaResult> computeBwa(Database& year, const BwaRequest& request, ErrorList& errors, Progress& progress,
                                    QString* error)
{
    BwaResult result;
    result.period = request.period.text;
    result.evaluation = evaluationText(request.currencyName);
    // The database text is written only when the database reports a failure; any other failure
    // leaves *error empty.
    const auto failed = [&]() -> std::optional<BwaResult> {
        if (error)
            *error = year.failed() ? year.lastError() : QString();
        return std::nullopt;
    };

    if (request.period.wholeYear()) {
        // Both selections are the whole year: one computation serves both halves.
        if (!computeInto(year, request, std::nullopt, 0, result.table, errors, progress))
            return failed();
        // Only computed lines are copied, so the other cumulative entries stay empty, as they do
        // in the period block.
        for (int n : bwaComputedLines())
            result.table.entries[size_t(BwaTable::cumulativeOffset + n)] = result.table.entries[size_t(n)];
        return result;
    }

    if (!computeInto(year, request, request.period.range, 0, result.table, errors, progress))
        return failed();
    // The second computation starts the error list afresh; keep what the
    // first one found.
    const QStringList first = errors.lines();
    // Runs from the fiscal year's first day to the period's last day, into entries 101..193.
    const DateRange toDate{request.fiscalYear.first, request.period.range.last};
    if (!computeInto(year, request, toDate, BwaTable::cumulativeOffset, result.table, errors, progress))
        return failed();
    // Lines of the first run that the second run did not report are added back, so a line found by
    // both appears once.
    QSet<QString> seen(errors.lines().cbegin(), errors.lines().cend());
    for (const QString& line : first)
        if (!seen.contains(line))
            errors.add(line);
    return result;
}

std::optional<BwaSetup> readBwaSetup(const CompanyState& state, QString* error)
{
    const auto settings = readPostingSettings(state, error);
    if (!settings)
        return std::nullopt;
    BwaSetup setup;
    setup.fiscalYear = settings->fiscalYear;
    setup.receivablesCollective = settings->receivables;
    setup.payablesCollective = settings->payables;
    setup.conversion = {settings->currencies, settings->euroCurrency, settings->bookCurrency,
                        settings->otherCurrency};
    setup.bookCurrency = settings->currencyShortName(settings->bookCurrency);
    setup.otherCurrency = settings->currencyShortName(settings->otherCurrency);

    // The program database is opened read-only, and the chart is queried only when it is open. A
    // failure to open or a failed query returns nothing with the database's text.
    Database program(state.Programmverzeichnis, Database::Mode::ReadOnly);
    const QVariant chart = program.isOpen() ? program.scalar(QStringLiteral("SELECT Kontenrahmen FROM MANDANT WHERE Mandant = ?"),
                                                             {state.AktMandant})
                                            : QVariant();
    if (!program.isOpen() || program.failed()) {
        if (error)
            *error = program.lastError();
        return std::nullopt;
    }
    setup.projectFile = bwaProjectFile(chart.toString());
    return setup;
}

BwaRequest bwaRequest(const BwaSetup& setup, const EvaluationPeriod& period, bool convert)
{
    BwaRequest r;
    r.period = period;
    r.fiscalYear = setup.fiscalYear;
    r.receivablesCollective = setup.receivablesCollective;
    r.payablesCollective = setup.payablesCollective;
    // Only with convert does the request carry the conversion and the other currency's name;
    // otherwise it carries the book currency and no conversion.
    if (convert)
        r.convert = setup.conversion;
    r.currencyName = convert ? setup.otherCurrency : setup.bookCurrency;
    return r;
}

void storeBwa(ReportValues& values, const BwaResult& result)
{
    values.bwa = result.table.texts();
    values.period = result.period;
    values.evaluation = result.evaluation;
}

std::optional<PrintJob> buildBwaJob(const ReportContext& context, const QString& projectFile, QString* error)
{
    ListJobRequest request;
    request.kind = printkind::Bwa;
    request.projectFile = projectFile;
    return buildListJob(context, request, error);
}

QString bwaProjectFile(const QString& chartOfAccounts)
{
    // The match is a case-insensitive substring test, so any chart name containing the club
    // chart's name selects "BWAVerein.lst".
    return chartOfAccounts.contains(QLatin1StringView("Vereinskontenrahmen"), Qt::CaseInsensitive)
               ? QStringLiteral("BWAVerein.lst")
               : QStringLiteral("BWA.LST");
}

} // namespace kx
