#include "statementchart.h"

#include "reports/balancesheet.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

QString dotted(const QString& head, int width, const QString& amount, int amountWidth)
{
    return head.leftJustified(width, QLatin1Char('.'), true) + amount.rightJustified(amountWidth);
}

TEST(BalanceSheet, LinesFollowTheClassificationWithTheirFixedLayout)
{
    StatementChart chart;
    const BalanceSheet sheet = buildBalanceSheet(chart.data(), {}, {QStringLiteral("Kopf {ZEITRAUM}")});
    EXPECT_EQ(sheet.assets, money(6190));
    EXPECT_EQ(sheet.liabilities, money(6190));

    const QStringList expectedStart = {
        "Kopf {ZEITRAUM}",
        "                                Bilanz Aktiva",
        "",
        "Summe der Aktiva : 6.190,00",
        "",
        "",
        dotted(" A. Anlagevermögen ", 64, "1.000,00", 14),
        "",
        dotted("   Sachanlagen ", 64, "1.000,00", 14),
        "",
        dotted("     Betriebsausstattung ", 64, "1.000,00", 14),
        "",
        dotted("       400 BGA ", 63, "1.000,00", 13),
        "",
        dotted(" B. Umlaufvermögen ", 64, "5.190,00", 14),
        "",
        dotted("   Bank ", 64, "5.000,00", 14),
        "",
        dotted("       1200 Bank ", 63, "5.000,00", 13),
    };
    ASSERT_GE(sheet.lines.size(), expectedStart.size());
    EXPECT_EQ(sheet.lines.mid(0, expectedStart.size()), expectedStart);

    // The liabilities follow a rule; the year's result sits in block 31, and
    // the account of amount 0 is left out by default.
    const int rule = sheet.lines.indexOf(QString(78, QLatin1Char('-')));
    ASSERT_GT(rule, 0);
    EXPECT_EQ(sheet.lines.mid(rule + 1, 4),
              QStringList({"                                Bilanz Passiva", "", "Summe der Passiva : 6.190,00", ""}));
    EXPECT_TRUE(sheet.lines.contains(dotted(" A. Eigenkapital ", 64, "4.310,00", 14)));
    EXPECT_TRUE(sheet.lines.contains(dotted("        <Jahresüberschuß / Jahresfehlbetrag> ", 63, "900,00", 13)));
    EXPECT_FALSE(sheet.lines.join('\n').contains("1700 Sonstige"));
    EXPECT_FALSE(sheet.lines.join('\n').contains("Bilanzdifferenz"));
    // A level-3 line is preceded by an empty line, and so is the first account line.
    const int sub = sheet.lines.indexOf(dotted("     Vorsteuer ", 64, "190,00", 14));
    ASSERT_GT(sub, 0);
    EXPECT_EQ(sheet.lines.at(sub - 1), QString());
    EXPECT_EQ(sheet.lines.at(sub + 1), QString());
}

// The rows of the report page and the command line's JSON are the text
// lines: the same lines in the same order, at every depth and account choice.
TEST(BalanceSheet, ThePageRowsAreThePrintedLines)
{
    const auto printed = [](const QList<StatementRow>& rows) {
        QStringList out;
        for (const StatementRow& e : rows) {
            if (e.kind == StatementRow::Kind::Position)
                out << statementline::position(e.text, e.amount);
            else if (e.kind == StatementRow::Kind::Group)
                out << statementline::kind(e.text, e.amount);
            else if (e.kind == StatementRow::Kind::SubGroup)
                out << statementline::subKind(e.text, e.amount);
            else if (e.kind == StatementRow::Kind::Account) {
                StatementAccount a;
                a.number = e.account;
                a.name = e.text;
                a.amount = e.amount;
                out << statementline::account(a);
            } else
                out << statementline::item(e.text, e.amount);
        }
        return out;
    };
    const auto nonEmpty = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            if (!l.isEmpty())
                out << l;
        return out;
    };
    StatementChart chart;
    for (const int depth : {1, 2, 3})
        for (const bool all : {false, true}) {
            // With only posted accounts at depth 3 the page also leaves out
            // headings of 0 over nothing shown; the text keeps them.
            if (depth == 3 && !all)
                continue;
            const BalanceSheet sheet = buildBalanceSheet(chart.data(), {depth, all}, {});
            // Heading, blank, total, blank, then the side's lines up to the rule.
            const int rule = sheet.lines.indexOf(QString(78, QLatin1Char('-')));
            ASSERT_GT(rule, 4);
            EXPECT_EQ(printed(sheet.assetRows), nonEmpty(sheet.lines.mid(4, rule - 4)))
                << "depth " << depth << " all " << all;
            EXPECT_EQ(printed(sheet.liabilityRows), nonEmpty(sheet.lines.mid(rule + 5)))
                << "depth " << depth << " all " << all;
            EXPECT_FALSE(sheet.assetRows.isEmpty());
        }
}

TEST(BalanceSheet, DepthAndAccountChoiceDecideWhichLinesShow)
{
    struct Case {
        int depth;
        bool all;
        bool kinds, subKinds, postedAccount, zeroAccount, accountOfKindBlock;
    };
    const Case cases[] = {
        {3, false, true, true, true, false, true},
        {3, true, true, true, true, true, true},
        {2, false, true, false, false, false, true},
        // The "all accounts" choice counts only at depth 3.
        {2, true, true, false, false, false, true},
        {1, true, false, false, false, false, false},
    };
    StatementChart chart;
    for (const Case& c : cases) {
        const BalanceSheet sheet = buildBalanceSheet(chart.data(), {c.depth, c.all}, {});
        const QString text = sheet.lines.join('\n');
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " all " << c.all);
        EXPECT_EQ(text.contains("   Sachanlagen ."), c.kinds);
        EXPECT_EQ(text.contains("     Betriebsausstattung ."), c.subKinds);
        EXPECT_EQ(text.contains("400 BGA"), c.postedAccount);
        EXPECT_EQ(text.contains("1700 Sonstige"), c.zeroAccount);
        EXPECT_EQ(text.contains("1200 Bank"), c.accountOfKindBlock);
        EXPECT_TRUE(text.contains(" A. Anlagevermögen ."));
        // Hidden lines still count.
        EXPECT_EQ(sheet.assets, money(6190));
        EXPECT_EQ(sheet.liabilities, money(6190));
    }
}

TEST(BalanceSheet, AddedItemsKeepBothSidesEqual)
{
    struct Case {
        const char* what;
        std::function<void(StatementChart&)> change;
        double total;
        const char* itemText;
        const char* itemAmount;
    };
    const Case cases[] = {
        // Postings that do not balance: the difference goes into block 31.
        {"difference", [](StatementChart& c) { c.row(1200).amount = 5100; }, 6290, "Bilanzdifferenz", "100,00"},
        {"missing credit", [](StatementChart& c) { c.row(1600).amount = 1400; }, 6190, "Bilanzdifferenz", "100,00"},
        // An open carry-forward account (credit balance) goes into block 30.
        {"carry-forward",
         [](StatementChart& c) {
             c.row(9000).amount = -500;
             c.row(1200).amount = 5500;
         },
         6690, "nicht abgeschlossene Saldenvortäge", "500,00"},
        // Losses beyond the equity: the deficit stands on the assets side and
        // the equity is shown as 0.
        {"deficit",
         [](StatementChart& c) {
             c.row(800).amount = 100;
             c.row(4210).amount = 5000;
             c.row(1200).amount = -2310;
         },
         1880, "Nicht durch Eigenkapital gedeckter Fehlbetrag", "3.000,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementChart chart;
        c.change(chart);
        const BalanceSheet sheet = buildBalanceSheet(chart.data(), {}, {});
        EXPECT_EQ(sheet.assets, money(c.total));
        EXPECT_EQ(sheet.liabilities, money(c.total));
        EXPECT_TRUE(sheet.lines.contains(
            dotted(QStringLiteral("        <%1> ").arg(QString::fromUtf8(c.itemText)), 63, c.itemAmount, 13)))
            << sheet.lines.join('\n').toStdString();
    }
}

TEST(BalanceSheet, ASideWithoutPositionsIsOneBlock)
{
    StatementChart chart;
    StatementData data = chart.data();
    std::erase_if(data.positions, [](const StatementNode& p) { return p.parent == 1; });
    const BalanceSheet sheet = buildBalanceSheet(data, {}, {});
    // Every asset account (Ebene0=1), natural sign.
    EXPECT_EQ(sheet.assets, money(6190));
    EXPECT_TRUE(sheet.lines.join('\n').contains("1576 Vorsteuer"));
}

} // namespace
} // namespace kx::test
