/*
 * Drives prepareAccountStatements and AccountStatementReader over a year of four postings. It
 * checks what each statement holds: the opening balance, the lines, the debit and credit totals
 * and the new balance, across chosen accounts, periods, scopes, orders and VAT splitting.
 * StatementFixture inserts the postings, prepare adds the collective accounts 1400 and 1600 to
 * every request, and linesOf walks the reader account by account and line by line. Further tests
 * cover the default line order, which accounts are chosen or refused, the opening balances written
 * back to KONTEN, and printing through the KONTOAUSZ.LST layout.
 */
#include "reports/accountstatements.h"

#include "../books/yearfixture.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reportdata/reportnames.h"
#include "reports/printrun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The fiscal year that every period below is cut from.
const DateRange year2009{QDate(2009, 1, 1), QDate(2009, 12, 31)};

// A small year: the bank's opening balance, a sale to a customer with
// output tax, a rent bill with input tax (batch) and the customer's payment.
struct StatementFixture : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        // R1 carries 19 of VAT onto 1776 on its credit side, and E1 carries 19 onto 1576 on its
        // debit side. E1 is the only row with Art 0, and it is the one the batch scope picks.
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Datum", "Buchungsnummer", "BuchungsnummerSort", "Buchungstext", "Soll", "Haben", "Brutto", "Netto",
                    "USTBetrag", "USTSollKonto", "USTHabenKonto", "Art"},
                   {{"2009-01-02", "EB1", "0000EB1", "Eröffnung Bank", 1200, 9000, 5000, 5000, 0, 0, 0, 1},
                    {"2009-03-10", "R1", "0000R1", "Rechnung Meier", 10000, 8400, 119, 100, 19, 0, 1776, 1},
                    {"2009-06-15", "E1", "0000E1", "Miete Juni", 4200, 1200, 119, 100, 19, 1576, 0, 0},
                    {"2009-06-20", "Z1", "0000Z1", "Zahlung Meier", 1200, 10000, 119, 119, 0, 0, 0, 1}});
    }

    StatementsResult prepare(StatementRequest r)
    {
        // Every request gets 1400 and 1600 as collective accounts, which is what lets the debtor
        // 10000's postings reappear on 1400.
        r.receivablesCollective = 1400;
        r.payablesCollective = 1600;
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ErrorList errors;
        NullProgress progress;
        QString error;
        // On failure the error text is printed and an empty result is returned, so the callers'
        // size checks fail instead of reading a missing value.
        const auto result = prepareAccountStatements(year, r, errors, progress, &error);
        EXPECT_TRUE(result) << error.toStdString();
        return result.value_or(StatementsResult{});
    }

    // The lines of every shown account, as the reader gives them.
    QList<QList<StatementLine>> linesOf(const StatementsResult& result)
    {
        QList<QList<StatementLine>> out;
        // The reader is built from the year directory and the result. nextAccount must come before
        // nextLine, and nextLine returns false at the end of each account.
        AccountStatementReader reader(state.Jahrverzeichnis, result);
        while (reader.nextAccount()) {
            out.append(QList<StatementLine>());
            while (reader.nextLine())
                out.back().append(reader.line());
        }
        EXPECT_EQ(reader.error(), QString());
        // The reader must yield exactly one list per prepared account.
        EXPECT_EQ(out.size(), result.accounts.size());
        return out;
    }

    static StatementRequest oneAccount(qint64 n, EvaluationPeriod period)
    {
        StatementRequest r;
        r.period = period;
        // From and to are the same number, so only that account falls in range.
        r.range = StatementRange{QString::number(n), QString::number(n)};
        return r;
    }
};

// A line as "document counter debit credit [X]".
QString lineText(const StatementLine& l)
{
    // A debit-side line shows its debit and "-" in the credit column, and a credit-side line the
    // reverse. Automatic lines get " X". For R1 on 10000 this gives "R1 8400 119.00 -".
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(l.document)
        .arg(l.counterAccount)
        .arg(l.debitSide ? reportDecimalText(l.debit) : QStringLiteral("-"), l.debitSide ? QStringLiteral("-") : reportDecimalText(l.credit),
             l.automatic ? QStringLiteral(" X") : QString());
}

TEST_F(StatementFixture, LinesOpeningBalanceAndTotalsOfOneAccount)
{
    const EvaluationPeriod june = monthEvaluationPeriod(2009, year2009, 6);
    const EvaluationPeriod all = fiscalYearEvaluationPeriod(2009, year2009);
    struct Case {
        const char* name;
        qint64 account;
        EvaluationPeriod period;
        bool vatSeparate;
        StatementScope scope;
        StatementOrder order;
        const char* opening;
        QStringList lines;
        const char* debit;
        const char* credit;
        const char* newBalance;
    };
    const auto docs = StatementOrder::DocumentNumber;
    const auto any = StatementScope::All;
    // Worked through for the bank in June: EB1 falls before June, so the opening is 5000.00. E1 is
    // credited 119 and Z1 is debited 119, so each total is 119.00 and the new balance stays
    // 5000.00. With vatSeparate, a gross posting splits into a net line against the other account
    // and an automatic VAT line against the tax account; R1's 119 becomes 100 on 8400 and 19 on
    // 1776.
    const Case cases[] = {
        // Postings before the period change only the opening balance.
        {"customer in June", 10000, june, false, any, docs, "119.00", {"Z1 1200 - 119.00"}, "0.00", "119.00", "0.00"},
        {"customer, whole year, gross", 10000, all, false, any, docs, "0.00",
         {"R1 8400 119.00 -", "Z1 1200 - 119.00"}, "119.00", "119.00", "0.00"},
        {"customer, VAT separate", 10000, all, true, any, docs, "0.00",
         {"R1 8400 100.00 -", "R1 1776 19.00 - X", "Z1 1200 - 119.00"}, "119.00", "119.00", "0.00"},
        // Credit-natured: credits raise the balance.
        {"output tax account", 1776, all, false, any, docs, "0.00", {"R1 10000 - 19.00 X"}, "0.00", "19.00", "19.00"},
        {"input tax account", 1576, all, false, any, docs, "0.00", {"E1 1200 19.00 - X"}, "19.00", "0.00", "19.00"},
        {"revenue, net", 8400, all, false, any, docs, "0.00", {"R1 10000 - 100.00"}, "0.00", "100.00", "100.00"},
        {"expense, net", 4200, all, false, any, docs, "0.00", {"E1 1200 100.00 -"}, "100.00", "0.00", "100.00"},
        {"bank, VAT of the other side separate", 1200, june, true, any, docs, "5000.00",
         {"E1 4200 - 100.00", "E1 1576 - 19.00 X", "Z1 10000 119.00 -"}, "119.00", "119.00", "5000.00"},
        {"bank, batch only", 1200, all, false, StatementScope::Batch, docs, "0.00", {"E1 4200 - 119.00"}, "0.00",
         "119.00", "-119.00"},
        {"bank, dialog only", 1200, all, false, StatementScope::Dialog, docs, "0.00",
         {"EB1 9000 5000.00 -", "Z1 10000 119.00 -"}, "5119.00", "0.00", "5119.00"},
        {"bank by credit account", 1200, all, false, any, StatementOrder::CreditAccount, "0.00",
         {"E1 4200 - 119.00", "EB1 9000 5000.00 -", "Z1 10000 119.00 -"}, "5119.00", "119.00", "5000.00"},
        // The collective account: the debtors' postings as the debtor's lines.
        {"receivables collective", 1400, all, false, any, docs, "0.00", {"R1 8400 119.00 -", "Z1 1200 - 119.00"},
         "119.00", "119.00", "0.00"},
        {"receivables collective in June", 1400, june, false, any, docs, "119.00", {"Z1 1200 - 119.00"}, "0.00",
         "119.00", "0.00"},
    };
    for (const Case& c : cases) {
        // oneAccount fixes the range and period; the other settings come from the case.
        StatementRequest r = oneAccount(c.account, c.period);
        r.vatSeparate = c.vatSeparate;
        r.scope = c.scope;
        // With CreditAccount, the bank's lines sort by each posting's credit account: E1 (1200),
        // then EB1 (9000), then Z1 (10000).
        r.order = c.order;
        const StatementsResult result = prepare(r);
        ASSERT_EQ(result.accounts.size(), 1) << c.name;
        const AccountStatement& s = result.accounts.first();
        EXPECT_EQ(reportDecimalText(s.opening), QString::fromUtf8(c.opening)) << c.name;
        QStringList lines;
        // value(0) yields an empty list if the reader gave no account, so the comparison reports
        // the mismatch instead of crashing.
        for (const StatementLine& l : linesOf(result).value(0))
            lines << lineText(l);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(reportDecimalText(s.debitTotal), QString::fromUtf8(c.debit)) << c.name;
        EXPECT_EQ(reportDecimalText(s.creditTotal), QString::fromUtf8(c.credit)) << c.name;
        EXPECT_EQ(reportDecimalText(s.newBalance), QString::fromUtf8(c.newBalance)) << c.name;
    }
}

TEST_F(StatementFixture, WithoutAChosenOrderTheLinesRunByDateThenPostingNumber)
{
    // Entered later: one dated earlier, one on E1's day; both document
    // numbers sort before the others.
    insertRows(state.Jahrverzeichnis, "BUCHUNG",
               {"Datum", "Buchungsnummer", "BuchungsnummerSort", "Buchungstext", "Soll", "Haben", "Brutto", "Netto",
                "USTBetrag", "USTSollKonto", "USTHabenKonto", "Art"},
               {{"2009-02-01", "A9", "0000A9", "Nachtrag", 1200, 8400, 10, 10, 0, 0, 0, 1},
                {"2009-06-15", "A0", "0000A0", "Nachtrag gleicher Tag", 1200, 8400, 5, 5, 0, 0, 0, 1}});
    // Each call prepares the statements again, so both requests below see the same postings in
    // different orders.
    const auto documents = [&](const StatementRequest& r) {
        QStringList out;
        for (const StatementLine& l : linesOf(prepare(r)).value(0))
            out << l.document;
        return out;
    };
    const StatementRequest byDefault = oneAccount(1200, fiscalYearEvaluationPeriod(2009, year2009));
    // By date, EB1 (2 Jan) comes first, then A9 (1 Feb), then E1 and A0, both on 15 June. A0
    // follows E1 because it was entered later, even though its document number sorts first.
    EXPECT_EQ(documents(byDefault), (QStringList{"EB1", "A9", "E1", "A0", "Z1"}));
    StatementRequest chosen = byDefault;
    chosen.order = StatementOrder::DocumentNumber;
    // By document number, the sort keys compare as text: 0000A0, 0000A9, 0000E1, 0000EB1, 0000Z1.
    EXPECT_EQ(documents(chosen), (QStringList{"A0", "A9", "E1", "EB1", "Z1"}));
}

TEST_F(StatementFixture, AccountSelectionAndZeroAccounts)
{
    struct Case {
        const char* name;
        std::optional<StatementRange> range;
        bool zeroAccounts;
        QList<qint64> accounts;
        bool refused;
    };
    // Kasse 1000 has no postings, so it appears only with zeroAccounts. The creditors preset finds
    // no account with postings. A range that does not read as a number, or an empty own range, is
    // refused: rangeRefused is set and no account is listed.
    const Case cases[] = {
        {"Kasse has nothing", StatementRange{"1000", "1200"}, false, {1200}, false},
        {"with zero accounts", StatementRange{"1000", "1200"}, true, {1000, 1200}, false},
        {"debtors preset", statementRangeOf(StatementSelection::Debtors), false, {10000}, false},
        {"creditors preset, all zero", statementRangeOf(StatementSelection::Creditors), false, {}, false},
        {"general ledger", statementRangeOf(StatementSelection::GeneralLedger), false, {1200, 1400, 1576, 1776, 4200, 8400, 9000}, false},
        {"all accounts", std::nullopt, false, {1200, 1400, 1576, 1776, 4200, 8400, 9000, 10000}, false},
        {"a range that is no number", StatementRange{"1000 OR 1=1", "1200"}, true, {}, true},
        {"an empty own range", statementRangeOf(StatementSelection::Own), true, {}, true},
    };
    for (const Case& c : cases) {
        StatementRequest r;
        // The whole year, so every posting counts.
        r.period = fiscalYearEvaluationPeriod(2009, year2009);
        r.range = c.range;
        r.zeroAccounts = c.zeroAccounts;
        const StatementsResult result = prepare(r);
        QList<qint64> numbers;
        for (const AccountStatement& s : result.accounts)
            numbers << s.number;
        EXPECT_EQ(numbers, c.accounts) << c.name;
        EXPECT_EQ(result.rangeRefused, c.refused) << c.name;
    }
}

TEST_F(StatementFixture, OpeningBalancesAreStoredAndTheSameOnASecondRun)
{
    StatementRequest r;
    r.period = monthEvaluationPeriod(2009, year2009, 6);
    // Reads the opening balance that prepare wrote into KONTEN for one account.
    const auto opening = [&](qint64 n) {
        return scalar(state.Jahrverzeichnis, "SELECT Anfangsbestand FROM KONTEN WHERE Kontonummer = ?", {n}).toDouble();
    };
    // Two runs in a row must leave the same balances, so each run replaces the stored values
    // rather than adding to them.
    for (int run = 0; run < 2; ++run) {
        const StatementsResult result = prepare(r);
        // Before June, bank 1200 got 5000 from EB1, customer 10000 got 119 from R1, and 9000 was
        // credited 5000, which is stored as -5000.
        EXPECT_EQ(opening(1200), 5000.0) << run;
        EXPECT_EQ(opening(10000), 119.0) << run;
        EXPECT_EQ(opening(1400), 119.0) << run; // mirrored onto the collective account
        EXPECT_EQ(opening(8400), 100.0) << run; // credit-natured: the credit counts positive
        EXPECT_EQ(opening(9000), -5000.0) << run;
        ASSERT_FALSE(result.accounts.isEmpty());
        EXPECT_EQ(result.accounts.first().number, 1200);
        EXPECT_EQ(reportDecimalText(result.accounts.first().opening), QStringLiteral("5000.00"));
    }
    // The whole year has no postings before it: every opening balance is 0 again.
    r.period = fiscalYearEvaluationPeriod(2009, year2009);
    // Only what prepare writes to KONTEN is checked here, not its result.
    prepare(r);
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT COUNT(*) FROM KONTEN WHERE Anfangsbestand <> 0").toInt(), 0);
}

// The statements through the delivered layout: a title band per page, per
// account its header with the opening balance, the column heads only over
// an account with postings, and its totals.
TEST_F(StatementFixture, PrintsThroughTheDeliveredLayout)
{
    StatementRequest r;
    r.period = monthEvaluationPeriod(2009, year2009, 6);
    r.range = StatementRange{"1000", "1200"};
    r.zeroAccounts = true;
    const StatementsResult statements = prepare(r);
    // Kasse is listed because zeroAccounts is set.
    ASSERT_EQ(statements.accounts.size(), 2); // Kasse without postings, Bank
    ReportValues values;
    // The context carries the program, client and year directories and the values the layout
    // reads.
    const ReportContext context{state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis,
                                state.AktMandant, 0, &values, {}};
    // newPage puts each account on its own page, so the job prints two pages instead of one.
    for (const bool newPage : {false, true}) {
        QString error;
        const auto job = buildAccountStatementJob(context, statements, r.period.text, newPage, &error);
        ASSERT_TRUE(job) << error.toStdString();
        EXPECT_EQ(job->projectFile, QStringLiteral("KONTOAUSZ.LST"));
        ReportJob engine;
        // The layout is read from the shared reports directory.
        ASSERT_TRUE(runPrintJob(*job, shareDir() + "/reports", engine, &error)) << error.toStdString();
        ASSERT_EQ(engine.pageCount(), newPage ? 2 : 1);
        QStringList header, groups, lines, footers;
        for (int p = 0; p < engine.pageCount(); ++p)
            for (const PlacedItem& item : engine.page(p).items) {
                // Only text items are collected, sorted by band. Empty texts, such as the unused
                // amount column of a line, are skipped, so each line contributes one amount.
                if (item.kind != ElementKind::Text)
                    continue;
                QStringList* into = item.band == BandKind::PageHeader    ? &header
                                    : item.band == BandKind::GroupHeader ? &groups
                                    : item.band == BandKind::Detail      ? &lines
                                    : item.band == BandKind::GroupFooter ? &footers
                                                                         : nullptr;
                if (into && !item.text.isEmpty())
                    *into << item.text;
            }
        EXPECT_TRUE(header.contains("Konto-Auszug"));
        EXPECT_TRUE(header.contains("Zeitraum: Juni 2009"));
        EXPECT_TRUE(header.contains("Jahre GmbH"));
        EXPECT_TRUE(header.contains("Steuer-Nr.:"));
        EXPECT_TRUE(header.contains("Seite:"));
        // Kasse: no heads; Bank: opening balance 5.000,00 and its heads.
        EXPECT_EQ(groups, (QStringList{"Konto:", "1000  Kasse", "Saldo alt:", "0,00", "Konto:", "1200  Bank", "Saldo alt:",
                                       "5.000,00", "Datum", "Belegnummer", "Buchungstext", "Gegenkonto", "Auto", "Soll:",
                                       "Haben:"}));
        // Only E1 and Z1 fall in June; EB1 is already in the opening balance.
        EXPECT_EQ(lines, (QStringList{"15.06.2009", "E1", "Miete Juni", "4200", "119,00", "20.06.2009", "Z1",
                                      "Zahlung Meier", "10000", "119,00"}));
        // Kasse's totals are all 0,00. The bank's new balance of 5.000,00 is the opening 5000 plus
        // 119 debit minus 119 credit.
        EXPECT_EQ(footers, (QStringList{"Soll:", "0,00", "Haben:", "0,00", "Saldo neu:", "0,00", "Soll:", "119,00", "Haben:",
                                        "119,00", "Saldo neu:", "5.000,00"}));
    }
}

} // namespace
} // namespace kx::test
