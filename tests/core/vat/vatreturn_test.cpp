/*
 * Tests computeVatReturn and its helpers against a year database. The fixture empties postings,
 * the MWST table and every account's line and function; each case then installs accounts and
 * postings as plain rows and computes. Results are read from tables indexed by form line: base and
 * tax as reported (N, T), secondBase and secondTax as summed before the cut (N0, T0), plus sums
 * and payable. Further tests cover finishVatReturnTables, the findings and correction questions
 * for faulty postings, the line question for a tax account, an aborted run, period texts and
 * codes, and the print values of a stored return.
 */
#include "vat/vatreturn.h"

#include "../books/yearfixture.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "vat/vatlinequestion.h"
#include "vat/vatperiod.h"
#include "vat/vatreturnvalues.h"

#include <gtest/gtest.h>

#include <map>

namespace kx::test {
namespace {

// The decimal text is read through double, so expectations look like the form's figures; "215.65"
// becomes Amount::fromDouble(215.65).
Amount money(const char* text) { return Amount::fromDouble(QString::fromLatin1(text).toDouble()); }

// An account as the return reads it (added or replaced).
struct Acc {
    qint64 number;
    const char* name;
    int e0, e1, e2;
    // Written to UST-POS: the form line the account's postings count on, where 0 means none.
    int line;
    // Written to Funktion. Only the "functions without tax" case sets one (3 and 6); every other
    // account gets 0.
    int function = 0;
};

// One BUCHUNG row; an invalid QVariant is an empty field.
struct Row {
    int nr;
    qint64 soll, haben;
    // Amounts are kept as text and converted to double in postings(), the same way money() reads
    // expectations.
    const char* netto;
    const char* ust;
    QVariant ustSoll = QVariant();
    QVariant ustHaben = QVariant();
    // Date and Art defaults let most rows give only number, accounts and amounts; the
    // faulty-postings test sets Art 0 for its batch posting.
    const char* date = "2009-06-30";
    int art = 1;
    // Written to the MwSt column; the cash-basis case sets 3 and adds a MWST row with MwSt_Satz 3
    // to match it.
    QVariant key = QVariant();
    // Written to USTAbgerechnet; only the settled tax posting of the cash-basis case sets it.
    bool settled = false;
};

struct Expect {
    int line;
    const char* value;
};

struct VatReturnTest : YearFixture {
    ScriptedQuestions questions;
    ErrorList errors;
    NullProgress none;

    // The cases of one test share a fixture, so everything a case writes (postings, tax keys,
    // lines, functions) is removed before the next case. Replacing questions also drops its
    // scripted answers and its list of asked questions.
    void reset()
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db.exec("DELETE FROM BUCHUNG"));
        ASSERT_TRUE(db.exec("DELETE FROM MWST"));
        ASSERT_TRUE(db.exec("UPDATE KONTEN SET \"UST-POS\" = 0, Funktion = 0"));
        questions = ScriptedQuestions();
    }

    // Each account is deleted before it is inserted, so a case can replace an account the year
    // already holds without a key clash.
    void accounts(const QList<Acc>& list)
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        for (const Acc& a : list) {
            ASSERT_TRUE(db.exec("DELETE FROM KONTEN WHERE Kontonummer = ?", {a.number}));
            ASSERT_TRUE(db.exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, \"UST-POS\", "
                                "Funktion) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                {a.number, QString::fromUtf8(a.name), a.e0, a.e1, a.e2, a.line, a.function}));
        }
    }

    // Builds one value list per row in the order of the eleven column names below, converting the
    // text amounts to double.
    void postings(const QList<Row>& rows)
    {
        QList<QVariantList> full;
        for (const Row& r : rows)
            full.append({r.nr, r.soll, r.haben, QString::fromLatin1(r.netto).toDouble(),
                         QString::fromLatin1(r.ust).toDouble(), r.ustSoll, r.ustHaben, r.date, r.art, r.key,
                         r.settled});
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Buchungsnummer", "Soll", "Haben", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum",
                    "Art", "MwSt", "USTAbgerechnet"},
                   full);
    }

    // Over the whole year with the given method. A failed run is reported with its problem text
    // but still returns an empty result, so a loop goes on to its next case.
    VatReturnResult compute(TaxationMethod method = TaxationMethod::Accrual)
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString problem;
        const auto r = computeVatReturn(db, {std::nullopt, method}, errors, questions, none, &problem);
        EXPECT_TRUE(r) << problem.toStdString();
        return r.value_or(VatReturnResult{});
    }

    // The findings after the two headline lines.
    QStringList findings() const { return errors.lines().mid(2); }
};

// Tax accounts of the cases: output tax 1776 (line 81), input tax 1576
// (line 66); revenue 8400 and rent 4200 have no line unless a case sets one.
const QList<Acc> kTaxAccounts = {{1776, "Umsatzsteuer 19%", 2, 9999, 9999, 81}, {1576, "Vorsteuer 19%", 1, 9999, 9999, 66}};

// Only the lines a case lists are checked. Every case must also produce no findings and a payable
// equal to both T83 and sums[20].
TEST_F(VatReturnTest, LinesSignsMergesAndTotals)
{
    // The base/tax vectors compare the reported tables, and the raw ones compare the second tables
    // with the sums before the cut.
    struct Case {
        const char* what;
        QList<Acc> accounts;
        QList<Row> rows;
        std::vector<Expect> base, tax, rawBase, rawTax; // N, T, N0, T0
        const char* payable;
        TaxationMethod method = TaxationMethod::Accrual;
        QList<QVariantList> keys = {}; // MwSt_Satz, IST_Steuerkonto
    };
    const Case cases[] = {
        {"a sale adds, the credit note with the tax on the debit side subtracts; the base is cut to whole euros",
         kTaxAccounts,
         {{1, 10000, 8400, "1234.99", "234.65", {}, 1776}, {2, 8400, 10000, "100", "19", 1776, {}}},
         {{81, "1134"}}, {{81, "215.65"}}, {{81, "1134.99"}}, {{81, "215.65"}}, "215.65"},
        {"input tax lowers the amount payable into a refund",
         kTaxAccounts,
         {{1, 4200, 1200, "500", "95", 1576, {}}},
         {{66, "500"}}, {{66, "95"}}, {}, {}, "-95"},
        {"reverse charge with both tax accounts counts on both lines",
         {{1787, "USt 13b", 2, 9999, 9999, 84}, {1577, "Vorsteuer 13b", 1, 9999, 9999, 67}},
         {{1, 4200, 70000, "1000", "190", 1577, 1787}},
         {{84, "1000"}, {67, "1000"}}, {{85, "190"}, {67, "190"}}, {{84, "1000"}, {67, "1000"}}, {{84, "190"}}, "0"},
        {"postings against opening-balance accounts are no turnover",
         kTaxAccounts,
         {{1, 1200, 9000, "500", "95", {}, 1776}},
         {{81, "0"}}, {{81, "0"}}, {}, {}, "0"},
        {"a tax-free purchase on line 91 sums negatively and is reported positive",
         {{4200, "Wareneingang steuerfrei", 0, 0, 4, 91}},
         {{1, 4200, 70000, "300.70", "0"}},
         {{91, "300"}}, {}, {{91, "-300.70"}}, {}, "0"},
        {"lines 35 and 36: bases merged into 35, taxes into 36",
         {{1771, "USt 16%", 2, 9999, 9999, 35}, {1772, "USt andere", 2, 9999, 9999, 36}},
         {{1, 10000, 8400, "100.50", "16.08", {}, 1771}, {2, 10000, 8400, "200", "14", {}, 1772}},
         {{35, "300"}, {36, "200"}}, {{35, "16.08"}, {36, "30.08"}}, {}, {}, "30.08"},
        {"functions without tax: the rate follows the date, the companion line gets the same amounts",
         {{3120, "Bauleistung 13b", 0, 0, 4, 52, 3}, {3425, "ig. Erwerb", 0, 0, 4, 93, 6}},
         {{1, 3120, 70000, "1000", "0", {}, {}, "2008-05-10"}, {2, 3425, 70000, "500", "0", {}, {}, "2006-12-31"}},
         {}, {},
         {{52, "-1000"}, {67, "-1000"}, {93, "-500"}, {61, "-500"}},
         {{52, "-190"}, {67, "-190"}, {93, "-80"}, {61, "-80"}},
         "0"},
        {"cash basis: tax on the not-yet-due account is skipped, the settled tax counts with a rebuilt base",
         {{1776, "Umsatzsteuer 19%", 2, 9999, 9999, 81}, {1766, "USt nicht fällig", 2, 9999, 9999, 0}},
         {{1, 10000, 8400, "100", "19", {}, 1766, "2009-06-30", 1, 3},
          {2, 1766, 1776, "0", "19", {}, 1776, "2009-07-15", 1, 3, true}},
         {{81, "100"}}, {{81, "19"}}, {{81, "100"}}, {}, "19", TaxationMethod::CashBasis, {{3, 1766}}},
        {"no postings: everything is zero", kTaxAccounts, {}, {{81, "0"}}, {{83, "0"}}, {}, {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        accounts(c.accounts);
        postings(c.rows);
        // MWST rows are written only for a case that supplies keys. reset() emptied the table, so
        // every other case runs without tax keys.
        if (!c.keys.isEmpty())
            insertRows(state.Jahrverzeichnis, "MWST", {"MwSt_Satz", "IST_Steuerkonto"}, c.keys);
        const VatReturnResult r = compute(c.method);
        // All cases here are well-formed, so the error list holds only the two headline lines that
        // findings() drops.
        EXPECT_EQ(findings(), QStringList());
        EXPECT_EQ(r.payable, money(c.payable));
        // The payable amount appears in three places, T83, sums[20] and payable, and they must
        // agree in every case, including the all-zero one.
        EXPECT_EQ(r.tables.tax[83], r.payable);
        EXPECT_EQ(r.tables.sums[20], r.payable);
        for (const Expect& e : c.base)
            EXPECT_EQ(r.tables.base[size_t(e.line)], money(e.value)) << "N" << e.line;
        for (const Expect& e : c.tax)
            EXPECT_EQ(r.tables.tax[size_t(e.line)], money(e.value)) << "T" << e.line;
        for (const Expect& e : c.rawBase)
            EXPECT_EQ(r.tables.secondBase[size_t(e.line)], money(e.value)) << "N0 " << e.line;
        for (const Expect& e : c.rawTax)
            EXPECT_EQ(r.tables.secondTax[size_t(e.line)], money(e.value)) << "T0 " << e.line;
    }
}

// Runs the totals pass on hand-filled tables with no database, to fix the order of the form's
// running sums.
TEST(VatReturnTotals, SumsFollowTheFormsOrder)
{
    VatReturnTables v;
    const auto set = [&](auto& table, int line, const char* value) { table[size_t(line)] = money(value); };
    set(v.tax, 81, "190");      // output tax
    set(v.tax, 76, "10");       // merged into 80
    set(v.tax, 52, "5");        // merged into 53
    set(v.tax, 65, "1");        // total tax only
    set(v.tax, 66, "50");       // input tax
    set(v.tax, 69, "3");        // after input tax
    set(v.tax, 39, "20");       // special prepayment, reversed
    set(v.base, 52, "99.99");   // cut late
    set(v.base, 100, "7");
    finishVatReturnTables(v);
    EXPECT_EQ(v.sums[1], money("200"));
    EXPECT_EQ(v.sums[5], money("206"));
    EXPECT_EQ(v.sums[10], money("156"));
    EXPECT_EQ(v.sums[15], money("159"));
    EXPECT_EQ(v.tax[39], money("-20"));
    EXPECT_EQ(v.sums[20], money("179"));
    EXPECT_EQ(v.tax[83], money("179"));
    EXPECT_EQ(v.base[52], money("99"));
    EXPECT_EQ(v.secondBase[52], money("99.99"));
    EXPECT_EQ(v.secondTax[39], money("20"));
    EXPECT_TRUE(v.secondBase[100].isZero()); // the copy covers lines 0..99
    // The sum slots between the named totals must stay zero.
    for (int i : {0, 2, 3, 4, 6, 11, 16, 21})
        EXPECT_TRUE(v.sums[size_t(i)].isZero()) << i;
}

// Each case checks the exact finding lines after the headline, how many questions were asked, and
// that each question has the caption "Korrektur".
TEST_F(VatReturnTest, FaultyPostingsAreReportedAndTheRunGoesOn)
{
    struct Case {
        const char* what;
        QList<Acc> accounts;
        QList<Row> rows;
        QStringList findings;
        std::vector<Expect> rawBase;
        int questionsAsked = 0;
    };
    const Case cases[] = {
        {"tax on a batch posting whose tax account field holds 0, and no line anywhere",
         {},
         {{7, 4200, 1200, "100", "19", 0, {}, "2009-06-30", 0}},
         {"WICHTIG: fehlerhaftes Umsatzsteuerkonto Buchung:7 vom 30.06.2009 -> Buchung nochmals bearbeiten",
          "MwSt konnte nicht ausgewertet werden :Buchung:7 vom 30.06.2009"}},
        {"tax on a dialog posting without tax account opens the correction window",
         {},
         {{8, 4200, 1200, "100", "19"}},
         {"MwSt konnte nicht ausgewertet werden :Buchung:8 vom 30.06.2009"},
         {},
         1},
        {"debit and credit accounts with different lines: the credit account's line counts",
         {{4200, "Miete", 0, 0, 4, 91}, {8400, "Erlöse steuerfrei", 0, 0, 1, 48}},
         {{9, 4200, 8400, "250", "0"}},
         {"Warnung: zwei verschiedene USt-Positionen der Konten in Bu-Nr:9"},
         {{48, "250"}, {91, "0"}}},
        {"an account line outside the form",
         {{4200, "Miete", 0, 0, 4, 150}},
         {{10, 4200, 1200, "250", "0"}},
         {"fehlerhafte USt-Pos im Konto:4200"}},
        {"the tax differs from 19 % by more than 2 cents",
         kTaxAccounts,
         {{11, 10000, 8400, "100", "18", {}, 1776}, {12, 10000, 8400, "100", "19.02", {}, 1776}},
         {"Hinweis: USt-Different um 1.00 Buchung:11 vom 30.06.2009"},
         {{81, "200"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        accounts(c.accounts);
        postings(c.rows);
        const VatReturnResult r = compute();
        // In every case the list begins with the same headline, whatever findings follow.
        EXPECT_EQ(errors.lines().mid(0, 2), QStringList({"Umsatzsteuervoranmeldung:", "========================="}));
        EXPECT_EQ(findings(), c.findings);
        EXPECT_EQ(questions.asked().size(), c.questionsAsked);
        for (const auto& a : questions.asked())
            EXPECT_EQ(a.question.caption, "Korrektur");
        for (const Expect& e : c.rawBase)
            EXPECT_EQ(r.tables.secondBase[size_t(e.line)], money(e.value)) << "N0 " << e.line;
    }
}

TEST_F(VatReturnTest, MissingTaxAccountLineIsAskedForOnceAndStored)
{
    reset();
    accounts({{1776, "Umsatzsteuer", 2, 9999, 9999, 0}, {8400, "Erlöse", 0, 0, 1, 48}});
    postings({{1, 10000, 8400, "100", "19", {}, 1776}, {2, 10000, 8400, "200", "38", {}, 1776}});
    questions.addAnswer(80); // button "81"
    VatReturnResult r = compute();
    ASSERT_EQ(questions.asked().size(), 1);
    EXPECT_EQ(questions.asked()[0].question.caption, kVatLineQuestionCaption);
    EXPECT_TRUE(questions.asked()[0].question.text.endsWith("1776 Umsatzsteuer"));
    // Both postings count on the chosen line: base 100 + 200 = 300 and tax 19 + 38 = 57.
    EXPECT_EQ(r.tables.secondBase[81], money("300"));
    EXPECT_EQ(r.tables.secondTax[81], money("57"));
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT \"UST-POS\" FROM KONTEN WHERE Kontonummer = 1776").toInt(), 81);

    // Cancelled: asked once, the account keeps no line and the credit
    // account's line takes the postings.
    reset();
    accounts({{1776, "Umsatzsteuer", 2, 9999, 9999, 0}, {8400, "Erlöse", 0, 0, 1, 48}});
    postings({{1, 10000, 8400, "100", "19", {}, 1776}, {2, 10000, 8400, "200", "38", {}, 1776}});
    r = compute();
    EXPECT_EQ(questions.asked().size(), 1);
    EXPECT_EQ(r.tables.secondBase[48], money("300"));
    EXPECT_EQ(r.tables.secondTax[48], money("57"));
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT \"UST-POS\" FROM KONTEN WHERE Kontonummer = 1776").toInt(), 0);
}

// "Abbruch" in the waiting window: the totals cover what was read.
TEST_F(VatReturnTest, AnAbortedRunStillTotalsWhatWasRead)
{
    // This progress reports cancelled from its first check, yet the computation still returns a
    // result marked aborted.
    struct Cancelling final : Progress {
        bool cancelled() const override { return true; }
    } cancelling;
    reset();
    accounts(kTaxAccounts);
    QList<Row> rows;
    // 300 postings of 100 net and 19 tax, so that the cancellation stops the run somewhere inside
    // them.
    for (int i = 1; i <= 300; ++i)
        rows.append({i, 10000, 8400, "100", "19", {}, 1776});
    postings(rows);
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString problem;
    // Default options, unlike compute(), which always passes its own method.
    const auto r = computeVatReturn(db, {}, errors, questions, cancelling, &problem);
    ASSERT_TRUE(r) << problem.toStdString();
    EXPECT_TRUE(r->aborted);
    EXPECT_GT(r->postings, 0);
    EXPECT_LT(r->postings, 300);
    EXPECT_EQ(r->tables.secondBase[81], Amount::fromUnits(r->postings * 100 * Amount::unitsPerOne));
    EXPECT_EQ(r->payable, r->tables.tax[81]);
}

// vatReturnPeriod turns an evaluation period into its year, text and code. With a fiscal year
// running July to June, month 2 and quarter index 3 fall into 2010, while quarter index 0 stays in
// 2009.
TEST(VatReturnPeriodTest, YearTextAndCode)
{
    const DateRange july{QDate(2009, 7, 1), QDate(2010, 6, 30)};
    const DateRange calendar{QDate(2009, 1, 1), QDate(2009, 12, 31)};
    struct Case {
        EvaluationPeriod period;
        int startMonth;
        int year;
        const char* text;
        const char* code;
    };
    QString problem;
    const Case cases[] = {
        {monthEvaluationPeriod(2009, calendar, 1), 1, 2009, "Januar 2009", "0901"},
        {monthEvaluationPeriod(2009, july, 2), 7, 2010, "Februar 2010", "1002"},
        {quarterEvaluationPeriod(2009, july, 0), 7, 2009, "I. Quartal 2009", "0941"},
        {quarterEvaluationPeriod(2009, july, 3), 7, 2010, "IV. Quartal 2010", "1044"},
        {fiscalYearEvaluationPeriod(2009, calendar), 1, 2009, "Gesamtjahr 2009", "0919"},
        {*freeEvaluationPeriod(QDate(2009, 3, 1), QDate(2009, 3, 31), &problem), 1, 2009,
         "von: 01.03.2009 bis: 31.03.2009", ""},
    };
    for (const Case& c : cases) {
        const VatReturnPeriod p = vatReturnPeriod(c.period, 2009, c.startMonth);
        EXPECT_EQ(p.year, c.year) << c.text;
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.code, c.code) << c.text;
    }
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// storeVatReturn writes named values that lookupReportValue reads back as printed text: N values
// in whole euros, S and STEUER values with a decimal comma. STEUER.81B is base plus tax: 1234.99 +
// 234.65 = 1469.64.
TEST(VatReturnValues, PrintNamesReadTheStoredReturn)
{
    VatReturnResult r;
    r.tables.base[81] = money("1234.99");
    r.tables.tax[81] = money("234.65");
    finishVatReturnTables(r.tables);
    // Payable is taken from T83 after the totals pass, as computeVatReturn results have it.
    r.payable = r.tables.tax[83];
    VatReturnOptions o;
    o.corrected = true;
    o.otherCurrency = true;
    o.bookCurrencyName = "EUR";
    o.otherCurrencyName = "DM";
    ReportValues values;
    storeVatReturn(values, r, {2009, "I. Quartal 2009", "0941"}, o, 1, "143.123.45678");
    const std::map<QString, QString> expected = {
        {"UST.81N", "1234"},          {"UST.81S", "234,65"},     {"STEUER.81N", "1234,99"},
        {"STEUER.81B", "1469,64"},    {"STEUER_SUMME20", "234,65"}, {"UST.83S", "234,65"},
        {"ZEITRAUM", "I. Quartal 2009"}, {"AUSWERTUNG", "Auswertung in DM"}, {"BERICHTIGT", "1"},
        {"BELEGE", "0"},              {"EURO", ""}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(lookupReportValue(values, name).trimmed(), text) << name.toStdString();
    // The dots of the given tax number are printed as slashes, and the period code appears at the
    // end.
    EXPECT_EQ(values.vatTaxNumber, "11 143/123/45678   57   0941");

    // Without zeroBlank a zero line prints "0,00". With it the same name gives an empty text,
    // while the nonzero 81N still prints.
    EXPECT_EQ(lookupReportValue(values, "UST.66S").trimmed(), "0,00");
    o.zeroBlank = true;
    storeVatReturn(values, r, {2009, "I. Quartal 2009", "0941"}, o, 1, "143.123.45678");
    EXPECT_EQ(lookupReportValue(values, "UST.66S"), "");
    EXPECT_EQ(lookupReportValue(values, "UST.81N").trimmed(), "1234");

    // The code field is left blank when the code is empty, as the second call shows.
    EXPECT_EQ(vatTaxNumber(9, "5133.0815.1234", "0901"), "   5133/0815/1234 215711 0901");
    EXPECT_EQ(vatTaxNumber(17, "12.34", ""), " 12/34  ");
}

} // namespace
} // namespace kx::test
