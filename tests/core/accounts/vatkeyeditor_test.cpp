/*
 * Tests the VAT key editor and the question that asks on which side tax is booked, using the year
 * database from VatKeyFixture. Each editor test builds a VatKeyEditor over that database, a
 * RecordLocks on the program directory and a ScriptedQuestions. The tests then read back the
 * messages shown through ui.texts() and the stored rows through the fixture's helpers. The editor
 * tests cover refusing to delete a key that is in use, the check and CB_Index renumbering on
 * close, key numbers for new rows, and records locked by another holder. askTaxSide is tested on
 * its own, mapping each button index to a TaxSide and reading the texts back out of the question.
 */
#include "accounts/taxsidequestion.h"
#include "accounts/vatkeyeditor.h"
#include "accounts/vatkeyrules.h"
#include "common/userquestions.h"
#include "store/recordlocks.h"
#include "vatkeyfixture.h"

using namespace kx;

namespace {
// Adds scripted answers and a record-lock holder to the VAT key fixture; every editor in these
// tests shares both.
struct VatKeyEditorTest : kx::test::VatKeyFixture {
    ScriptedQuestions ui;
    std::unique_ptr<RecordLocks> locks;

    void SetUp() override
    {
        VatKeyFixture::SetUp();
        // Created only after the base SetUp has copied the program database into P.
        locks = std::make_unique<RecordLocks>(P);
    }
    // Key numbers in ascending order; the fixture alone gives 0, 2, 3, 5.
    QList<int> keyNumbers()
    {
        QList<int> out;
        QSqlQuery q = year->select("SELECT MwSt_Satz FROM MWST ORDER BY MwSt_Satz");
        while (q.next())
            out.append(q.value(0).toInt());
        return out;
    }
};
} // namespace

// A key named by an account, a posting or only a booking template stays.
TEST_F(VatKeyEditorTest, UsedKeyIsNotDeleted)
{
    // Each statement makes one table refer to key 3, so the loop tests every kind of use
    // separately.
    const QList<std::pair<const char*, const char*>> uses = {
        {"KONTEN", "INSERT INTO KONTEN (Kontonummer, Steuersatz) VALUES (8400, 3)"},
        {"BUCHUNG", "INSERT INTO BUCHUNG (Soll, Haben, MwSt) VALUES (1200, 8400, 3)"},
        {"MACRO", "INSERT INTO MACRO (Soll, Haben, MwSt) VALUES (1200, 8400, 3)"},
    };
    for (const auto& [table, insert] : uses) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(year->exec(QString::fromUtf8(insert))) << year->lastError().toStdString();
        EXPECT_FALSE(deleteVatKey(*year, 3, ui));
        EXPECT_EQ(ui.texts().last(), "Dieser Steuersatz kann nicht gelöscht werden, da er benutzt wird!");
        EXPECT_TRUE(readVatKey(*year, 3));
        // Emptying the table again means the next pass sees only its own table's use of key 3.
        ASSERT_TRUE(year->exec("DELETE FROM " + QString::fromUtf8(table)));
    }
    // Once all three tables are empty, nothing refers to key 3 any more and deletion goes through.
    EXPECT_TRUE(deleteVatKey(*year, 3, ui));
    EXPECT_FALSE(readVatKey(*year, 3));
}

// Closing checks Steuerkonto only; a missing one keeps the window open on
// its row and renumbers nothing. Otherwise CB_Index follows key order, also
// after keys in the middle were deleted.
TEST_F(VatKeyEditorTest, CloseChecksTaxAccountsAndRenumbers)
{
    // These accounts satisfy the Steuerkonto of keys 2, 3 and 5; key 4 names 1571, which does not
    // exist.
    addAccount(1575);
    addAccount(1775);
    // the new-rate and cash-basis accounts (1576, 1766, 1776) are not checked
    ASSERT_TRUE(year->exec("UPDATE MWST SET CB_Index=7"));
    // Key 4 gets list index 9 while all others were set to 7, so any renumbering would show.
    addKey(4, "Konto fehlt", 7, 7, {}, 1571, 1571, 0, 9);

    VatKeyEditor editor(*year, *locks, ui);
    // Rows follow key order 0, 2, 3, 4, 5, so key 4 sits in row 3.
    EXPECT_EQ(editor.close(), 3) << "the row of key 4";
    EXPECT_EQ(ui.texts().last(), "Das Steuerkonto ist nicht vorhanden!\nÄndern Sie dieses oder geben Sie 0 ein!");
    // Nothing renumbered: key 4 keeps its 9 and the rest keep 7.
    EXPECT_EQ(listIndexes(), (QList<int>{7, 7, 7, 9, 7}));

    // The message invites 0, and 0 passes the check.
    ASSERT_TRUE(editor.setValue(3, editor.fieldIndex("Steuerkonto"), "0"));
    ASSERT_TRUE(editor.removeRow(2)); // key 3, unused
    // An empty result means the close succeeded.
    EXPECT_FALSE(editor.close().has_value());
    EXPECT_EQ(keyNumbers(), (QList<int>{0, 2, 4, 5}));
    // With keys 0, 2, 4, 5 left, CB_Index runs 0 to 3 without a gap where key 3 was.
    EXPECT_EQ(listIndexes(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(VatKeyEditorTest, NewRowsGetKeyNumberAndRate)
{
    // An empty MWST table makes the next key number 1.
    ASSERT_TRUE(year->exec("DELETE FROM MWST"));
    VatKeyEditor editor(*year, *locks, ui);
    int row = editor.insertRow(0);
    EXPECT_EQ(editor.value(row, editor.fieldIndex("MwSt_Satz")).toInt(), 1) << "first key of an empty table";
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("Name"), "Umsatzsteuer 7 %"));
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("NMwSt"), "7"));
    // post() returns the row that was written.
    ASSERT_EQ(editor.post(), 0);
    auto key = readVatKey(*year, 1);
    ASSERT_TRUE(key);
    EXPECT_DOUBLE_EQ(key->rate, 7) << "an empty MwSt takes NMwSt";

    // a key number emptied by the user gets the next one on posting
    row = editor.insertRow(-1);
    // Emptied key number; after key 1 the next is 2.
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("MwSt_Satz"), ""));
    // The comma decimal is read as 19.5.
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("NMwSt"), "19,5"));
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("Datum"), "01.01.2007"));
    ASSERT_EQ(editor.post(), 1);
    key = readVatKey(*year, 2);
    ASSERT_TRUE(key);
    EXPECT_DOUBLE_EQ(key->newRate, 19.5);
    EXPECT_EQ(key->changeDate, QDate(2007, 1, 1));

    // a number that exists is refused, the row stays in edit; cancel drops it
    row = editor.insertRow(-1);
    // Key 2 already exists, so posting this row must fail.
    ASSERT_TRUE(editor.setValue(row, editor.fieldIndex("MwSt_Satz"), "2"));
    EXPECT_FALSE(editor.post().has_value());
    EXPECT_EQ(editor.editRow(), row);
    editor.cancel();
    // Only the two posted rows remain after cancel.
    EXPECT_EQ(editor.rowCount(), 2);
    // Non-numeric text is refused for the rate field.
    EXPECT_FALSE(editor.setValue(0, editor.fieldIndex("MwSt"), "sechzehn"));
}

// A key another workstation is editing cannot be changed here.
TEST_F(VatKeyEditorTest, EditingARecordHeldElsewhereIsRefused)
{
    // A second lock holder on the same program directory plays the other workstation, locking
    // record "2" of MWST in year J.
    RecordLocks other(P);
    ASSERT_TRUE(other.tryLock(J, "MWST", "2"));
    VatKeyEditor editor(*year, *locks, ui);
    // Row 1 is key 2 in the fixture's key order 0, 2, 3, 5.
    EXPECT_FALSE(editor.setValue(1, editor.fieldIndex("Name"), "x"));
    EXPECT_EQ(ui.texts().last(), "Der Datensatz ist von einem anderen Benutzer gesperrt.");
    // -1 means no row went into edit.
    EXPECT_EQ(editor.editRow(), -1);
}

// Each askTaxSide call consumes the next scripted answer.
TEST(TaxSideQuestion, ButtonsGiveTheSideAndTextsReadBack)
{
    const TaxSideTexts texts{"1200 Bank", "8400 Erlöse 19 % USt", "1776 Umsatzsteuer 19 %"};
    // Answers 0 to 2 pick the three named buttons, 3 picks the empty fourth button, and -1 stands
    // for a closed window.
    ScriptedQuestions ui({0, 1, 2, 3, -1});
    const QList<TaxSide> expected = {TaxSide::Debit, TaxSide::Credit, TaxSide::NoVat, TaxSide::Undecided,
                                     TaxSide::Undecided};
    for (TaxSide side : expected)
        EXPECT_EQ(askTaxSide(ui, texts), side);

    const Question& q = ui.asked().first().question;
    EXPECT_EQ(q.caption, "wohin mit der Steuer");
    EXPECT_EQ(q.buttons, (QStringList{"Soll-Verbuchung", "Haben-Verbuchung", "keine MwSt", ""}));
    EXPECT_TRUE(q.text.contains("Sollkonto: 1200 Bank\nHabenkonto: 8400 Erlöse 19 % USt\nSteuerkonto: 1776 Umsatzsteuer 19 %"));
    EXPECT_TRUE(q.text.endsWith("entscheiden, ob die Steuer im Soll oder im Haben gebucht wird!\n\n"
                                "Bitte wählen Sie: SOLL-Verbuchung oder HABEN-Verbuchung"));
    // The account texts are parsed back out of the question text and must match the ones put in.
    const auto back = taxSideTextsOf(q);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->credit, texts.credit);
    EXPECT_EQ(back->taxAccount, texts.taxAccount);

    ScriptedQuestions unanswered;
    EXPECT_EQ(askTaxSide(unanswered, texts), TaxSide::Undecided) << "the cautious answer decides nothing";
}
