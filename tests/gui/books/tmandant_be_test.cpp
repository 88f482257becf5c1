/*
 * Drives the company chooser TMandant_be and the CompanyFlow start-up and selection paths through
 * their widgets. It runs on a fixture whose create() adds companies and whose scripted ui records
 * each question and hands out queued answers. Modal windows opened by a click are driven by
 * handlers registered beforehand with whenModal, nested when one modal opens another. Each test
 * checks what is left behind: the grid, the database record, the directories on disk, or the
 * shared state and main window caption.
 */
#include "companywindowsfixture.h"

#include "books/companyflow.h"
#include "store/database.h"
#include "books/startconfig.h"
#include "books/tmandant_be.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace kx;
using kx::gui::CompanyFlow;
using kx::gui::TMandant_be;
using test::child;
using test::click;
using test::type;
using test::whenModal;

using CompanyChooser = test::CompanyWindowsFixture;

namespace {

// Reads one column of the grid DBGrid_Mandant as text, row by row in the model's order; with no
// rows it returns an empty list.
QStringList column(TMandant_be& w, int col)
{
    auto* grid = child<QTableView>(&w, "DBGrid_Mandant");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

} // namespace

TEST_F(CompanyChooser, ListsByNumberAndNavigates)
{
    // Created out of number order, so keys follow creation (Zweite AG 1, Erste GmbH 2, Dritte KG
    // 3) while the grid sorts by number; rows 10, 20, 30 therefore show the directories MAN2,
    // MAN1, MAN3.
    ASSERT_TRUE(create("Zweite AG", "20").ok);
    ASSERT_TRUE(create("Erste GmbH", "10").ok);
    ASSERT_TRUE(create("Dritte KG", "30").ok);
    TMandant_be w(context());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Mandantenbearbeitung");
    EXPECT_EQ(column(w, 0), QStringList({"10", "20", "30"}));
    EXPECT_EQ(column(w, 1), QStringList({"Erste GmbH", "Zweite AG", "Dritte KG"}));
    EXPECT_EQ(column(w, 2), QStringList({"MAN2", "MAN1", "MAN3"}));

    struct Step {
        const char* button;
        int company; // key Mandant of the row reached
    };
    // Trace from the first row: nbLast reaches number 30 (key 3), two nbPrior reach 20 (key 1) and
    // 10 (key 2), a third nbPrior stays on the first row, nbNext goes back to key 1 and nbFirst to
    // key 2.
    for (const Step s : {Step{"nbLast", 3}, Step{"nbPrior", 1}, Step{"nbPrior", 2}, Step{"nbPrior", 2},
                         Step{"nbNext", 1}, Step{"nbFirst", 2}}) {
        QTest::mouseClick(child<QToolButton>(&w, s.button), Qt::LeftButton);
        // The button name in the message tells which step failed.
        EXPECT_EQ(w.selectedCompany(), s.company) << s.button;
    }
}

TEST_F(CompanyChooser, DeleteAsksTwiceAndRemovesOnlyTheRecord)
{
    ASSERT_TRUE(create("Weg GmbH", "1").ok);
    TMandant_be w(context());
    w.show();

    // First attempt: yes to the first question, cancel at the second, so the record must survive.
    ui.addAnswer(0); // "Löschen"
    ui.addAnswer(1); // "&Abbruch" at the second question
    click(&w, "BB_Loeschen");
    EXPECT_TRUE(findCompany(P, 1)) << "one answer is not enough";

    ui.addAnswer(0);
    ui.addAnswer(0);
    click(&w, "BB_Loeschen");
    // asked keeps all four questions; entries 2 and 3 belong to the second, confirmed attempt.
    const auto& asked = ui.asked();
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[2].question.caption, "ACHTUNG:");
    EXPECT_EQ(asked[2].question.text, "Möchten Sie wirklich diesen\nMandanten löschen?");
    EXPECT_EQ(asked[2].question.buttons, QStringList({"Löschen", "&Abbruch"}));
    EXPECT_EQ(asked[3].question.text,
              "Möchten Sie wirklich diesen\nMandanten löschen?\n\nDie Daten sind dann nicht mehr\nmehr zu bearbeiten!!!");
    EXPECT_EQ(asked[3].question.buttons, QStringList({"wirklich Löschen", "&Abbruch"}));
    EXPECT_FALSE(findCompany(P, 1));
    EXPECT_TRUE(column(w, 0).isEmpty());
    // Only the database record goes; the company's year directory made by create() remains.
    EXPECT_TRUE(QFileInfo(P + "/MAN1/2009").isDir()) << "the books stay on disk";
}

TEST_F(CompanyChooser, EditingTheChosenCompanyRefreshesTheList)
{
    ASSERT_TRUE(create("Alt GmbH", "1").ok);
    TMandant_be w(context());
    w.show();
    // Registered before the click, because the wizard opens modally inside the click and is driven
    // from this handler.
    whenModal("TMandant_Ass", [](QWidget* wizard) {
        type(wizard, "Firma1", "Neu GmbH");
        click(wizard, "BB_Speichern");
    });
    click(&w, "BB_Bearbeiten");
    EXPECT_EQ(column(w, 1), QStringList({"Neu GmbH"}));
}

TEST_F(CompanyChooser, CancelOnAnEmptyDataRootStartsTheWizardAndOpensTheNewCompany)
{
    QMainWindow main;
    CompanyFlow flow(context(), &main);
    // The chooser's handler registers the wizard's handler before pressing Abbruch, since on an
    // empty data root the cancel leads into the wizard.
    whenModal("TMandant_be", [](QWidget* chooser) {
        whenModal("TMandant_Ass", [](QWidget* wizard) {
            type(wizard, "Firma1", "Start GmbH");
            click(wizard, "BB_Speichern");
        });
        click(chooser, "BB_Abbruch");
    });
    EXPECT_EQ(flow.startUp(), CompanyFlow::Outcome::Opened);

    // The notice about the missing company is the first question asked.
    ASSERT_FALSE(ui.asked().isEmpty());
    EXPECT_EQ(ui.asked().first().question.text,
              "Sie haben noch keinen Mandanten angelegt!\r\nWählen Sie einen vorhandenen Mandanten aus oder\r\n"
              "legen Sie eine neue Firma an!");
    // The saved wizard company becomes key 1 and is opened in year 2009, with that year's
    // directory and a caption naming company and year.
    EXPECT_EQ(state.AktMandant, 1);
    EXPECT_EQ(state.AktJahr, 2009);
    EXPECT_EQ(state.Jahrverzeichnis, P + "/MAN1/2009");
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Start GmbH Jahr: 2009]");
}

TEST_F(CompanyChooser, CancelWithAnOpenCompanyOnlyCloses)
{
    ASSERT_TRUE(create("Offen GmbH", "1").ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    QMainWindow main;
    CompanyFlow flow(context(), &main);
    whenModal("TMandant_be", [](QWidget* chooser) { click(chooser, "BB_Abbruch"); });
    // With a company already open, cancelling neither asks nor changes the open company.
    EXPECT_EQ(flow.chooseCompany(), CompanyFlow::Outcome::NothingOpened);
    EXPECT_TRUE(ui.asked().isEmpty());
    EXPECT_EQ(state.AktMandant, 1);
}

TEST_F(CompanyChooser, StartUpOpensTheLastCompanyYearWithoutAsking)
{
    ASSERT_TRUE(create("Erste GmbH", "1").ok);
    ASSERT_TRUE(create("Zweite AG", "2").ok);
    ASSERT_TRUE(session->chooseCompany(2).ok());
    ASSERT_TRUE(session->writeStartConfiguration());
    // State and session are rebuilt so the choice of company 2 can come only from the start
    // configuration written above.
    state = CompanyState{};
    session = std::make_unique<DataSession>(state, ui, settings);
    ASSERT_TRUE(session->start(P, test::shareDir()));

    QMainWindow main;
    CompanyFlow flow(context(), &main);
    EXPECT_EQ(flow.startUp(), CompanyFlow::Outcome::Opened);
    EXPECT_EQ(state.AktMandant, 2);
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Zweite AG Jahr: 2009]");
    // The start configuration keeps the opened year directory, written with native separators.
    EXPECT_EQ(settings.readString("FIBU", "AKT_MANDANT"), QDir::toNativeSeparators(P + "/MAN2/2009"));
}

TEST_F(CompanyChooser, OkOnACompanyWithoutDirectoryIsRefusedAndTheChooserStays)
{
    {
        // The row goes straight into the table inside a block that ends p before the window is
        // built, so no directory MAN1 exists for it.
        Database p(P);
        ASSERT_TRUE(p.exec("INSERT INTO MANDANT (Mandant, MandantenNr, Firma1) VALUES (1, '1', 'Leer')"));
    }
    TMandant_be w(context());
    w.show();
    click(&w, "BB_OK");
    // The refused OK leaves the chooser open after exactly one notice.
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_TRUE(ui.asked().first().question.text.startsWith("Sie haben noch keinen Mandanten ausgewählt!"));
}

TEST_F(CompanyChooser, FirmendatenOnTheCollectiveAccountsRenewsCaptionAndConfiguration)
{
    ASSERT_TRUE(create("Vorher GmbH", "1").ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    QMainWindow main;
    CompanyFlow flow(context(), &main);
    int page = -1;
    whenModal("TMandant_Ass", [&page](QWidget* wizard) {
        // Records the tab the wizard opens on; the collective accounts mode expects tab 2.
        page = child<QTabWidget>(wizard, "PageControl")->currentIndex();
        type(wizard, "Firma1", "Nachher GmbH");
        child<QComboBox>(wizard, "CB_Verbindlichkeiten")->setCurrentIndex(0);
        click(wizard, "BB_Speichern");
    });
    EXPECT_TRUE(flow.editCurrentCompany(WizardMode::CollectiveAccounts));
    EXPECT_EQ(page, 2);
    // Only the payables account is changed, to index 0, which stores 0; the receivables account
    // keeps 1400.
    EXPECT_EQ(state.SammelkontoVerbindlichkeiten, 0);
    EXPECT_EQ(state.SammelkontoForderungen, 1400);
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Nachher GmbH Jahr: 2009]");
}
