/*
 * Turns statement data into a list print job for the statement layout. buildStatementReportJob has
 * the balance-sheet or profit-and-loss builder produce its rows, and a PageLines collector turns
 * each row into one or more page lines. The collector wraps each caption to its level's width and
 * puts the amount on the last wrapped line. Each page line then becomes one named record. The
 * company names are read first, and if they cannot be read no job is built.
 */
#include "statementreport.h"

#include "balancesheet.h"
#include "profitandloss.h"

#include "reportdata/preparedrecords.h"

namespace kx {

namespace {

// The fields of one printed line. Each level has its own text field, which
// the project places at its indentation; headings and totals print their
// amount in bold ("ZEILE.SUMME"), the rest in "ZEILE.BETRAG".
struct PageLine {
    // text1 to text3 hold the captions of headings, groups and subgroups, and text4 holds those of
    // accounts and items. account is filled only on an account's first line, even when its caption
    // wraps.
    QString text1, text2, text3, account, text4;
    // Both hold amounts already formatted by reportGroupedText. A caption that wraps carries its
    // amount only on its last line.
    QString amount, total;
};

// How many characters each text field takes without being cut: the widths
// the project gives them at its font, measured on capitals and bold type.
constexpr int kHeadingWidth = 55;
constexpr int kGroupWidth = 55;
constexpr int kSubGroupWidth = 52;
constexpr int kAccountWidth = 45;

// Collects page lines in print order. Every add, heading and total appends at least one line,
// because wrappedCaption never returns an empty list.
class PageLines {
public:
    void blank() { lines_.append(PageLine()); }

    // A caption over as many lines as it needs; the amount on its last.
    void add(const StatementRow& row)
    {
        // A position opens a new block with a blank line and puts its amount in the bold total
        // column. Groups, subgroups, accounts and items fill deeper text columns and put theirs in
        // the plain amount column.
        switch (row.kind) {
        case StatementRow::Kind::Position:
            blank();
            caption(&PageLine::text1, row.text, kHeadingWidth, &PageLine::total, row.amount);
            break;
        case StatementRow::Kind::Group:
            caption(&PageLine::text2, row.text, kGroupWidth, &PageLine::amount, row.amount);
            break;
        case StatementRow::Kind::SubGroup:
            caption(&PageLine::text3, row.text, kSubGroupWidth, &PageLine::amount, row.amount);
            break;
        case StatementRow::Kind::Account: {
            // Remembers where this account's lines begin, so that the number lands on the first
            // line of a caption that wraps over several lines.
            const qsizetype first = lines_.size();
            caption(&PageLine::text4, row.text, kAccountWidth, &PageLine::amount, row.amount);
            lines_[first].account = QString::number(row.account);
            break;
        }
        case StatementRow::Kind::Item:
            caption(&PageLine::text4, row.text, kAccountWidth, &PageLine::amount, row.amount);
            break;
        }
    }

    // A heading such as "Aktiva" has no amount field (nullptr), so none of its lines gets an
    // amount.
    void heading(const QString& text)
    {
        blank();
        caption(&PageLine::text1, text, kHeadingWidth, nullptr, Amount());
    }

    void total(const QString& text, Amount amount)
    {
        blank();
        caption(&PageLine::text1, text, kHeadingWidth, &PageLine::total, amount);
    }

    const QList<PageLine>& lines() const { return lines_; }

private:
    // field and amountField are member pointers, so one routine can fill any column. Example: a
    // heading that wraps into two lines at width 55 gives two lines, and only the second carries
    // the total.
    void caption(QString PageLine::*field, const QString& text, int width, QString PageLine::*amountField,
                 Amount amount)
    {
        const QStringList parts = wrappedCaption(text, width);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            PageLine line;
            line.*field = parts.at(i);
            if (amountField && i == parts.size() - 1)
                line.*amountField = reportGroupedText(amount);
            lines_.append(line);
        }
    }

    QList<PageLine> lines_;
};

// A page line as the record ABSCHLUSS.LST prints.
NameList pageLineNames(const PageLine& l)
{
    // Every record carries all seven names; the columns a line does not use stay empty.
    NameList names;
    names.set(QStringLiteral("ZEILE.TEXT1"), l.text1);
    names.set(QStringLiteral("ZEILE.TEXT2"), l.text2);
    names.set(QStringLiteral("ZEILE.TEXT3"), l.text3);
    names.set(QStringLiteral("ZEILE.KONTO"), l.account);
    names.set(QStringLiteral("ZEILE.TEXT4"), l.text4);
    names.set(QStringLiteral("ZEILE.BETRAG"), l.amount);
    names.set(QStringLiteral("ZEILE.SUMME"), l.total);
    return names;
}

// One calendar month from its first to its last day.
bool isOneMonth(const DateRange& range)
{
    const QDate& first = range.first;
    // Example: if first is the 1st of February, first.addMonths(1).addDays(-1) is the last day of
    // February, so only a range ending on that day counts. An invalid first date never counts as a
    // month.
    return first.isValid() && first.day() == 1 && range.last == first.addMonths(1).addDays(-1);
}

} // namespace

QString statementReportTitle(StatementReportKind kind)
{
    // ProfitAndLoss falls through to the shared return below, so it gets the profit-and-loss
    // title.
    switch (kind) {
    case StatementReportKind::BalanceSheet: return QStringLiteral("Bilanz");
    case StatementReportKind::CashBasis: return QStringLiteral("Einnahme-Überschuss-Rechnung");
    case StatementReportKind::ProfitAndLoss: break;
    }
    return QStringLiteral("Gewinn- und Verlustrechnung");
}

QString periodResultHeading(const EvaluationPeriod& period)
{
    // The whole year is tested first, so a whole year is never called a month. A free range that
    // exactly covers one calendar month is still named as a month.
    if (period.wholeYear())
        return QStringLiteral("Jahresüberschuss/Jahresfehlbetrag");
    if (period.choice == EvaluationPeriod::Choice::Month || isOneMonth(period.range))
        return QStringLiteral("Monatsergebnis");
    return QStringLiteral("Periodenergebnis");
}

// Words are added to the current line while it stays within width. Example at width 15:
// "Forderungen aus Lieferungen" gives "Forderungen aus" (11+1+3=15), then "Lieferungen" on a new
// line.
QStringList wrappedCaption(const QString& text, int width)
{
    QStringList out;
    QString line;
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // An overlong word first flushes the current line, then is cut into pieces of width
        // characters. Example at width 5: "ABCDEFGHIJKL" gives "ABCDE" and "FGHIJ", and "KL" goes
        // on as a normal word.
        while (word.size() > width) {
            if (!line.isEmpty()) {
                out << line;
                line.clear();
            }
            out << word.left(width);
            word = word.mid(width);
        }
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += QLatin1Char(' ') + word;
        else {
            out << line;
            line = word;
        }
    }
    // An empty or all-blank text still gives one empty line, so callers may index the first line.
    if (!line.isEmpty() || out.isEmpty())
        out << line;
    return out;
}

std::optional<PrintJob> buildStatementReportJob(const ReportContext& context, const StatementData& data,
                                                const StatementReportRequest& request, QString* error)
{
    // When the company names cannot be read, nothing is returned and *error is left as
    // companyNames set it.
    auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    PageLines page;
    if (request.kind == StatementReportKind::BalanceSheet) {
        // The page shows the assets, their total, a blank line, then the liabilities and their
        // total.
        const BalanceSheet sheet = buildBalanceSheet(data, request.options, {});
        page.heading(QStringLiteral("Aktiva"));
        for (const StatementRow& row : sheet.assetRows)
            page.add(row);
        page.total(QStringLiteral("Summe der Aktiva"), sheet.assets);
        page.blank();
        page.heading(QStringLiteral("Passiva"));
        for (const StatementRow& row : sheet.liabilityRows)
            page.add(row);
        page.total(QStringLiteral("Summe der Passiva"), sheet.liabilities);
    } else {
        // Only the cash-basis kind uses the text mode. Both profit-and-loss kinds end with the
        // period's result under the heading chosen for the period.
        const ProfitAndLossMode mode = request.kind == StatementReportKind::CashBasis
                                           ? ProfitAndLossMode::CashBasisText
                                           : ProfitAndLossMode::Statement;
        const ProfitAndLoss pl = buildProfitAndLoss(data, request.options, mode, {});
        for (const StatementRow& row : pl.rows)
            page.add(row);
        page.blank();
        page.total(periodResultHeading(request.period), pl.result);
    }
    PrintJob job;
    job.projectFile = kStatementReportProject;
    job.type = ProjectType::List;
    job.kind = printkind::Company;
    job.variables = *company;
    job.variables.set(QStringLiteral("ZEITRAUM"), request.period.text);
    job.variables.set(QStringLiteral("TEXT.TITEL"), statementReportTitle(request.kind));
    // ANZAHL counts the page lines, including blank and wrapped lines, not the statement rows.
    job.variables.set(QStringLiteral("ANZAHL"), QString::number(page.lines().size()));
    QList<NameList> records;
    records.reserve(page.lines().size());
    for (const PageLine& line : page.lines())
        records.append(pageLineNames(line));
    // The records are captured by copy, so the job keeps its own data. Each call to openRecords
    // starts a new PreparedRecords over the same lines.
    job.openRecords = [records] { return std::make_unique<PreparedRecords>(records); };
    return job;
}

} // namespace kx
