/*
 * Builds the balance sheet from the statement data. Four signed sums over the accounts produce the
 * balancing difference and the deficit not covered by equity: level 0 = 0 gives the profit, level
 * 0 from 1 to 3 the balance-sheet accounts, level 0 = 3 the carry-forwards, and level 1 = 7 the
 * equity. A rule callback adds these figures to the reserved blocks while buildSide lays out side
 * 1 and side 2. The template lines, then each side's heading, total and lines, become the text of
 * the sheet.
 */
#include "balancesheet.h"

namespace kx {

namespace {

// The reserved block keys of the classification.
constexpr BlockKey kOpenCarryForwards{2, 30};
constexpr BlockKey kYearResult{2, 31};
constexpr BlockKey kDeficit{2, 32};
constexpr BlockKey kDeficitPosition{1, 12};
constexpr int kEquityPosition = 7;

// The four signed sums over the statement's accounts, each selected by its level number as the
// field comments show.
struct Sums {
    Amount profit;        // S(Ebene0=0)
    Amount balanceSheet;  // S(Ebene0 1..3)
    Amount carryForwards; // S(Ebene0=3)
    Amount equity;        // S(Ebene1=7)
};

} // namespace

BalanceSheet buildBalanceSheet(const StatementData& data, const StatementOptions& options,
                               const QStringList& templateLines)
{
    Sums s;
    s.profit = data.signedSum([](const StatementAccount& a) { return a.ebene0 == 0; });
    s.balanceSheet = data.signedSum([](const StatementAccount& a) { return a.ebene0 > 0 && a.ebene0 < 4; });
    s.carryForwards = data.signedSum([](const StatementAccount& a) { return a.ebene0 == 3; });
    s.equity = data.signedSum([](const StatementAccount& a) { return a.ebene1 == kEquityPosition; });
    // What keeps both sides equal when the postings themselves do not balance.
    const Amount difference = (-(s.balanceSheet.round(2) + s.profit.round(2))).round(2);
    const Amount coveredBy = s.equity + s.profit;
    // The deficit exists only when coveredBy is negative. A coveredBy of -250.00 gives a deficit
    // of 250.00, and zero or above gives no deficit.
    const Amount deficit = coveredBy < Amount() ? (-coveredBy).round(2) : Amount();

    SideRules rules;
    // The callback captures the sums, difference and deficit by reference, so it may only run
    // while this function runs; both buildSide calls below do so. A block's amount starts as the
    // sum of its accounts' amounts.
    rules.evaluate = [&](const BlockKey& key, const QList<const StatementAccount*>& accounts) {
        BlockOutcome out;
        for (const StatementAccount* a : accounts)
            out.amount += a->amount;
        if (key == kYearResult) {
            out.amount += s.profit;
            if (!s.profit.isZero())
                out.items.append({QStringLiteral("Jahresüberschuß / Jahresfehlbetrag"), s.profit});
            if (!difference.isZero()) {
                out.amount += difference;
                out.items.append({QStringLiteral("Bilanzdifferenz"), difference});
            }
            // Equity used up by losses is shown as zero: the deficit stands on
            // the assets side, and both sides keep the same total.
            if (!deficit.isZero()) {
                out.amount += deficit;
                out.items.append({QStringLiteral("Nicht durch Eigenkapital gedeckter Fehlbetrag"), deficit});
            }
        } else if (key == kDeficit || key == kDeficitPosition) {
            if (!deficit.isZero()) {
                out.amount += deficit;
                out.items.append({QStringLiteral("Nicht durch Eigenkapital gedeckter Fehlbetrag"), deficit});
            }
        } else if (key == kOpenCarryForwards) {
            if (!s.carryForwards.isZero()) {
                out.amount += s.carryForwards;
                out.items.append({QStringLiteral("nicht abgeschlossene Saldenvortäge"), s.carryForwards});
            }
        }
        return out;
    };

    // Both sides are built with the same rules, so a reserved key adds its item on whichever side
    // its block appears.
    const SideResult assets = buildSide(data, 1, options, rules);
    const SideResult liabilities = buildSide(data, 2, options, rules);
    BalanceSheet out;
    out.assets = assets.total;
    out.liabilities = liabilities.total;
    out.assetRows = assets.rows;
    out.liabilityRows = liabilities.rows;
    // Formats a side total for its heading line.
    const auto total = [](Amount a) { return statementline::amountText(a); };
    // Each side: its heading, its total, then its lines.
    out.lines << templateLines << QStringLiteral("                                Bilanz Aktiva") << QString()
              << QStringLiteral("Summe der Aktiva : ") + total(assets.total) << QString() << assets.lines
              << QString() << QString(78, QLatin1Char('-')) << QStringLiteral("                                Bilanz Passiva")
              << QString() << QStringLiteral("Summe der Passiva : ") + total(liabilities.total) << QString()
              << liabilities.lines;
    return out;
}

} // namespace kx
