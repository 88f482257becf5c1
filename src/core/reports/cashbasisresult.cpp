/*
 * Fills the line table of the cash-basis result form. Account amounts are summed per form line,
 * receipts and expenses are added over fixed line lists, and the profit adds released reserves and
 * subtracts new ones. Separate functions give the page projects for a fiscal year and read a
 * filled table back into its non-zero entries.
 */
#include "cashbasisresult.h"

#include "reportdata/reportvalues.h"

#include <map>

namespace kx {

const QList<int>& cashBasisReceiptLines()
{
    // 119 is a "davon" line of 111 and is not added again.
    static const QList<int> lines = {111, 104, 112, 103, 140, 141, 102, 106, 108, 123};
    return lines;
}

const QList<int>& cashBasisExpenseLines()
{
    static const QList<int> lines = {190, 191, 192, 100, 110, 120, 136, 131, 130, 134, 138, 132, 137, 135,
                                     150, 152, 151, 280, 221, 281, 194, 222, 223, 224, 127, 232, 234, 185,
                                     186, 183, 164, 165, 171, 172, 177, 144, 145, 146, 147, 142, 176};
    return lines;
}

namespace {
constexpr int kReceipts = 159;
constexpr int kExpenses = 199;
constexpr int kProfit = 219;
constexpr int kReleasedReserves = 188; // added to the profit
constexpr int kNewReserves = 187;      // taken off the profit

QString entryText(Amount a) { return QString::number(a.round(2).toDouble(), 'f', 2); }
} // namespace

QStringList cashBasisLines(const StatementData& data)
{
    // An ordered map, so lines are written in ascending order. Accounts whose form line lies
    // outside 1..cashBasisLines-1 are ignored.
    std::map<int, Amount> sums;
    for (const StatementAccount& a : data.accounts())
        if (a.formLine > 0 && a.formLine < ReportValues::cashBasisLines)
            sums[a.formLine] += a.amount;
    const auto sumOf = [&](const QList<int>& lines) {
        Amount s;
        for (int n : lines)
            if (const auto it = sums.find(n); it != sums.end())
                s += it->second;
        return s;
    };
    const Amount receipts = sumOf(cashBasisReceiptLines());
    const Amount expenses = sumOf(cashBasisExpenseLines());
    // Receipts of 10000.00, expenses of 6000.00, released reserves of 500.00 and new reserves of
    // 200.00 give a profit of 4300.00.
    const Amount profit = receipts - expenses + sumOf({kReleasedReserves}) - sumOf({kNewReserves});

    QStringList out(ReportValues::cashBasisLines);
    for (const auto& [line, amount] : sums)
        out[line] = entryText(amount);
    out[kReceipts] = entryText(receipts);
    out[kExpenses] = entryText(expenses);
    out[kProfit] = entryText(profit);
    return out;
}

QStringList cashBasisFormPages(int fiscalYear)
{
    QStringList pages;
    // Before 2006 there are five pages with upper-case names. 2006 uses its own edition, 2007 uses
    // the "2008" edition, and every later year uses "2009", always with four pages.
    if (fiscalYear < 2006) {
        for (int n = 1; n <= 5; ++n)
            pages << QStringLiteral("EAR0%1.CRD").arg(n);
        return pages;
    }
    const QString edition = fiscalYear == 2006 ? QStringLiteral("2006")
                            : fiscalYear == 2007 ? QStringLiteral("2008")
                                                 : QStringLiteral("2009");
    for (int n = 1; n <= 4; ++n)
        pages << QStringLiteral("EAR0%1_%2.crd").arg(n).arg(edition);
    return pages;
}

QList<QPair<int, Amount>> cashBasisEntries(const QStringList& lines)
{
    QList<QPair<int, Amount>> out;
    // Index 0 is skipped. Text that does not parse becomes 0.0 and, like a zero value, is left
    // out.
    for (int n = 1; n < lines.size(); ++n) {
        if (lines.at(n).isEmpty())
            continue;
        const Amount a = Amount::fromDouble(lines.at(n).toDouble());
        if (!a.isZero())
            out.append({n, a});
    }
    return out;
}

} // namespace kx
