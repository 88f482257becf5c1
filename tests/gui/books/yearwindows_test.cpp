/*
 * Exercises the fiscal-year dialogs: month closing with its record lock, creating and choosing a
 * year, and carrying balances forward with its hint window, plus screenshots of each. The
 * YearWindows fixture creates company 10001 and opens it as key 1 before every test, so each
 * dialog starts from that company's 2009 year. Results are checked in the stored data through
 * isMonthClosed and findFiscalYear, or in the texts recorded by the scripted ui.
 */
#include "companywindowsfixture.h"

#include "books/fiscalyears.h"
#include "books/monthclosing.h"
#include "books/tbu_jahr.h"
#include "books/tbuja_n.h"
#include "books/tmoabschluss.h"
#include "common/errorwindow.h"
#include "store/database.h"
#include "yearend/tsald_vor.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

using namespace kx;
using test::child;
using test::click;

namespace {

struct YearWindows : test::CompanyWindowsFixture {
    void SetUp() override
    {
        // Base setup runs first so that session and state exist for the company to be created and
        // chosen.
        CompanyWindowsFixture::SetUp();
        ASSERT_TRUE(create("Muster GmbH", "10001").ok);
        ASSERT_TRUE(session->chooseCompany(1).ok());
    }
};

QString pictureDir(const test::TempDir& fallback)
{
    // An empty or unset KONTORIX_SCREENSHOT_DIR falls back to the test's temporary directory.
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
    return dir.isEmpty() ? fallback.path() : dir;
}

} // namespace

// The boxes carry the flags of AB_01..AB_12; "&Übernehmen" stores them and
// the posting check then refuses the closed month.
TEST_F(YearWindows, MonthClosingByObjectName)
{
    {
        // The block destroys this window before the checks, so the window built below can take the
        // record.
        gui::TMoabschluss window(state, session->locks(), ui);
        ASSERT_TRUE(window.isReady());
        EXPECT_EQ(window.windowTitle(), "Monatsabschluss");
        EXPECT_EQ(child<QLabel>(&window, "DB_Jahr_Start")->text(), "01.01.2009");
        EXPECT_EQ(child<QLabel>(&window, "DB_Jahr_Ende")->text(), "31.12.2009");
        auto* march = child<QCheckBox>(&window, "CB_AB_03");
        EXPECT_EQ(march->text(), "März gesperrt");
        window.show();
        // Clicked at x 6, on the check indicator, so the box toggles.
        QTest::mouseClick(march, Qt::LeftButton, {}, QPoint(6, march->height() / 2));
        QTest::mouseClick(child<QCheckBox>(&window, "CB_AB_12"), Qt::LeftButton, {}, QPoint(6, 6));
        click(&window, "SP_Uebernehmen");
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    // March and December are stored as closed, April stays open.
    EXPECT_TRUE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 3, 15)));
    EXPECT_TRUE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 12, 31)));
    EXPECT_FALSE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 4, 1)));

    // "&Abbruch" discards; a second window while the first holds the record is refused.
    gui::TMoabschluss window(state, session->locks(), ui);
    // The new window loads the stored flags; unchecking March here changes only the screen.
    EXPECT_TRUE(child<QCheckBox>(&window, "CB_AB_03")->isChecked());
    child<QCheckBox>(&window, "CB_AB_03")->setChecked(false);
    // The second window gets its own scripted ui, so its refusal text is recorded apart from the
    // first.
    ScriptedQuestions other;
    gui::TMoabschluss second(state, session->locks(), other);
    EXPECT_FALSE(second.isReady());
    EXPECT_EQ(other.texts(), QStringList{"Der Datensatz ist von einem anderen Benutzer gesperrt."});
    click(&window, "SP_Abbruch");
    // Abbruch threw away the unchecked box, so March stays closed.
    EXPECT_TRUE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 3, 15)));
}

TEST_F(YearWindows, CreateYearWindowCreatesTheProposedYear)
{
    gui::TBuja_n window(state, ui, progress, clock);
    // The year after the open 2009 is proposed.
    EXPECT_EQ(child<QComboBox>(&window, "CB_Jahr")->currentText(), "2010");
    click(&window, "SP_Anlegen");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(findFiscalYear(state.Mandantverzeichnis, 2010));

    gui::TBu_jahr change(state);
    EXPECT_EQ(change.findChild<QTableWidget*>("Tbl_Buchungsjahre")->rowCount(), 2);
    // Two years are listed, and the second row yields 2010.
    change.findChild<QTableWidget*>("Tbl_Buchungsjahre")->selectRow(1);
    click(&change, "SP_Auswaehlen");
    EXPECT_EQ(change.chosenYear(), 2010);
}

TEST_F(YearWindows, WindowsPaint)
{
    // A second year exists so the change window lists two and the carry-forward has a following
    // year.
    ASSERT_TRUE(createFiscalYear(state, 2010, ui, progress).ok);
    const QString dir = pictureDir(home);
    gui::TBu_jahr change(state);
    gui::TBuja_n create(state, ui, progress, clock);
    gui::TMoabschluss closing(state, session->locks(), ui);
    gui::TSald_vor carry(state, ui);
    const QList<QPair<QDialog*, QString>> windows = {{&change, "TBu_jahr.png"}, {&create, "TBuja_n.png"},
                                                     {&closing, "TMoabschluss.png"}, {&carry, "TSald_vor.png"}};
    for (const auto& [w, file] : windows) {
        w->show();
        // A short wait lets the shown window paint before it is grabbed.
        QTest::qWait(30);
        const QImage image = w->grab().toImage();
        EXPECT_TRUE(image.save(QDir(dir).filePath(file))) << file.toStdString();
    }
    // left(5) includes the space after the number, so only account 9000 matches, not a longer
    // number starting with 9000.
    EXPECT_EQ(child<QComboBox>(&carry, "CB_Saldenvortragskonto")->currentText().left(5), "9000 ");
    EXPECT_GT(child<QComboBox>(&carry, "CB_Gewinnkonto")->count(), 0);
    EXPECT_FALSE(child<QCheckBox>(&carry, "CB_Euro")->isVisible()) << "the year is kept in euro already";
}

// A posting on a missing account was left out of the carried balances
// without the "Hinweisfenster" the balance computation fills.
TEST_F(YearWindows, CarryForwardShowsTheMissingAccounts)
{
    ASSERT_TRUE(createFiscalYear(state, 2010, ui, progress).ok);
    // Posts on account 4711, which the balance computation then reports as not found.
    ASSERT_TRUE(Database(state.Jahrverzeichnis)
                    .exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) VALUES "
                          "(1200, 4711, 5, 5, 0, '2009-03-01', 1)"));
    // Fresh answers, so texts() holds only the carry-forward's messages.
    ui = ScriptedQuestions();
    gui::TSald_vor window(state, ui);
    child<QComboBox>(&window, "CB_Gewinnkonto")->setCurrentIndex(0);
    click(&window, "SP_Buchen");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(ui.texts(), QStringList{"Salden wurden erfolgreich ins nächste Jahr gebucht!"});
    gui::TFehler* hints = nullptr;
    // Finds the visible hint window among the top-level widgets; if several match, the last one
    // wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TFehler" && w->isVisible())
            hints = qobject_cast<gui::TFehler*>(w);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->shownLines(), QStringList({"Saldenberechnung:", "=================", "Kontonr:4711 nicht gefunden ?!?!"}));
    // Closed so the hint window does not stay open past this test.
    hints->close();
}
