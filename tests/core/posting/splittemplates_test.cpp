/*
 * Tests for split groups, templates and transfer. A SplitGroup hands out prefilled lines and turns
 * them into store requests. After each store, adopt and reload bring the group's open item and
 * remainder up to date, and closeSplitGroup checks the remainder before ending the group.
 * Templates are stored into MACRO with a computed gross amount and are applied back as store
 * requests, one per line. A template group gets a new group number when applied. The transfer
 * tests make batch postings final without moving any balance, and the last test checks the amount
 * limit for template lines.
 */
#include "postingfixture.h"

#include "posting/batchtransfer.h"
#include "posting/openitem.h"
#include "posting/openitemdelete.h"
#include "posting/splitgroup.h"
#include "posting/templates.h"

using namespace kx;
using namespace kx::test;

namespace {

// Keeps the expected amounts short.
Amount money(double v)
{
    return Amount::fromDouble(v);
}

} // namespace

// A customer's invoice split over two revenue accounts: the first line opens
// the item for the whole document, the second takes it over.
TEST_F(PostingFixture, SplitLinesShareTheGroupsOpenItemAndItsDefaults)
{
    QString error;
    // Group number 0 asks for a new group.
    auto group = SplitGroup::open(*year, 0, &error);
    ASSERT_TRUE(group) << error.toStdString();
    group->setTotal(money(300));
    // With the debit side fixed, later lines take over the first line's debit account.
    group->setFixedSide(FixedSide::Debit);
    PostingRecord first = group->newLine();
    first.soll = 10000;
    first.haben = 8400;
    first.buchungstext = "Rechnung";
    CheckInputs in;
    in.amountText = "119";
    in.vatKey = 1;
    in.dateText = "2009-06-30";
    const StoreResult a = store(group->lineRequest(first, in, 0));
    ASSERT_EQ(a.status, StoreStatus::Stored) << a.error.toStdString();
    group->adopt(a.posting);
    // adopt records the stored line, and reload reads the group's item and remainder back from the
    // year.
    ASSERT_TRUE(group->reload(*year, &error));
    ASSERT_GT(group->openItem(), 0);
    // The item is for the group total 300, not for the 119 of the first line.
    EXPECT_EQ(openitemtable::read(*year, group->openItem())->betrag, money(300)) << "the item covers the document";

    // The new line comes prefilled with the fixed debit account and the previous line's date.
    PostingRecord second = group->newLine();
    EXPECT_EQ(second.soll, 10000) << "the fixed account";
    EXPECT_EQ(second.datum, QDate(2009, 6, 30));
    second.haben = 8300;
    in.amountText = "107";
    in.vatKey = 2;
    in.dateText.clear();
    // The date text is taken from the prefilled date.
    in.dateText = second.datum.toString(Qt::ISODate);
    const StoreResult b = store(group->lineRequest(second, in, 0));
    ASSERT_EQ(b.status, StoreStatus::Stored) << b.error.toStdString();
    // The second line joins the group's item instead of opening its own.
    EXPECT_EQ(b.posting.offen, group->openItem());
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 1) << "no second item";
    ASSERT_TRUE(group->reload(*year, &error));
    // 300 - 119 - 107 leaves 74.
    EXPECT_EQ(group->remainder(), money(74));

    // Deleting one of two lines keeps the document's item.
    ui.addAnswer(0);
    EXPECT_EQ(remove(b.posting.buchNr).status, DeleteStatus::Deleted);
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(openitemtable::read(*year, group->openItem()));
}

TEST_F(PostingFixture, AutomaticTaxLineOfALargerGroupCannotBeDeleted)
{
    const StoreResult invoice = store(request(10000, 8400, "119", 1));
    // A pure tax line in group 77, closing the invoice's item and marked as VAT settled.
    StoreRequest line = request(1778, 1776, "19", 0, EntryMode::Tax);
    line.posting.splittnummer = 77;
    line.posting.opAbgeschlossen = invoice.posting.offen;
    line.posting.ustAbgerechnet = true;
    ui.addAnswer(0); // "Soll-Verbuchung" for the pure tax line
    const StoreResult tax = store(line);
    ASSERT_EQ(tax.status, StoreStatus::Stored);
    StoreRequest other = request(1200, 10000, "119");
    // A second line in group 77 makes the tax line part of a larger group.
    other.posting.splittnummer = 77;
    ASSERT_EQ(store(other).status, StoreStatus::Stored);
    // An answer is scripted even though the delete is refused. The refusal is checked through the
    // last text shown.
    ui.addAnswer(0);
    EXPECT_EQ(remove(tax.posting.buchNr).status, DeleteStatus::Refused);
    EXPECT_EQ(ui.texts().last(), kAutomaticTaxPostingMessage);
}

TEST_F(PostingFixture, ClosingAGroupOfOneLineMakesItASinglePosting)
{
    QString error;
    auto group = SplitGroup::open(*year, 0, &error);
    StoreRequest r = request(1200, 8400, "119", 1);
    const StoreResult s = store(group->lineRequest(r.posting, r.inputs, 0));
    ASSERT_EQ(s.status, StoreStatus::Stored);
    group->adopt(s.posting);
    ASSERT_TRUE(group->reload(*year, &error));
    // A total of 200 against one line of 119 leaves a remainder. The first close asks, is answered
    // with &Weiter, and fails.
    group->setTotal(money(200));
    ui.addAnswer(0); // "&Weiter"
    EXPECT_FALSE(closeSplitGroup(*year, *group, ui, &error));
    group->setTotal(money(119));
    // Once the total matches the single line, the group closes with the single-line message and
    // the line leaves the group.
    EXPECT_TRUE(closeSplitGroup(*year, *group, ui, &error)) << error.toStdString();
    EXPECT_EQ(ui.texts(), QStringList({kRemainderNotZeroQuestion, kSingleLineMessage}));
    EXPECT_EQ(postingtable::read(*year, s.posting.buchNr)->splittnummer, 0);
    // 119 gross at 19 % is 100 net on 8400, the same as after the store.
    EXPECT_EQ(field(8400, "Saldo"), money(100)) << "no check and no balance move";
}

TEST_F(PostingFixture, TemplatesStoreNetAsGrossAndApplyIntoNewPostings)
{
    // Range RE starts at 41, so the next document number is RE42.
    ASSERT_TRUE(year->exec("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 41)"));
    TemplateLine t;
    QString error;
    // A template line with no accounts or amount gives Beep instead of storing.
    EXPECT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error), TemplateStore::Beep);
    t.line.soll = 1200;
    t.line.haben = 8400;
    t.line.buchungstext = "Miete";
    t.line.buchungsnummer = "RE";
    t.mode = EntryMode::Net;
    t.amountText = "100";
    t.vatKey = 1;
    qint64 nr = 0;
    ASSERT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error, &nr), TemplateStore::Stored) << error.toStdString();
    // The net 100 with key 1 is kept as gross 119 next to the net.
    EXPECT_EQ(year->scalar("SELECT Brutto FROM MACRO WHERE BuchNr = ?", {nr}).toDouble(), 119);
    EXPECT_EQ(year->scalar("SELECT Netto FROM MACRO WHERE BuchNr = ?", {nr}).toDouble(), 100);

    // Applying in gross mode puts the stored gross into the amount field as 119,00, together with
    // the range name.
    auto app = applyTemplate(*year, nr, EntryMode::Gross, 0, &error);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->postings.size(), 1);
    EXPECT_EQ(app->postings[0].inputs.amountFieldText(), "119,00");
    EXPECT_EQ(app->postings[0].inputs.rangeName, "RE");
    app->postings[0].inputs.dateText = "2009-06-30";
    const StoreResult s = store(app->postings[0]);
    ASSERT_EQ(s.status, StoreStatus::Stored);
    // The store draws the next number of range RE.
    EXPECT_EQ(s.posting.buchungsnummer, "RE42");
    EXPECT_EQ(s.posting.netto, money(100));
    EXPECT_EQ(s.posting.ustBetrag, money(19));

    // Two lines with a common group: both stored under a new group number
    // after the store question.
    t.line.splittnummer = 5;
    // A splittnummer makes the two lines one template group. The stored number of the first line
    // is the key for applying it.
    ASSERT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error, &nr), TemplateStore::Stored);
    t.line.haben = 8300;
    t.vatKey = 2;
    ASSERT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error), TemplateStore::Stored);
    app = applyTemplate(*year, nr, EntryMode::Gross, 0, &error);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->postings.size(), 2);
    // Applying gives the lines a new group number above the template's 5.
    EXPECT_GT(app->group, 5);
    // One answer for each store question, one per line.
    ui.addAnswer(0);
    ui.addAnswer(0);
    for (StoreRequest& r : app->postings)
        r.inputs.dateText = "2009-06-30";
    PostingEngine engine(*year, *settings, ui, hooks, clock, hints);
    const GroupStoreResult stored = engine.storeGroup(app->postings);
    ASSERT_EQ(stored.status, StoreStatus::Stored) << stored.error.toStdString();
    ASSERT_EQ(stored.postings.size(), 2);
    EXPECT_EQ(ui.texts(), QStringList({kStoreQuestion, kStoreQuestion}));
    // Both lines share the group number the store gave them.
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ?", {stored.postings[0].splittnummer})
                  .toInt(),
              2);
}

TEST_F(PostingFixture, TransferMovesOnlyTheChosenBatchPostingsAndNoBalance)
{
    for (const char* date : {"2009-01-10", "2009-01-20", "2009-02-10"})
        ASSERT_EQ(store(request(1200, 8400, "119", 1, EntryMode::Gross, date)).status, StoreStatus::Stored);
    // Kept as text so that the later comparison is exact.
    const QString before = QString::number(field(8400, "Saldo").toDouble());
    QString error;
    PostingListFilter january;
    january.order = PostingListOrder::Date;
    january.from = QDate(2009, 1, 1);
    january.to = QDate(2009, 1, 31);
    // Answers the transfer question with the first button.
    ScriptedQuestions transferring({0});
    // Two of the three postings fall in January. The February one stays a batch posting.
    EXPECT_EQ(transferListedToDialog(*year, january, transferring).count, 2);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1").toInt(), 2);
    // Of the two postings passed, only the one not yet final is moved.
    EXPECT_EQ(transferToDialog(*year, {*postingtable::read(*year, 3), *postingtable::read(*year, 1)}, &error), 1)
        << "posting 1 is final already";
    EXPECT_EQ(QString::number(field(8400, "Saldo").toDouble()), before);
    // Pins the two buttons of the single-posting question.
    EXPECT_EQ(transferOneQuestion().buttons, QStringList({"Aus&buchen", "&Abbruch"}));
}

// A template line kept any amount: one past the largest booked amount (also
// as the gross of a net amount) is refused with the limit's message, and
// MACRO stays as it was.
TEST_F(PostingFixture, TemplateLinesAboveTheLargestAmountAreRefused)
{
    TemplateLine t;
    t.line.soll = 1200;
    t.line.haben = 8400;
    // Key 1 is 19 %, so a net amount is checked as net × 1.19.
    t.vatKey = 1;
    struct Case {
        EntryMode mode;
        const char* amount;
        TemplateStore result;
    };
    // 840000000000 net is 999600000000 gross and fits. 999999999999 net is about 1189999999998.81
    // gross and is refused. The German-formatted text with thousands points is the largest amount
    // taken.
    for (const Case& c : {Case{EntryMode::Gross, "1e13", TemplateStore::Refused},
                          Case{EntryMode::Gross, "1e300", TemplateStore::Refused},
                          Case{EntryMode::Gross, "-1000000000000", TemplateStore::Refused},
                          Case{EntryMode::Net, "999999999999", TemplateStore::Refused}, // 19 % more as gross
                          Case{EntryMode::Net, "840000000000", TemplateStore::Stored},
                          Case{EntryMode::Gross, "999.999.999.999,99", TemplateStore::Stored}}) {
        SCOPED_TRACE(c.amount);
        t.mode = c.mode;
        t.amountText = c.amount;
        QString error;
        EXPECT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error), c.result);
        // A refusal carries the limit message. A stored line leaves the error empty.
        EXPECT_EQ(error, c.result == TemplateStore::Refused ? kAmountLimitMessage : QString());
    }
    // Only the two Stored cases reached MACRO.
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM MACRO").toInt(), 2);
}
