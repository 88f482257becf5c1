/*
 * Tests the repair of a posting whose tax amount has no tax account. computeVatReturn asks a
 * question that names the posting, and vatCorrectionRowOf recovers the BUCHUNG row from that
 * question. correctPostingTaxAccount then writes the account into that row and moves the tax into
 * the account's running balance. A later computation must count the repaired posting without
 * asking again. Every refused correction must leave the row unwritten.
 */
#include "vat/vatcorrection.h"

#include "../books/yearfixture.h"
#include "support/balancedrift.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/balances.h"
#include "store/database.h"
#include "vat/vatreturn.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Two postings with tax: the first has its output-tax account, the second
// none; the correction gives it one, and the next computation counts it.
struct VatCorrection : YearFixture {
    // Clears every posting and every account's tax line, then deletes and re-inserts accounts
    // 1776, 8400 and 10000, so the INSERT meets no rows of the same numbers. Each test therefore
    // starts from exactly the two postings below.
    void SetUp() override
    {
        YearFixture::SetUp();
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db.exec("DELETE FROM BUCHUNG"));
        ASSERT_TRUE(db.exec("UPDATE KONTEN SET \"UST-POS\" = 0"));
        ASSERT_TRUE(db.exec("DELETE FROM KONTEN WHERE Kontonummer IN (1776, 8400, 10000)"));
        ASSERT_TRUE(db.exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, \"UST-POS\") "
                            "VALUES (1776, 'Umsatzsteuer', 2, 9999, 9999, 81), (8400, 'Erlöse', 0, 0, 1, 0), "
                            "(10000, 'Kunde', 4, 9999, 9999, 0)"));
        // Posting 1 carries 19.00 tax on 100 with 1776 on its credit side. Posting 2 carries 38.00
        // on 200, and an invalid QVariant leaves both of its tax-account fields empty, which is
        // the case the computation cannot evaluate.
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Buchungsnummer", "Soll", "Haben", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum",
                    "Art"},
                   {{1, 10000, 8400, 100.0, 19.0, QVariant(), 1776, "2009-03-01", 1},
                    {2, 10000, 8400, 200.0, 38.0, QVariant(), QVariant(), "2009-03-02", 1}});
    }

    // Runs the return with accrual taxation, passing the caller's scripted questions so the test
    // can inspect what was asked. A failed run yields an empty result instead of failing here, so
    // the table checks in the test catch it.
    VatReturnResult compute(ScriptedQuestions& questions)
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ErrorList errors;
        NullProgress none;
        QString problem;
        return computeVatReturn(db, {std::nullopt, TaxationMethod::Accrual}, errors, questions, none, &problem)
            .value_or(VatReturnResult{});
    }
};

TEST_F(VatCorrection, TheQuestionNamesThePostingsRowAndTheStoredAccountCountsNextTime)
{
    ScriptedQuestions questions;
    EXPECT_EQ(compute(questions).tables.secondTax[81], Amount::fromDouble(19));
    ASSERT_EQ(questions.asked().size(), 1);
    const Question& q = questions.asked()[0].question;
    EXPECT_TRUE(q.text.startsWith("MwSt konnte nicht ausgewertet werden BuNr:2\n")) << q.text.toStdString();
    // The row is parsed back out of the question's own data, so the test needs no knowledge of how
    // the question encodes it.
    const auto row = vatCorrectionRowOf(q);
    ASSERT_TRUE(row);

    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    // The fixture's rows were inserted without their balance effect: built
    // from the postings first, the balances must still agree afterwards.
    ScriptedQuestions yes({0});
    ErrorList findings;
    NullProgress none;
    // The balances are rebuilt from the postings first and must show no drift, so any drift found
    // later can only come from the correction.
    ASSERT_TRUE(recomputeRunningBalances(db, 0, 0, yes, findings, none));
    ASSERT_EQ(runningBalanceDrift(db, 0, 0), QStringList());
    // Credit balance of 1776 before the correction, so the 38.00 added by the correction can be
    // measured.
    const double taxCreditBefore = db.scalar("SELECT Haben FROM KONTEN WHERE Kontonummer = 1776").toDouble();
    QString error;
    // Debit side 0 and credit side 1776. As the NULL check below shows, a 0 side is left empty
    // rather than stored as 0.
    ASSERT_TRUE(correctPostingTaxAccount(db, *row, 0, 1776, {0, 0}, &error)) << error.toStdString();
    EXPECT_EQ(runningBalanceDrift(db, 0, 0), QStringList()) << "the tax moves with its account";
    // 38 is posting 2's tax, which now lands on the credit side of 1776 on top of posting 1's 19.
    EXPECT_DOUBLE_EQ(db.scalar("SELECT Haben FROM KONTEN WHERE Kontonummer = 1776").toDouble(), taxCreditBefore + 38);
    EXPECT_TRUE(db.scalar("SELECT USTSollKonto FROM BUCHUNG WHERE rowid = ?", {*row}).isNull())
        << "an empty side stays empty, not 0";
    ScriptedQuestions again;
    EXPECT_EQ(compute(again).tables.secondTax[81], Amount::fromDouble(57));
    EXPECT_TRUE(again.asked().isEmpty());
}

TEST_F(VatCorrection, RefusesBothSidesAnUnknownAccountAndAVanishedPostingWithoutWriting)
{
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    const qint64 row = db.scalar("SELECT rowid FROM BUCHUNG WHERE Buchungsnummer = 2").toLongLong();
    // One refused correction: the row and the two sides to write, plus the exact error text
    // expected.
    struct Case {
        qint64 row, soll, haben;
        const char* message;
    };
    // The three cases are an account on both sides, an account number that does not exist, and a
    // rowid 100 past the real one, which names no posting.
    const Case cases[] = {{row, 1776, 1776, "Aber nur UST-SOLL oder UST-HABEN, auf keinen Fall beides!!"},
                          {row, 0, 4711, "Das Konto 4711 ist nicht angelegt."},
                          {row + 100, 0, 1776, "Die Buchung ist nicht mehr vorhanden."}};
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(correctPostingTaxAccount(db, c.row, c.soll, c.haben, {0, 0}, &error));
        EXPECT_EQ(error, c.message);
        // Always checks the real posting 2, even for the vanished-row case, to show that no
        // refusal wrote anything before failing.
        EXPECT_TRUE(db.scalar("SELECT USTHabenKonto FROM BUCHUNG WHERE rowid = ?", {row}).isNull());
    }
    // A question built with 0 as its second argument gives no row, so there is nothing to open for
    // correction.
    EXPECT_FALSE(vatCorrectionRowOf(vatCorrectionQuestion(2, 0))) << "no row, nothing to show";
}

} // namespace
} // namespace kx::test
