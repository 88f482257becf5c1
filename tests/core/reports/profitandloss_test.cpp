/*
 * Checks the profit-and-loss statement built from a StatementChart, and the cash-basis form values
 * derived from the same chart. buildProfitAndLoss takes the chart data, a depth option, a mode and
 * a title, and returns the result plus the printed lines. The cash-basis modes also count VAT
 * accounts that have a return line, and they replace the title. cashBasisLines fills ReportValues
 * with sums per form line, which lookupReportValue reads by name. cashBasisFormPages picks the
 * form files for a fiscal year.
 */
#include "statementchart.h"

#include "reportdata/reportvalues.h"
#include "reports/cashbasisresult.h"
#include "reports/profitandloss.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Pads head with dots to width, cutting a longer head, and right-aligns the amount in amountWidth.
// " Erträge " at 64 plus "2.000,00" at 14 gives a 78-character line; account lines use 63 and 13,
// so they are two characters shorter.
QString dotted(const QString& head, int width, const QString& amount, int amountWidth)
{
    return head.leftJustified(width, QLatin1Char('.'), true) + amount.rightJustified(amountWidth);
}

TEST(ProfitAndLoss, RevenueAddsAndExpenseSubtracts)
{
    StatementChart chart;
    const ProfitAndLoss pl = buildProfitAndLoss(chart.data(), {}, ProfitAndLossMode::Statement,
                                                {QStringLiteral("Gewinn- und Verlustrechnung")});
    // 900 = revenue 2000 minus rent 1000 minus trade tax 100.
    EXPECT_EQ(pl.result, money(900));
    // Positions show expenses as negative, while the account lines below them are unsigned. For
    // example, 4210 Miete reads 1.000,00 under Raumkosten -1.000,00.
    const QStringList expected = {
        "Gewinn- und Verlustrechnung",
        "Jahresüberschuß : 900,00",
        "",
        "",
        dotted(" Erträge ", 64, "2.000,00", 14),
        "",
        dotted("   Umsatzerlöse ", 64, "2.000,00", 14),
        "",
        dotted("       8400 Erlöse ", 63, "2.000,00", 13),
        "",
        dotted(" Aufwendungen ", 64, "-1.000,00", 14),
        "",
        dotted("   Sonstige Aufwendungen ", 64, "-1.000,00", 14),
        "",
        dotted("     Raumkosten ", 64, "-1.000,00", 14),
        "",
        dotted("       4210 Miete ", 63, "1.000,00", 13),
        "",
        // A position without children shows its accounts at every depth.
        dotted(" Steuern ", 64, "-100,00", 14),
        "",
        dotted("       4320 Gewerbesteuer ", 63, "100,00", 13),
    };
    EXPECT_EQ(pl.lines, expected);

    // Depth 1 hides 8400 below Umsatzerlöse, but 4320 still shows because its position Steuern has
    // no children. The result does not depend on the depth.
    const ProfitAndLoss coarse = buildProfitAndLoss(chart.data(), {1, false}, ProfitAndLossMode::Statement, {});
    EXPECT_EQ(coarse.result, money(900));
    EXPECT_EQ(coarse.lines.filter("8400").size(), 0);
    EXPECT_EQ(coarse.lines.filter("4320 Gewerbesteuer").size(), 1);
}

TEST(ProfitAndLoss, AStatementThatDoesNotMatchTheBalanceSheetShowsTheConversionDifference)
{
    StatementChart chart;
    chart.row(1200).amount = 5000.5; // the balance-sheet accounts miss 0.50
    const ProfitAndLoss pl = buildProfitAndLoss(chart.data(), {}, ProfitAndLossMode::Statement, {});
    // The result follows the balance-sheet side with 900.50. The 0.50 gap to the accounts' 900
    // becomes the statement's last line.
    EXPECT_EQ(pl.result, money(900.5));
    EXPECT_EQ(pl.lines.first(), "Jahresüberschuß : 900,50");
    EXPECT_EQ(pl.lines.last(), dotted(" Gewinne / Verlust aus Währungsumrechnung  ", 64, "0,50", 14));
    // The cash-basis text shows no such line.
    const ProfitAndLoss cash = buildProfitAndLoss(chart.data(), {}, ProfitAndLossMode::CashBasisText, {});
    EXPECT_FALSE(cash.lines.join('\n').contains("Währungsumrechnung"));
}

TEST(ProfitAndLoss, OnACashBasisVatAccountsWithAReturnLineCountAsReceiptsAndPayments)
{
    StatementChart chart;
    struct Case {
        ProfitAndLossMode mode;
        double result;
        bool vatShown;
    };
    // Output VAT 380 is a receipt, input VAT 190 a payment among the taxes.
    const Case cases[] = {{ProfitAndLossMode::Statement, 900, false},
                          {ProfitAndLossMode::CashBasisText, 1090, true},
                          {ProfitAndLossMode::CashBasisForm, 1090, true}};
    for (const Case& c : cases) {
        const ProfitAndLoss pl = buildProfitAndLoss(chart.data(), {}, c.mode,
                                                    {QStringLiteral("GEWINN- UND VERLUSTrechnung {ZEITRAUM}")});
        SCOPED_TRACE(int(c.mode));
        // On a cash basis the result is 900 + 380 output VAT − 190 input VAT = 1090.
        EXPECT_EQ(pl.result, money(c.result));
        EXPECT_EQ(pl.lines.join('\n').contains("1776 Umsatzsteuer"), c.vatShown);
        EXPECT_EQ(pl.lines.join('\n').contains("1576 Vorsteuer"), c.vatShown);
        // The cash-basis modes swap only the title text and keep the {ZEITRAUM} placeholder for
        // later filling.
        EXPECT_EQ(pl.lines.first(), isCashBasis(c.mode) ? QStringLiteral("Einnahme - Ausgaberechnung {ZEITRAUM}")
                                                        : QStringLiteral("GEWINN- UND VERLUSTrechnung {ZEITRAUM}"));
    }
    // Without a return line the VAT accounts stay out.
    chart.row(1776).vatLine = 0;
    chart.row(1576).vatLine = 0;
    // With both return lines at 0, the cash-basis result falls back to the statement's 900.
    EXPECT_EQ(buildProfitAndLoss(chart.data(), {}, ProfitAndLossMode::CashBasisText, {}).result, money(900));
    EXPECT_EQ(profitAndLossTitle(ProfitAndLossMode::CashBasisForm), "Einnahme - Ausgabe - Rechnung");
    EXPECT_EQ(profitAndLossTitle(ProfitAndLossMode::Statement), "Gewinn- und Verlust - Rechnung");
}

TEST(CashBasisResult, AccountsFeedTheirFormLineAndTheFormsSums)
{
    StatementChart chart;
    chart.row(8400).formLine = 112;
    chart.row(1776).formLine = 140;
    chart.row(4210).formLine = 150;
    chart.row(4320).formLine = 1200;
    chart.row(1200).formLine = 2000; // beyond the table: feeds nothing
    chart.rows.push_back({8401, "Erlöse 2", 0, 0, 1, 9999, 500.25, 0, 112});
    ReportValues values;
    values.cashBasis = cashBasisLines(chart.data());
    // The list has exactly ReportValues::cashBasisLines entries, whatever lines the accounts name.
    ASSERT_EQ(values.cashBasis.size(), ReportValues::cashBasisLines);
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"EAR.112_WERT", "2500.25"}, {"EAR.140_WERT", "380.00"}, {"EAR.150_WERT", "1000.00"},
        {"EAR.1200_WERT", "100.00"}, {"EAR.159_WERT", "2880.25"}, {"EAR.199_WERT", "1000.00"},
        {"EAR.219_WERT", "1880.25"}, {"EAR.111_WERT", "\r"},       {"EAR.2000_WERT", "0"},
        {"EAR.112_WERT.-10", "   2500.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookupReportValue(values, c.name), c.value) << c.name;
    const auto entries = cashBasisEntries(values.cashBasis);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), qMakePair(112, money(2500.25)));
}

TEST(CashBasisResult, FormPagesFollowTheFiscalYear)
{
    // 2005 has five pages with plain names. Later years use names with a year: 2006 its own, 2007
    // those of 2008 and 2008 those of 2009, and 2012 has four pages.
    EXPECT_EQ(cashBasisFormPages(2005),
              QStringList({"EAR01.CRD", "EAR02.CRD", "EAR03.CRD", "EAR04.CRD", "EAR05.CRD"}));
    EXPECT_EQ(cashBasisFormPages(2006).first(), "EAR01_2006.crd");
    EXPECT_EQ(cashBasisFormPages(2007).last(), "EAR04_2008.crd");
    EXPECT_EQ(cashBasisFormPages(2012).size(), 4);
    EXPECT_EQ(cashBasisFormPages(2008).first(), "EAR01_2009.crd");
}

} // namespace
} // namespace kx::test
