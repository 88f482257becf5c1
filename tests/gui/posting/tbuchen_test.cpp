/*
 * Drives the posting window TBuchen in its batch, dialog and cash-book modes the way a user would,
 * by typing, clicking, dropping and triggering its actions, and checks what reaches the BUCHUNG
 * table, the account balances, the list model and the saved window settings. Each test builds a
 * fresh window on the fixture's year database, which may be seeded first through
 * store(request(...)) or raw SQL. Tests hand in PostingWindowLinks callbacks to see what the
 * window asks of other windows. Results are read back with SQL and compared with the messages in
 * ui; a failed store prints ui.texts() as its diagnosis.
 */
#include "postingwindowfixture.h"

#include "posting/postinglistmodel.h"
#include "posting/storerequests.h"
#include "posting/templates.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

namespace kx::gui {
namespace {

using TBuchenTest = test::PostingWindowFixture;

// The columns a typed posting is checked by.
const QString kStored = "SELECT Buchungsnummer, Datum, Soll, Haben, Brutto, Netto, USTBetrag, Buchungstext, Art, Kosten1 "
                        "FROM BUCHUNG ORDER BY BuchNr DESC";

// Walks the whole focus chain DBEdit3, DateEdit1, TSoll, THaben, TText, Betrag, DB_Kosten1,
// DB_Kosten2 and BT_Buchen, checking at each step where focus lands. The worked case is 119 gross
// under key 1 at 19 %: net 119 / 1.19 = 100 and VAT 19. These are the Brutto, Netto and USTBetrag
// values expected in the stored row.
TEST_F(TBuchenTest, BatchPostingTypedWithEnterIsStoredAndANewRecordFollows)
{
    // Creates cost centre 100 so that DB_Kosten1 has an entry to take; the stored row expects
    // Kosten1 "100".
    ASSERT_TRUE(year->exec("INSERT INTO Kostenstelle (Art, Nummer, Kostenstelle, Aktiv) VALUES (0, '100', 'Vertrieb', 1)"));
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    EXPECT_EQ(w.windowTitle(), "Stapelbuchen");
    EXPECT_FALSE(child<QAction>(&w, "Action_BuchungStornieren")->isVisible());
    // DBEdit3 holds the document number: "R1" typed here comes back as Buchungsnummer.
    EXPECT_EQ(focused(), "DBEdit3");
    EXPECT_EQ(enter("R1"), "DateEdit1");
    EXPECT_EQ(enter("30.06.2009"), "TSoll");
    EXPECT_EQ(enter("1200"), "THaben");
    // The debit label shows the account name only after TSoll was left with 1200.
    EXPECT_EQ(child<QLabel>(&w, "Lb_Soll")->text(), "Bank");
    EXPECT_EQ(enter("8400"), "TText");
    // Leaving the revenue account chose its key "19% USt".
    EXPECT_EQ(child<QComboBox>(&w, "CB_MwSt")->currentIndex(), 1);
    EXPECT_EQ(child<QLabel>(&w, "Lb_Haben")->text(), "Erlöse");
    EXPECT_EQ(enter("Verkauf"), "Betrag");
    // Only keystrokes, no Tab, so Betrag is not left. The preview below must come from typing
    // alone.
    QTest::keyClicks(QApplication::focusWidget(), "119,00");
    // The preview follows every keystroke: net of 119 gross at 19 %.
    EXPECT_EQ(child<QLabel>(&w, "LB_Text")->text(), "Nettobetrag");
    EXPECT_TRUE(child<QLabel>(&w, "LB_Betrag")->text().startsWith("100,00")) << child<QLabel>(&w, "LB_Betrag")->text().toStdString();
    // An enter() without text leaves the field as typed and only moves on.
    EXPECT_EQ(enter(), "DB_Kosten1");
    EXPECT_EQ(enter("100"), "DB_Kosten2");
    EXPECT_EQ(enter(), "BT_Buchen");
    // Enter on the focused BT_Buchen stores the posting.
    enter();

    ASSERT_EQ(count(), 1) << ui.texts().join(" | ").toStdString();
    const QVariantList r = row(kStored);
    EXPECT_EQ(r, (QVariantList{"R1", "2009-06-30", 1200, 8400, 119.0, 100.0, 19.0, "Verkauf", 0, "100"}));
    // Zero means the mask now holds a new record, not the posting just stored.
    EXPECT_EQ(w.currentBuchNr(), 0);
    EXPECT_TRUE(child<QLineEdit>(&w, "Betrag")->text().isEmpty());
    // With the default setting the whole mask is emptied after a store, debit account included.
    EXPECT_TRUE(child<QLineEdit>(&w, "TSoll")->text().isEmpty()) << "mask emptied by default";
    EXPECT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(focused(), "DBEdit3");
}

// A key deleted in the key editor leaves a gap in the list positions until
// the editor renumbers them: row 1 of the window's list is key 2 then, and
// the posting carried no VAT while the check took the row for a position.
TEST_F(TBuchenTest, TheChosenKeyIsPostedByItsNumberAcrossAGapInTheList)
{
    // Deleting key 1 makes list row 1 hold a key whose number is 2, not 1.
    ASSERT_TRUE(year->exec("DELETE FROM MWST WHERE MwSt_Satz = 1"));
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    child<QLineEdit>(&w, "TSoll")->setText("4200");
    child<QLineEdit>(&w, "THaben")->setText("1200");
    child<QLineEdit>(&w, "DateEdit1")->setText("30.06.2009");
    child<QComboBox>(&w, "CB_MwSt")->setCurrentIndex(1);
    // Guards the premise: row 1 must show the key numbered 2, so storing by row index would post
    // the wrong key.
    ASSERT_EQ(child<QComboBox>(&w, "CB_MwSt")->currentText(), "19% Vorsteuer");
    child<QLineEdit>(&w, "Betrag")->setText("119");
    child<QAction>(&w, "Action_Buchen")->trigger();
    ASSERT_EQ(count(), 1) << ui.texts().join(" | ").toStdString();
    // 119 gross at 19 % gives 19 VAT, posted under key number 2 to its tax account 1576.
    EXPECT_EQ(row("SELECT MwSt, USTBetrag, USTSollKonto FROM BUCHUNG"), (QVariantList{2, 19.0, 1576}));
}

TEST_F(TBuchenTest, UnknownAccountShowsItsLabelsAndAccountsAreFoundByName)
{
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    // 4711 is not in KONTEN: the label says so and the balance shows zero.
    child<QLineEdit>(&w, "TSoll")->setText("4711");
    EXPECT_EQ(child<QLabel>(&w, "Lb_Soll")->text(), "unbekanntes Konto");
    EXPECT_EQ(child<QLabel>(&w, "LB_Sollsaldo")->text(), "0,00 EUR");
    // A lower-case name still finds "Erlöse", so lookup by name ignores case.
    child<QLineEdit>(&w, "THaben")->setText("erlöse");
    EXPECT_EQ(child<QLabel>(&w, "Lb_Haben")->text(), "Erlöse");
    // Names typed in both fields must be turned into numbers at store time: Kasse is stored as
    // 1000 and erlöse as 8400.
    child<QLineEdit>(&w, "TSoll")->setText("Kasse");
    child<QLineEdit>(&w, "Betrag")->setText("10");
    child<QLineEdit>(&w, "DateEdit1")->setText("01.07.2009");
    child<QAction>(&w, "Action_Buchen")->trigger();
    EXPECT_EQ(row("SELECT Soll, Haben FROM BUCHUNG"), (QVariantList{1000, 8400}));
}

TEST_F(TBuchenTest, RepeatLastEntryUnlessTheMaskIsAlwaysEmptied)
{
    // Both passes run against the same database, so each stores one posting and the final count is
    // 2.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied);
        // The setting is read when the window is built, so it is changed before each construction.
        state.posting.maskEmptied = emptied;
        TBuchen w(*context, TBuchen::Batch);
        open(w);
        child<QLineEdit>(&w, "DateEdit1")->setText("15.05.2009");
        child<QLineEdit>(&w, "TSoll")->setText("4200");
        child<QLineEdit>(&w, "THaben")->setText("1200");
        child<QComboBox>(&w, "TText")->setEditText("Miete Mai");
        child<QLineEdit>(&w, "Betrag")->setText("500,00");
        child<QPushButton>(&w, "BT_Buchen")->click();
        EXPECT_EQ(w.currentBuchNr(), 0);
        const QStringList shown = {child<QLineEdit>(&w, "DateEdit1")->text(), child<QLineEdit>(&w, "TSoll")->text(),
                                   child<QLineEdit>(&w, "THaben")->text(), child<QComboBox>(&w, "TText")->currentText(),
                                   child<QLineEdit>(&w, "Betrag")->text()};
        // When the mask is kept, all five fields repeat the last entry, date included. When it is
        // emptied, all five are blank.
        if (emptied)
            EXPECT_EQ(shown, QStringList({"", "", "", "", ""}));
        else
            EXPECT_EQ(shown, QStringList({"15.05.2009", "4200", "1200", "Miete Mai", "500,00"}));
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(TBuchenTest, CashBookReceiptAndExpenseOnCashAccount1000)
{
    // Cash-book mode is bound to account 1000. The title takes its number and name, and TSoll is
    // hidden in favour of TKasse, the single counter-account field.
    TBuchen w(*context, TBuchen::CashBook, 1000, "Kasse~#~KA");
    open(w);
    EXPECT_EQ(w.windowTitle(), "Einnahme/Ausgabe Buchen für 1000 Kasse");
    EXPECT_FALSE(child<QLineEdit>(&w, "TSoll")->isVisible());
    EXPECT_TRUE(child<QLineEdit>(&w, "TKasse")->isVisible());
    EXPECT_EQ(child<QComboBox>(&w, "CB_Art")->currentText(), "Einnahme");

    struct Case {
        QString counter;
        QString art; // chosen by leaving TKasse from the counter account's Ebene2
        qint64 soll;
        qint64 haben;
    };
    // Revenue 8400 sets "Einnahme" and puts cash on the debit side. Expense 4200 sets "Ausgabe"
    // and puts cash on the credit side. Art is stored as 0 both times.
    for (const Case& c : {Case{"8400", "Einnahme", 1000, 8400}, Case{"4200", "Ausgabe", 4200, 1000}}) {
        SCOPED_TRACE(c.counter.toStdString());
        // Each pass starts from DBEdit3 so that both counter accounts go through the same focus
        // chain.
        child<QLineEdit>(&w, "DBEdit3")->setFocus();
        EXPECT_EQ(enter(), "DateEdit1");
        EXPECT_EQ(enter("30.06.2009"), "TKasse");
        EXPECT_EQ(enter(c.counter), "CB_Art");
        EXPECT_EQ(child<QComboBox>(&w, "CB_Art")->currentText(), c.art);
        EXPECT_EQ(enter(), "TText");
        EXPECT_EQ(enter("Bar"), "Betrag");
        EXPECT_EQ(enter("50,00"), "DB_Kosten1");
        // Two enter() calls pass the two cost fields without typing, which brings focus to
        // BT_Buchen.
        enter();
        EXPECT_EQ(enter(), "BT_Buchen");
        enter();
        EXPECT_EQ(row("SELECT Soll, Haben, Brutto, Art FROM BUCHUNG ORDER BY BuchNr DESC"),
                  (QVariantList{c.soll, c.haben, 50.0, 0}))
            << ui.texts().join(" | ").toStdString();
    }
    // A posting without the cash account stays out of its list.
    ASSERT_EQ(store(request(4200, 1200, "10")).status, StoreStatus::Stored);
    // Reloads the list. The posting stored just before touches account 1000 on neither side, so
    // only the two cash postings remain.
    w.applyListFilter();
    EXPECT_EQ(w.listModel()->rowCount(), 2);
}

TEST_F(TBuchenTest, DialogModeReversesTheChosenPostingAndStoresIt)
{
    // Stored with area 1; the dialog window lists it below as its single row.
    StoreRequest first = request(1200, 8400, "119", 1);
    first.area = 1;
    first.posting.buchungsnummer = "RE7";
    ASSERT_EQ(store(first).status, StoreStatus::Stored);
    TBuchen w(*context, TBuchen::Dialog);
    open(w);
    EXPECT_EQ(w.windowTitle(), "Dialogbuchen");
    EXPECT_EQ(focused(), "DBEdit3") << "opens ready to type a new entry";
    EXPECT_FALSE(child<QAction>(&w, "DataSetDelete1")->isVisible());
    EXPECT_FALSE(child<QAction>(&w, "DataSetDelete1")->isEnabled());
    EXPECT_FALSE(child<QAction>(&w, "DataSetEdit1")->isEnabled());
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    child<QTableView>(&w, "DBGrid1")->selectRow(0);
    // Selecting a row in dialog mode does not load it into the mask, so currentBuchNr stays 0.
    EXPECT_EQ(w.currentBuchNr(), 0) << "dialog postings are not loaded for a change";
    // The reversal fills the mask. The text is prefixed with the reversed document number, the
    // amount is negated to -119,00, and gross entry is chosen.
    child<QAction>(&w, "Action_BuchungStornieren")->trigger();
    EXPECT_EQ(child<QComboBox>(&w, "TText")->currentText(), "<Storno von Beleg:RE7> Beleg");
    EXPECT_EQ(child<QLineEdit>(&w, "Betrag")->text(), "-119,00");
    EXPECT_EQ(child<QComboBox>(&w, "CB_Br_Ne")->currentText(), "Bruttobetrag");
    child<QAction>(&w, "Action_Buchen")->trigger();
    ASSERT_EQ(count(), 2) << ui.texts().join(" | ").toStdString();
    // The accounts are unchanged and the amounts are negative. -119 gross at 19 % gives -100 net.
    EXPECT_EQ(row("SELECT Soll, Haben, Brutto, Netto, Art FROM BUCHUNG ORDER BY BuchNr DESC"),
              (QVariantList{1200, 8400, -119.0, -100.0, 1}));
    EXPECT_EQ(w.listModel()->rowCount(), 2);
}

TEST_F(TBuchenTest, BatchChangeOfAStoredPostingKeepsItAndDeleteGoesThroughTheEngine)
{
    // Two credits of 100 and 200 to 1200 leave its balance at -300.
    ASSERT_EQ(store(request(4200, 1200, "100")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1200, "200")).status, StoreStatus::Stored);
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    auto* grid = child<QTableView>(&w, "DBGrid1");
    grid->selectRow(0);
    // Row 0 is the 100 posting; selecting it loads it, so its number becomes current.
    const qint64 first = w.listModel()->buchNr(0);
    EXPECT_EQ(w.currentBuchNr(), first);
    EXPECT_EQ(child<QLineEdit>(&w, "Betrag")->text(), "100,00");
    child<QLineEdit>(&w, "Betrag")->setText("150");
    child<QAction>(&w, "Action_Buchen")->trigger();
    // Replacing 100 with 150 moves the balance of 1200 to -150 - 200 = -350.
    EXPECT_EQ(year->scalar("SELECT Brutto FROM BUCHUNG WHERE BuchNr = ?", {first}).toDouble(), 150.0);
    EXPECT_EQ(w.currentBuchNr(), first) << "a change in the middle of the list stays on it";
    EXPECT_EQ(field(1200, "Saldo"), Amount::fromText("-350"));

    // Queued before the trigger so that the confirmation question is answered with its first
    // choice.
    ui.addAnswer(0); // "&Entfernen"
    // Row 1 is the 200 posting. Deleting it leaves only the 150, so the balance becomes -150.
    grid->selectRow(1);
    child<QAction>(&w, "DataSetDelete1")->trigger();
    EXPECT_EQ(count(), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(field(1200, "Saldo"), Amount::fromText("-150"));
}

TEST_F(TBuchenTest, SortByDebitAccountWithTheWidenedRange)
{
    ASSERT_EQ(store(request(1400, 8400, "1")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(1200, 8400, "2")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1000, "3")).status, StoreStatus::Stored);
    // Inserted with raw SQL rather than store(), so debit 9 needs no account. It is the smallest
    // debit in the sort.
    ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, Datum, Art) VALUES (9, 8400, 4, 4, '2009-06-30', 0)"));
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    auto* sort = child<QComboBox>(&w, "CB_Sort");
    // Index 4 sorts by debit account, which the list model keeps in column 4, as read by the
    // lambda below.
    sort->setCurrentIndex(4);
    EXPECT_EQ(sort->currentText(), "nach Sollkonto");
    const auto debits = [&] {
        QList<qint64> list;
        for (int r = 0; r < w.listModel()->rowCount(); ++r)
            list << w.listModel()->index(r, 4).data(Qt::EditRole).toLongLong();
        return list;
    };
    struct Case {
        QString search;
        QList<qint64> debits;
    };
    // An empty search lists all four in ascending order, and an exact debit lists only its own
    // postings. Since 1300 is no posting's debit, the range starts at 1300 and leaves out 9 and
    // 1200.
    for (const Case& c : {Case{"", {9, 1200, 1400, 4200}}, Case{"1400", {1400}},
                          // no posting has Soll 14: the range is 14 to 14999999
                          Case{"14", {1200, 1400, 4200}}, Case{"1300", {1400, 4200}}}) {
        SCOPED_TRACE(c.search.toStdString());
        child<QLineEdit>(&w, "ED_Suchen")->setText(c.search);
        w.applyListFilter();
        EXPECT_EQ(child<QLabel>(&w, "LB_Suche")->text(), "Suchbegriff");
        EXPECT_EQ(debits(), c.debits);
    }
    // Index 2 switches the search to a date range: the label changes and the date pickers appear.
    sort->setCurrentIndex(2);
    w.applyListFilter();
    EXPECT_EQ(child<QLabel>(&w, "LB_Suche")->text(), "von Datum - bis Datum");
    EXPECT_TRUE(child<QDateEdit>(&w, "DP_von")->isVisible());
    EXPECT_EQ(w.listModel()->rowCount(), 4);
    // With the end date set to 29 June, the test expects none of the four postings to fall inside
    // the range.
    child<QDateEdit>(&w, "DP_bis")->setDate(QDate(2009, 6, 29));
    w.applyListFilter();
    EXPECT_EQ(w.listModel()->rowCount(), 0);
}

TEST_F(TBuchenTest, SplitRowsAreBold)
{
    ASSERT_EQ(store(request(4200, 1200, "100")).status, StoreStatus::Stored);
    // Only the posting stored so far joins split group 3; the second is stored after this update
    // and stays outside any group.
    ASSERT_TRUE(year->exec("UPDATE BUCHUNG SET Splittnummer = 3"));
    ASSERT_EQ(store(request(4200, 1200, "100")).status, StoreStatus::Stored);
    TBuchen w(*context, TBuchen::Batch);
    // Read without open(w): the list is already filled when the window is constructed. Row 0 is
    // the split posting and is bold.
    EXPECT_TRUE(w.listModel()->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(w.listModel()->index(1, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(w.listModel()->headerData(1, Qt::Horizontal).toString(), "Belegnummer");
}

// A stored size below the smallest (600×500) is raised, and never below what
// the layout needs: at 600 px "Buchung verwerfen" and "keine Steuer" were cut.
TEST_F(TBuchenTest, PlacementIsReadPerModeAndANarrowWindowKeepsItsCaptions)
{
    // Width 400 and height 300 are below the 600 × 500 minimum. The SORT value is restored into
    // CB_Sort.
    userSettings().writeString("WINPOS\\STAPELBUCHEN", "WIDTH", "400");
    userSettings().writeString("WINPOS\\STAPELBUCHEN", "HEIGHT", "300");
    userSettings().writeString("WINPOS\\STAPELBUCHEN", "SORT", "3");
    {
        TBuchen w(*context, TBuchen::Batch);
        // The size is raised to the larger of the fixed minimum and what the layout needs.
        EXPECT_EQ(w.width(), std::max(600, w.minimumSizeHint().width()));
        EXPECT_EQ(w.height(), std::max(500, w.minimumSizeHint().height()));
        EXPECT_EQ(child<QComboBox>(&w, "CB_Sort")->currentText(), "nach Habenkonto");
        // Changing the sort and size before close() must write both back to the section, as
        // checked after the block.
        child<QComboBox>(&w, "CB_Sort")->setCurrentIndex(5);
        w.resize(700, 550);
        w.close();
    }
    EXPECT_EQ(userSettings().readString("WINPOS\\STAPELBUCHEN", "SORT"), "5");
    EXPECT_EQ(userSettings().readString("WINPOS\\STAPELBUCHEN", "WIDTH"), "700");
    // Dialog mode reads another section, so the sort saved for batch mode does not reach it.
    TBuchen dialog(*context, TBuchen::Dialog);
    EXPECT_EQ(child<QComboBox>(&dialog, "CB_Sort")->currentIndex(), 0) << "DIALOGBUCHEN has its own section";
}

TEST_F(TBuchenTest, OpenItemActionsNeedOnePersonalAccount)
{
    struct Case {
        qint64 soll;
        qint64 haben;
        QString message; // empty: the item is created
    };
    // Per the expected warnings: two personal accounts are refused, none is refused, and exactly
    // one (10000 against revenue) creates the item.
    for (const Case& c : {Case{10000, 70000, "Ein OP kann nicht für 2 Personenkonten angelegt werden!"},
                          Case{4200, 1200, "Ein OP benötigt ein Personenkonto (Debitor/Kreditor)!"},
                          Case{10000, 8400, ""}}) {
        SCOPED_TRACE(c.soll);
        const StoreResult stored = store(request(c.soll, c.haben, "119"));
        ASSERT_EQ(stored.status, StoreStatus::Stored);
        // The store made an item for the personal account already: start without one.
        ASSERT_TRUE(year->exec("UPDATE BUCHUNG SET Offen = 0"));
        ASSERT_TRUE(year->exec("DELETE FROM OP"));
        TBuchen w(*context, TBuchen::Batch);
        open(w);
        // Notes how many questions came before, so that exactly one new warning can be asserted.
        const int shown = int(ui.asked().size());
        // Selects by posting number, since the row of the newly stored posting is not fixed.
        w.findChild<QTableView*>("DBGrid1")->selectRow(w.listModel()->rowOf(stored.posting.buchNr));
        child<QAction>(&w, "Action_OPAnlegen")->trigger();
        const qint64 offen = year->scalar("SELECT Offen FROM BUCHUNG WHERE BuchNr = ?", {stored.posting.buchNr}).toLongLong();
        if (c.message.isEmpty()) {
            EXPECT_GT(offen, 0) << ui.texts().join(" | ").toStdString();
            // Answers the removal confirmation with its first choice before the action asks.
            ui.addAnswer(0); // "&Entfernen"
            child<QAction>(&w, "Action_OPEntfernen")->trigger();
            EXPECT_EQ(ui.asked().last().question.text,
                      "ACHTUNG:\nMöchten Sie wirklich den OP (offenen Posten)\ndieser Buchung entfernen");
            EXPECT_EQ(year->scalar("SELECT Offen FROM BUCHUNG WHERE BuchNr = ?", {stored.posting.buchNr}).toLongLong(), 0);
            EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 0);
        } else {
            ASSERT_EQ(ui.asked().size(), shown + 1);
            EXPECT_EQ(ui.asked().last().question.text, c.message);
            EXPECT_EQ(ui.asked().last().question.kind, Question::Kind::Warning);
            EXPECT_EQ(offen, 0);
        }
    }
}

TEST_F(TBuchenTest, UnsetLinksLeaveTheirActionsDisabledAndSetOnesAreCalled)
{
    TBuchen w(*context, TBuchen::Batch);
    // Each of these actions depends on a link that is not set yet, so each must start disabled.
    for (const char* name : {"Action_Splitt", "Action_Marco", "Action_OPAusbuchen", "Action_OPBearbeiten",
                             "Action_SpaltenDesigner"})
        EXPECT_FALSE(child<QAction>(&w, name)->isEnabled()) << name;
    qint64 askedFor = -1;
    PostingWindowLinks links;
    links.pickOpenItem = [&](QWidget*, qint64 account) -> std::optional<qint64> {
        askedFor = account;
        return std::nullopt;
    };
    // Setting pickOpenItem enables Action_OPAusbuchen; the other links stay unset.
    w.setLinks(links);
    EXPECT_TRUE(child<QAction>(&w, "Action_OPAusbuchen")->isEnabled());
    child<QAction>(&w, "Action_OPAusbuchen")->trigger();
    // With an empty mask there is no account, so the callback receives 0.
    EXPECT_EQ(askedFor, 0) << "OP-Ausgleich lists every item";
}

TEST_F(TBuchenTest, CurrencySwitchConvertsTheTypedAmountAndStoresItsCurrency)
{
    TBuchen w(*context, TBuchen::Batch);
    auto* amount = child<QLineEdit>(&w, "Betrag");
    EXPECT_EQ(child<QLabel>(&w, "Label10")->text(), "EUR");
    amount->setText("100");
    // Converts the typed 100 EUR at the fixed euro rate of 1.95583 DM, which gives 195.583 and is
    // shown rounded as 195,58.
    child<QAction>(&w, "Action_EURLand")->trigger();
    EXPECT_EQ(amount->text(), "195,58");
    EXPECT_EQ(child<QLabel>(&w, "Label10")->text(), "DM");
    child<QLineEdit>(&w, "TSoll")->setText("4200");
    child<QLineEdit>(&w, "THaben")->setText("1200");
    child<QLineEdit>(&w, "DateEdit1")->setText("30.06.2009");
    child<QAction>(&w, "Action_Buchen")->trigger();
    // The gross amount is stored in the book currency as 100, and Geld records the land currency
    // the amount was typed in.
    EXPECT_EQ(row("SELECT Brutto, Geld FROM BUCHUNG"), (QVariantList{100.0, state.WaehrungLand}))
        << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(child<QLabel>(&w, "Label10")->text(), "EUR") << "a new record is typed in the book currency";
}

TEST_F(TBuchenTest, StoringALineOfASplitGroupOpensTheSplitWindow)
{
    ASSERT_EQ(store(request(4200, 1200, "100")).status, StoreStatus::Stored);
    // Puts the stored posting into split group 5 so that loading it marks the mask as part of a
    // split.
    ASSERT_TRUE(year->exec("UPDATE BUCHUNG SET Splittnummer = 5"));
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    qint64 handedOver = 0;
    bool disabledMeanwhile = false;
    PostingWindowLinks links;
    // Records which group is handed over and whether the window is disabled while the split window
    // has control.
    links.openSplit = [&](QWidget* parent, const StoreRequest& current) {
        handedOver = current.posting.splittnummer;
        disabledMeanwhile = !parent->isEnabled();
    };
    w.setLinks(links);
    child<QTableView>(&w, "DBGrid1")->selectRow(0);
    child<QLineEdit>(&w, "Betrag")->setText("80");
    child<QAction>(&w, "Action_Buchen")->trigger();
    EXPECT_EQ(handedOver, 5);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(w.isEnabled());
    // Afterwards the mask is back on a new record and the window is enabled again.
    EXPECT_EQ(w.currentBuchNr(), 0);
    // The amount changed to 80 is not written by the window: Brutto stays 100.
    EXPECT_EQ(year->scalar("SELECT Brutto FROM BUCHUNG").toDouble(), 100.0) << "the split window stores, not the mask";
}

// A template names the key "ohne" for the rent account 4200, whose own key
// is "19% Vorsteuer". Going through "Sollkonto" and pressing "Buchen" keeps
// the key the mask shows: the account was filled by the template, not
// changed by the user, so its key is not preselected again.
TEST_F(TBuchenTest, ATemplatesKeyStaysWhenSollkontoIsLeftByPressingBuchen)
{
    // The template books rent 4200 with key 0, unlike the rent account's own key.
    ASSERT_TRUE(year->exec("INSERT INTO MACRO (Soll, Haben, Buchungstext, Brutto, Netto, MwSt, Art) "
                           "VALUES (4200, 1200, 'Miete', 800, 0, 0, 0)"));
    const qint64 macroNr = year->scalar("SELECT MAX(BuchNr) FROM MACRO").toLongLong();
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    PostingWindowLinks links;
    // Runs the real applyTemplate in gross mode and gives the window the template's first posting.
    links.applyTemplate = [&](QWidget*, int area, qint64) -> std::optional<StoreRequest> {
        QString error;
        const auto app = applyTemplate(*year, macroNr, EntryMode::Gross, area, &error);
        EXPECT_TRUE(app) << error.toStdString();
        return app ? app->postings.value(0) : std::optional<StoreRequest>();
    };
    w.setLinks(links);
    child<QAction>(&w, "Action_Marco")->trigger();
    ASSERT_EQ(child<QComboBox>(&w, "CB_MwSt")->currentText(), "ohne");
    auto* date = child<QLineEdit>(&w, "DateEdit1");
    // Clicks and keystrokes move focus as a user would, so TSoll is entered and is then left only
    // by the click on BT_Buchen.
    QTest::mouseClick(date, Qt::LeftButton);
    QTest::keyClicks(date, "30.06.2009");
    QTest::mouseClick(child<QLineEdit>(&w, "TSoll"), Qt::LeftButton);
    ASSERT_EQ(focused(), "TSoll");
    QTest::mouseClick(child<QPushButton>(&w, "BT_Buchen"), Qt::LeftButton);
    ASSERT_EQ(count(), 1) << ui.texts().join(" | ").toStdString();
    // The stored row keeps the template's key 0 with no VAT on the 800.
    EXPECT_EQ(row("SELECT Soll, Brutto, MwSt, USTBetrag FROM BUCHUNG"), (QVariantList{4200, 800.0, 0, 0.0}));
}

// An account the user typed and left by pressing "Buchen" gets its key as
// on any leave, but the store then stops: the mask shows the new key, and
// the next "Buchen" stores exactly that.
TEST_F(TBuchenTest, AKeyPreselectedWhilePressingBuchenIsShownBeforeItIsStored)
{
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    // Clicks into a field and types, without Tab, so each field is left only by the next click.
    const auto type = [&](const char* field, const QString& text) {
        auto* e = child<QLineEdit>(&w, field);
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClicks(e, text);
    };
    type("DateEdit1", "30.06.2009");
    type("TSoll", "1200");
    type("Betrag", "119");
    // THaben is typed last and still has focus, so its key has not been preselected yet.
    type("THaben", "8400");
    ASSERT_EQ(child<QComboBox>(&w, "CB_MwSt")->currentText(), "ohne");
    auto* buchen = child<QPushButton>(&w, "BT_Buchen");
    // Pressing the button leaves THaben. That sets key 1 and stops the store, so the user first
    // sees the new key.
    QTest::mouseClick(buchen, Qt::LeftButton);
    EXPECT_EQ(count(), 0) << "the key changed on leaving: nothing stored before it was shown";
    EXPECT_EQ(child<QComboBox>(&w, "CB_MwSt")->currentText(), "19% USt");
    // The second press stores with key 1: 119 gross gives 19 VAT.
    QTest::mouseClick(buchen, Qt::LeftButton);
    ASSERT_EQ(count(), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(row("SELECT Haben, MwSt, USTBetrag FROM BUCHUNG"), (QVariantList{8400, 1, 19.0}));
}

// A typed name is an account only when exactly one account carries it;
// otherwise the store refuses with the message and writes nothing.
TEST_F(TBuchenTest, AccountNamesThatNameNoOrSeveralAccountsAreRefused)
{
    // Adds "BANK" next to "Bank" so that "bank" matches two accounts regardless of case.
    ASSERT_TRUE(year->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2) "
                           "VALUES (1210, 'BANK', 1, 9999, 17)"));
    const struct {
        const char* debit;
        const char* credit;
        QString message;
    } cases[] = {
        {"Gibtsnicht", "8400", "Das Sollkonto: Gibtsnicht existiert nicht!"},
        {"4200", "bank", "Das Habenkonto: bank ist nicht eindeutig! Mehrere Konten tragen diese Bezeichnung, "
                         "bitte die Kontonummer eingeben."},
    };
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debit);
        // Only the messages shown in this pass are compared.
        const qsizetype shown = ui.texts().size();
        child<QLineEdit>(&w, "TSoll")->setText(c.debit);
        child<QLineEdit>(&w, "THaben")->setText(c.credit);
        child<QLineEdit>(&w, "DateEdit1")->setText("30.06.2009");
        child<QLineEdit>(&w, "Betrag")->setText("10");
        child<QAction>(&w, "Action_Buchen")->trigger();
        EXPECT_EQ(ui.texts().mid(shown), QStringList{c.message});
        EXPECT_EQ(count(), 0);
    }
}

TEST_F(TBuchenTest, DroppedAccountNumberFillsTheField)
{
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    auto* soll = child<QLineEdit>(&w, "TSoll");
    QMimeData mime;
    mime.setText("1200");
    // The drag must be accepted before a drop is delivered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(soll, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(soll, &drop);
    EXPECT_EQ(soll->text(), "1200");
    // Text that names no account is dropped without effect, and the field keeps 1200.
    mime.setText("kein Konto");
    QDropEvent other(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(soll, &other);
    EXPECT_EQ(soll->text(), "1200");
}

// "Buchung kopieren" dropped a change typed into the shown posting and
// kept the copied accounts from their leave logic: the change is stored
// first, and the copy's debtor on the credit side offers its open items.
TEST_F(TBuchenTest, CopyStoresAPendingChangeAndTakesTheCopiedAccountsAsLeft)
{
    // Row 0 is the payment crediting 10000, which the expectations below take as a debtor.
    ASSERT_EQ(store(request(1200, 10000, "100")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1200, "50")).status, StoreStatus::Stored);
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    qint64 offered = -1;
    PostingWindowLinks links;
    links.pickOpenItem = [&](QWidget*, qint64 account) -> std::optional<qint64> {
        offered = account;
        return std::nullopt;
    };
    w.setLinks(links);
    child<QTableView>(&w, "DBGrid1")->selectRow(0);
    ASSERT_GT(w.currentBuchNr(), 0);
    // An unsaved change to the loaded posting. The copy must store it before it replaces the mask.
    child<QComboBox>(&w, "TText")->setEditText("Zahlung Meier");
    child<QAction>(&w, "Action_Kopieren")->trigger();
    EXPECT_EQ(year->scalar("SELECT Buchungstext FROM BUCHUNG WHERE Haben = 10000").toString(), "Zahlung Meier");
    // Still two rows, so the copy itself was not stored, only the change.
    EXPECT_EQ(count(), 2) << "nothing stored but the change";
    // The copied credit account 10000 is treated as just left, which offers its open items.
    EXPECT_EQ(offered, 10000) << "the copied debtor's items, as on leaving Habenkonto";
    EXPECT_EQ(w.currentBuchNr(), 0) << "the copy is a new entry";
    EXPECT_EQ(child<QComboBox>(&w, "TText")->currentText(), "Zahlung Meier");
    EXPECT_EQ(child<QLineEdit>(&w, "Betrag")->text(), "100,00");
    // The copy puts focus on the amount, the field most likely to differ.
    EXPECT_EQ(focused(), "Betrag");
}

// A reversal took the reversed posting's date; it is a new entry and is
// dated as the mask's new entry is.
TEST_F(TBuchenTest, AReversalIsDatedWithTheNewEntrysDate)
{
    StoreRequest first = request(1200, 8400, "119", 1);
    first.area = 1;
    ASSERT_EQ(store(first).status, StoreStatus::Stored);
    TBuchen w(*context, TBuchen::Dialog);
    open(w);
    child<QTableView>(&w, "DBGrid1")->selectRow(0);
    // The date typed before reversing must survive, so the reversal is dated 15 August rather than
    // with the reversed posting's date.
    child<QLineEdit>(&w, "DateEdit1")->setText("15.08.2009");
    child<QAction>(&w, "Action_BuchungStornieren")->trigger();
    EXPECT_EQ(child<QLineEdit>(&w, "DateEdit1")->text(), "15.08.2009");
    child<QAction>(&w, "Action_Buchen")->trigger();
    ASSERT_EQ(count(), 2) << ui.texts().join(" | ").toStdString();
    // The negative row is the reversal; its stored date must be the one typed.
    EXPECT_EQ(year->scalar("SELECT Datum FROM BUCHUNG WHERE Brutto < 0").toString(), "2009-08-15");
}

// "Kostenstelle leeren" had no place in the window: a button beside each
// cost field runs it.
TEST_F(TBuchenTest, CostFieldsAreEmptiedByTheButtonsBesideThem)
{
    TBuchen w(*context, TBuchen::Batch);
    open(w);
    for (const auto& [field, button] :
         {std::pair{"DB_Kosten1", "SB_Kosten1Leeren"}, std::pair{"DB_Kosten2", "SB_Kosten2Leeren"}}) {
        // Each cost field is filled, then emptied by its own clear button.
        auto* box = child<QComboBox>(&w, field);
        box->setEditText("K100");
        auto* clear = child<QToolButton>(&w, button);
        // The button must be visible in the laid-out window, not only exist.
        ASSERT_TRUE(clear->isVisible()) << button;
        EXPECT_EQ(clear->toolTip(), "Kostenstelle leeren");
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_EQ(box->currentText(), "") << field;
    }
}

} // namespace
} // namespace kx::gui
