#include "splitwindowfixture.h"

#include "posting/splitgroup.h"
#include "posting/tsplittform.h"

using namespace kx;
using namespace kx::test;
using gui::TSplittform;

namespace {

// One line typed into the mask: the line account, its text and gross amount.
void typeLine(QWidget* w, const QString& account, const QString& text, const QString& amount)
{
    enter(w, "THaben", account);
    enterText(w, "TText", text);
    enter(w, "Betrag", amount);
    press(w, "BT_Buchen");
}

} // namespace

// A bank receipt of 300.00 split over three revenue lines: the bank stays
// fixed, every line is a posting of the group, the remainder reaches 0 and
// closing keeps the group as it is.
TEST_F(SplitWindowFixture, ThreeLinesClosedWithRemainderZero)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    const qint64 group = w.group().number();
    ASSERT_GT(group, 0);
    EXPECT_EQ(w.windowTitle(), "Splittbuchen");
    EXPECT_TRUE(widget<QRadioButton>(&w, "RB_Habensplitt")->isChecked());
    enter(&w, "Gesamt", "300");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Soll")->text(), "Bank  0,00 EUR");
    typeLine(&w, "8400", "Erloes A", "119");
    // The next line keeps the bank and its date; the fixed side is settled now.
    EXPECT_EQ(widget<QLineEdit>(&w, "TSoll")->text(), "1200");
    EXPECT_FALSE(widget<QLineEdit>(&w, "TSoll")->isEnabled());
    EXPECT_FALSE(widget<QRadioButton>(&w, "RB_Sollsplitt")->isEnabled());
    EXPECT_EQ(widget<QLineEdit>(&w, "DateEdit1")->text(), "30.06.2009");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "181,00");
    typeLine(&w, "8300", "Erloes B", "107");
    typeLine(&w, "4900", "Erloes C", "74");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "0,00");
    EXPECT_EQ(widget<QTableWidget>(&w, "DBGrid1")->rowCount(), 3);

    press(&w, "BT_Ende");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ? AND Soll = 1200", {group}).toInt(), 3);
    EXPECT_EQ(scalar("SELECT SUM(Brutto) FROM BUCHUNG WHERE Splittnummer = ?", {group}).toDouble(), 300.0);
    EXPECT_EQ(scalar("SELECT Netto FROM BUCHUNG WHERE Haben = 8400").toDouble(), 100.0);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Buchungsnummer) FROM BUCHUNG").toInt(), 1) << "one document";
    EXPECT_EQ(scalar("SELECT Nummer FROM Belegnr WHERE COALESCE(Beleg, '') = ''").toInt(), 1)
        << "the default range advanced once for the document";
    EXPECT_DOUBLE_EQ(saldo(1200), 300.0);
    EXPECT_DOUBLE_EQ(saldo(8400), 100.0);
    EXPECT_DOUBLE_EQ(saldo(1776), 19.0);
    expectBalancesReplay();
}

// Closing with a remainder asks; "&Weiter" keeps the window, "Schliessen"
// leaves the group as it is. Reopened from one of its lines, the window
// shows the group with the fixed account locked.
TEST_F(SplitWindowFixture, ClosingWithARemainderAsks)
{
    qint64 group = 0;
    qint64 firstLine = 0;
    {
        TSplittform w(context(), StoreRequest{});
        showActive(&w);
        group = w.group().number();
        enter(&w, "Gesamt", "300");
        enter(&w, "DateEdit1", "30.06.2009");
        QTest::mouseClick(widget<QRadioButton>(&w, "RB_Sollsplitt"), Qt::LeftButton, {}, QPoint(6, 8));
        enter(&w, "TSoll", "1600"); // Sollsplitt: the supplier's account is fixed on the credit side
        typeLine(&w, "4900", "Porto", "100");
        typeLine(&w, "4200", "Miete", "150");
        EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "50,00");
        ui.addAnswer(0); // "&Weiter"
        press(&w, "BT_Ende");
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(ui.asked().size(), 1);
        EXPECT_EQ(ui.asked()[0].question.text, kRemainderNotZeroQuestion);
        EXPECT_EQ(ui.asked()[0].question.buttons, QStringList({"&Weiter", "Schliessen"}));
        ui.addAnswer(1); // "Schliessen"
        press(&w, "BT_Ende");
        EXPECT_FALSE(w.isVisible());
        firstLine = w.group().lines().first().buchNr;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ? AND Haben = 1600", {group})
                  .toInt(),
              2);
    EXPECT_DOUBLE_EQ(saldo(1600), 250.0);
    expectBalancesReplay();

    StoreRequest current;
    current.posting.buchNr = firstLine;
    current.posting.splittnummer = group;
    TSplittform again(context(), current);
    showActive(&again);
    EXPECT_TRUE(widget<QRadioButton>(&again, "RB_Sollsplitt")->isChecked());
    EXPECT_EQ(widget<QLabel>(&again, "Lb_Rest")->text(), "0,00") << "the total is the lines' sum";
    EXPECT_EQ(widget<QLineEdit>(&again, "TSoll")->text(), "1600");
    EXPECT_FALSE(widget<QLineEdit>(&again, "TSoll")->isEnabled());
    EXPECT_EQ(widget<QTableWidget>(&again, "DBGrid1")->rowCount(), 2);
}

// The posting window's new posting becomes the first line; a group of one
// line is told so and stored as a single posting.
TEST_F(SplitWindowFixture, OneLineGroupBecomesASinglePosting)
{
    StoreRequest current;
    current.posting.soll = 1200;
    current.posting.haben = 8400;
    current.posting.buchungstext = "Einzeln";
    current.inputs.amountText = "119";
    current.inputs.dateText = "30.06.2009";
    current.inputs.vatKey = 1;
    TSplittform w(context(), current);
    showActive(&w);
    EXPECT_EQ(widget<QLineEdit>(&w, "Gesamt")->text(), "119,00");
    EXPECT_EQ(widget<QLineEdit>(&w, "THaben")->text(), "8400");
    EXPECT_EQ(widget<QComboBox>(&w, "CB_MwSt")->currentIndex(), 1);
    press(&w, "BT_Buchen");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "0,00");
    press(&w, "BT_Ende");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ui.texts(), QStringList({kSingleLineMessage}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COALESCE(Splittnummer, 0) FROM BUCHUNG").toInt(), 0);
    EXPECT_DOUBLE_EQ(saldo(8400), 100.0);
    expectBalancesReplay();
}

// Started from "Dialogbuchen", every line of the split is a dialog posting,
// and the lines after the first join the group number drawn for it.
TEST_F(SplitWindowFixture, LinesStartedFromTheDialogWindowAreDialogPostings)
{
    StoreRequest current;
    current.area = 1;
    current.posting.soll = 1200;
    current.posting.haben = 8400;
    current.posting.buchungstext = "Dialog";
    current.inputs.amountText = "119";
    current.inputs.dateText = "30.06.2009";
    current.inputs.vatKey = 1;
    TSplittform w(context(), current);
    showActive(&w);
    enter(&w, "Gesamt", "238");
    press(&w, "BT_Buchen");
    typeLine(&w, "8400", "Zweite", "119");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "0,00");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Splittnummer) FROM BUCHUNG").toInt(), 1);
    expectBalancesReplay();
}

// Deleting a line goes through the engine's question and gives the
// remainder back.
TEST_F(SplitWindowFixture, DeletedLineReturnsToTheRemainder)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    enter(&w, "Gesamt", "200");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    typeLine(&w, "4900", "A", "120");
    typeLine(&w, "4900", "B", "80");
    auto* list = widget<QTableWidget>(&w, "DBGrid1");
    list->setCurrentCell(0, 0);
    ui.addAnswer(0); // "&Entfernen"
    press(&w, "BT_Loeschen");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "120,00");
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1);
    EXPECT_DOUBLE_EQ(saldo(4900), -80.0);
    expectBalancesReplay();
}

// A line account typed as a name is the one account with that exact name,
// as in the posting window; a name of no account or of several is refused
// with its message and stores nothing (never a line on account 0).
TEST_F(SplitWindowFixture, LineAccountsTypedAsNamesAreLookedUpByExactName)
{
    insert("KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
           {{4210, "Miete", 0, 0, 4}});
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    enter(&w, "Gesamt", "300");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "Bank");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Soll")->text(), "Bank  0,00 EUR");
    typeLine(&w, "porto", "Porto", "100");
    EXPECT_EQ(scalar("SELECT Soll || '/' || Haben FROM BUCHUNG").toString(), "1200/4900");
    const struct {
        const char* account;
        QString message;
    } refused[] = {
        {"Gibtsnicht", "Das Habenkonto: Gibtsnicht existiert nicht!"},
        {"Miete", "Das Habenkonto: Miete ist nicht eindeutig! Mehrere Konten tragen diese Bezeichnung, "
                  "bitte die Kontonummer eingeben."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.account);
        const qsizetype shown = ui.texts().size();
        typeLine(&w, c.account, "Verkauf", "100");
        EXPECT_EQ(ui.texts().mid(shown), QStringList{c.message});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1);
    }
    expectBalancesReplay();
}

// What is stored is what the window shows: a line shown again from the
// group keeps its key when its account field is only passed through, and a
// key the accounts preselect while "&Buchen" is pressed is shown first.
TEST_F(SplitWindowFixture, ALinesKeyChangesOnlyWhenTheUserChangesItsAccount)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    enter(&w, "Gesamt", "300");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    auto* vat = widget<QComboBox>(&w, "CB_MwSt");
    enter(&w, "THaben", "8400");
    ASSERT_EQ(vat->currentText(), "19% USt") << "a typed account preselects its key";
    vat->setCurrentIndex(vat->findText("ohne"));
    enterText(&w, "TText", "Erloes ohne Steuer");
    enter(&w, "Betrag", "100");
    press(&w, "BT_Buchen");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1) << ui.texts().join("|").toStdString();

    auto* grid = widget<QTableWidget>(&w, "DBGrid1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
    widget<QLineEdit>(&w, "THaben")->setFocus();
    QTest::keyClick(widget<QLineEdit>(&w, "THaben"), Qt::Key_Tab);
    EXPECT_EQ(vat->currentText(), "ohne") << "passing the shown line's account keeps its key";
    enter(&w, "Betrag", "120");
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT USTBetrag FROM BUCHUNG").toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT Brutto FROM BUCHUNG").toDouble(), 120.0);

    // A new line: the account typed and "&Buchen" clicked at once.
    auto* account = widget<QLineEdit>(&w, "THaben");
    account->setFocus();
    account->selectAll();
    QTest::keyClicks(account, "8300");
    enterText(&w, "TText", "Erloes 7");
    enter(&w, "Betrag", "107");
    account->setFocus();
    account->selectAll();
    QTest::keyClicks(account, "8400");
    press(&w, "BT_Buchen");
    EXPECT_EQ(vat->currentText(), "19% USt") << "the preselected key is shown";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1) << "and not stored unseen";
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 2);
    EXPECT_EQ(scalar("SELECT USTBetrag FROM BUCHUNG WHERE Brutto = 107").toDouble(), 17.08);
    expectBalancesReplay();
}

// A line typed by keyboard alone: Enter from the amount goes past the mode
// and key (Tab reaches them) to the cost centres and on to "&Buchen".
TEST_F(SplitWindowFixture, EnterFromTheAmountReachesBuchen)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    enter(&w, "Gesamt", "100");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    enter(&w, "THaben", "8400");
    enterText(&w, "TText", "Verkauf");
    auto* amount = widget<QLineEdit>(&w, "Betrag");
    amount->setFocus();
    QTest::keyClicks(amount, "100");
    for (const char* next : {"DB_Kosten1", "DB_Kosten2", "BT_Buchen"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1) << ui.texts().join("|").toStdString();
}

TEST_F(SplitWindowFixture, SplitWindowPicture)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    enter(&w, "Gesamt", "300");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    typeLine(&w, "8400", "Erloese Beratung", "119");
    typeLine(&w, "8300", "Erloese Buecher", "107");
    enter(&w, "THaben", "4900");
    w.resize(1000, 640);
    picture(&w);
    ui.addAnswer(1);
}

// The posting window hands over its date as stored (ISO) and its amount as
// typed: the split window shows the date, the total and the remainder the
// German way, and an unknown account with "0,00" ("2009-11-15" and "919.00"
// beside "919,00" before).
TEST_F(SplitWindowFixture, DatesAndAmountsAreShownTheGermanWay)
{
    StoreRequest current;
    current.posting.soll = 1200;
    current.posting.buchungstext = "Sammelrechnung";
    current.inputs.amountText = "919";
    current.inputs.dateText = "2009-11-15";
    TSplittform w(context(), current);
    showActive(&w);
    EXPECT_EQ(widget<QLineEdit>(&w, "DateEdit1")->text(), "15.11.2009");
    EXPECT_EQ(widget<QLineEdit>(&w, "Gesamt")->text(), "919,00");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "919,00");
    widget<QLineEdit>(&w, "THaben")->setText("4711");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Haben")->text(), "unbekanntes Habenkonto  0,00 EUR");
}

// The first line's document number field showed the range's name, and
// only after the range was chosen again: it shows the number the range
// gives next, and the following lines the number the store drew.
TEST_F(SplitWindowFixture, TheDocumentNumberFieldShowsTheNextNumber)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    auto* number = widget<QLineEdit>(&w, "DBEdit3");
    EXPECT_EQ(number->text(), "");
    EXPECT_EQ(number->placeholderText(), "1");
    enter(&w, "Gesamt", "200");
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "TSoll", "1200");
    typeLine(&w, "8400", "Erloes A", "119");
    EXPECT_EQ(scalar("SELECT Buchungsnummer FROM BUCHUNG").toString(), "1");
    EXPECT_EQ(number->text(), "1") << "the next line belongs to the same document";
}
