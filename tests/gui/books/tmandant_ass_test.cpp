/*
 * Drives the company wizard page by page in each of its modes and checks what it stores. It checks
 * the company record returned by findCompany, the year database under the company's directory, and
 * the collective accounts in the company configuration. Each test builds a TMandant_Ass from the
 * fixture's context, where context(true) makes passwords editable. It then types and clicks
 * through the fixture's helpers and reads the results back from P. UrlCatcher is registered as the
 * https handler of QDesktopServices, so the tax-office search can be checked without opening a
 * browser.
 */
#include "companywindowsfixture.h"

#include "store/database.h"
#include "common/passwordhash.h"
#include "books/startconfig.h"
#include "books/creationchecks.h"
#include "books/companies.h"
#include "books/tmandant_ass.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using namespace kx;
using kx::gui::TMandant_Ass;
using test::child;
using test::click;
using test::type;

using CompanyWizard = test::CompanyWindowsFixture;

// Stands in for the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QUrl opened;
    // QDesktopServices calls this method by name, which is why it is Q_INVOKABLE. It keeps the
    // last URL it was given.
    Q_INVOKABLE void open(const QUrl& url) { opened = url; }
};

TEST_F(CompanyWizard, NewCompanyThroughThePagesGetsRecordDirectoriesAndChart)
{
    TMandant_Ass w(context(), WizardMode::NewCompany, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Mandantenassistent (legt eine neue Firma an oder ändert eine vorhandene)");
    auto* pages = child<QTabWidget>(&w, "PageControl");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "1. Seite");
    EXPECT_EQ(pages->tabText(3), "4. Seite");
    // The first page has nowhere to go back to.
    EXPECT_FALSE(child<QPushButton>(&w, "BB_Zurueck")->isEnabled());

    type(&w, "MandantenNr", "100");
    // Enter moves on to the next field instead of closing the wizard.
    QTest::keyClick(child<QLineEdit>(&w, "MandantenNr"), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(child<QLineEdit>(&w, "Firma1")->hasFocus());
    type(&w, "Firma1", "Muster GmbH");
    type(&w, "Ort", "Kassel");

    // Two clicks on Weiter from page 0 reach page 2. Pages are counted from 0.
    click(&w, "BB_Weiter");
    click(&w, "BB_Weiter");
    EXPECT_EQ(w.currentPage(), 2);
    auto* chart = child<QComboBox>(&w, "CB_Kontenrahmen");
    ASSERT_GE(chart->findText("SKR 04"), 0);
    // Switching to SKR 04 and then back to SKR 03 shows that the presets are reloaded on every
    // change of chart.
    chart->setCurrentIndex(chart->findText("SKR 04"));
    // The collective-account lists follow the chart and take its presets.
    EXPECT_TRUE(child<QComboBox>(&w, "CB_Verbindlichkeiten")->currentText().startsWith("3300 "));
    chart->setCurrentIndex(chart->findText("SKR 03"));
    auto* payables = child<QComboBox>(&w, "CB_Verbindlichkeiten");
    auto* receivables = child<QComboBox>(&w, "CB_Forderungen");
    // The first entry means no collective account, and the preset still selects a real account.
    EXPECT_EQ(payables->itemText(0), "0 = keine Zuordnung");
    EXPECT_TRUE(payables->currentText().startsWith("1600 ")) << payables->currentText().toStdString();
    EXPECT_TRUE(receivables->currentText().startsWith("1400 ")) << receivables->currentText().toStdString();

    click(&w, "BB_Weiter");
    EXPECT_EQ(w.currentPage(), 3);
    // Page 3 is the last page, so Weiter is disabled and only saving remains.
    EXPECT_FALSE(child<QPushButton>(&w, "BB_Weiter")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(&w, "RB_Kalenderjahr")->isChecked());
    EXPECT_FALSE(child<QComboBox>(&w, "CB_Monat")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&w, "CB_Jahr")->currentText(), "2009");
    click(&w, "BB_Speichern");

    EXPECT_EQ(w.result(), QDialog::Accepted);
    const auto rec = findCompany(P, 1);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->value("Firma1").toString(), "Muster GmbH");
    EXPECT_EQ(rec->value("MandantenNr").toString(), "100");
    EXPECT_EQ(rec->value("Ort").toString(), "Kassel");
    // The first company created gets directory MAN1 and a year database under it.
    EXPECT_EQ(rec->value("Verzeichnis").toString(), "MAN1");
    EXPECT_EQ(rec->value("Kontenrahmen").toString(), "SKR 03");
    // With the calendar year chosen, the year starts on the first of January of the year selected
    // in CB_Jahr.
    EXPECT_EQ(rec->value("Jahr_Start").toString(), "2009-01-01");
    Database year(P + "/MAN1/2009", Database::Mode::ExistingOnly);
    ASSERT_TRUE(year.isOpen());
    EXPECT_EQ(year.scalar("SELECT Kontobezeichnung IS NOT NULL FROM KONTEN WHERE Kontonummer = 1600").toInt(), 1);
    CompanyState cfg;
    ASSERT_TRUE(readCompanyConfig(P + "/MAN1", cfg));
    EXPECT_EQ(cfg.SammelkontoVerbindlichkeiten, 1600);
    EXPECT_EQ(cfg.SammelkontoForderungen, 1400);
    // A complete new company is saved without any warning or question.
    EXPECT_TRUE(ui.asked().isEmpty()) << ui.texts().join(" | ").toStdString();
}

// "Speichern" on an empty form stored a company without name or number (the
// caption then read "[Mandant:  Jahr: ...]").
TEST_F(CompanyWizard, AnEmptyFormIsNotStored)
{
    TMandant_Ass w(context(), WizardMode::NewCompany, 0);
    w.show();
    // Three clicks reach the last page, where Speichern is pressed with only the chart and year
    // presets filled in.
    for (int page = 0; page < 3; ++page)
        click(&w, "BB_Weiter");
    click(&w, "BB_Speichern");
    EXPECT_TRUE(w.isVisible()) << "the wizard stays open for the name";
    EXPECT_TRUE(listCompanies(P).isEmpty());
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_EQ(ui.asked()[0].question.kind, Question::Kind::Warning);
    EXPECT_EQ(ui.texts(), QStringList{kCompanyNameMissing});
    // The field cannot take more text than the stored column holds.
    EXPECT_EQ(child<QLineEdit>(&w, "Firma1")->maxLength(), 60) << "as long as the field holds";

    type(&w, "Firma1", "Muster GmbH");
    click(&w, "BB_Speichern");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(listCompanies(P).size(), 1);
}

TEST_F(CompanyWizard, FiscalYearFromJulyInNationalCurrency)
{
    TMandant_Ass w(context(), WizardMode::NewCompany, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    type(&w, "Firma1", "Juli KG");
    // Jumps straight to a page instead of clicking Weiter, which leaves pages 1 and 2 unvisited.
    child<QTabWidget>(&w, "PageControl")->setCurrentIndex(2);
    test::choose(&w, "RB_Landeswaehrung");
    ASSERT_TRUE(child<QRadioButton>(&w, "RB_Landeswaehrung")->isChecked());
    child<QTabWidget>(&w, "PageControl")->setCurrentIndex(3);
    test::choose(&w, "RB_Geschaeftsjahr");
    auto* month = child<QComboBox>(&w, "CB_Monat");
    ASSERT_TRUE(month->isEnabled());
    month->setCurrentIndex(month->findText("Juli"));
    click(&w, "BB_Speichern");

    const auto rec = findCompany(P, 1);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->value("Jahr_Start").toString(), "2009-07-01");
    EXPECT_EQ(rec->value("Buchungsjahr").toInt(), 2009);
    Database m(P + "/MAN1", Database::Mode::ExistingOnly);
    // Bit 1 of Status is cleared for the national currency.
    EXPECT_EQ(m.scalar("SELECT Status FROM BU_JAHR WHERE Buchungsjahr = 2009").toInt() & 1, 0) << "national currency";
}

TEST_F(CompanyWizard, EditingKeepsChartShowsValuesAndWritesChosenCollectiveAccounts)
{
    ASSERT_TRUE(create("Alt GmbH", "7").ok);
    TMandant_Ass w(context(true), WizardMode::EditChosen, 1);
    w.show();
    EXPECT_EQ(child<QLineEdit>(&w, "Firma1")->text(), "Alt GmbH");
    // An existing company keeps its chart, so the chart panel is disabled.
    EXPECT_FALSE(child<QGroupBox>(&w, "PA_Kontenrahmen")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&w, "CB_Kontenrahmen")->currentText(), "SKR 03");
    EXPECT_FALSE(child<QComboBox>(&w, "CB_Jahr")->isEnabled()) << "the company has its directory";
    EXPECT_TRUE(child<QComboBox>(&w, "CB_Verbindlichkeiten")->currentText().startsWith("1600 "));
    // Passwords are never shown, not even as their stored form.
    EXPECT_TRUE(child<QLineEdit>(&w, "PASSUSER")->text().isEmpty());

    type(&w, "Ort", "Fulda");
    // Entry 0 is the no-assignment entry, so the receivables account is stored as 0.
    child<QComboBox>(&w, "CB_Forderungen")->setCurrentIndex(0);
    type(&w, "PASSUSER", "Geheim");
    click(&w, "BB_Speichern");

    const auto rec = findCompany(P, 1);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->value("Ort").toString(), "Fulda");
    EXPECT_EQ(rec->value("Firma1").toString(), "Alt GmbH");
    const QString stored = rec->value("PASSUSER").toString();
    EXPECT_NE(stored, "Geheim");
    // The typed Geheim is checked with geheim and matches, and the stored value is not the plain
    // text.
    EXPECT_TRUE(verifyPassword("geheim", stored));
    EXPECT_TRUE(rec->value("PASSPRUEFER").toString().isEmpty()) << "untouched field stays empty";
    CompanyState cfg;
    ASSERT_TRUE(readCompanyConfig(P + "/MAN1", cfg));
    EXPECT_EQ(cfg.SammelkontoVerbindlichkeiten, 1600);
    EXPECT_EQ(cfg.SammelkontoForderungen, 0);

    // Saving again without touching the field keeps the password.
    TMandant_Ass again(context(true), WizardMode::EditChosen, 1);
    EXPECT_TRUE(child<QLineEdit>(&again, "PASSUSER")->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(&again, "PASSUSER")->placeholderText().isEmpty()) << "shows that one is set";
    // A stored 0 opens the list on index 1, the first real account, not on the no-assignment
    // entry.
    EXPECT_EQ(child<QComboBox>(&again, "CB_Forderungen")->currentIndex(), 1) << "0 shows the first account";
    click(&again, "BB_Speichern");
    // An empty password field on save leaves the stored hash as it was.
    EXPECT_EQ(findCompany(P, 1)->value("PASSUSER").toString(), stored);
}

TEST_F(CompanyWizard, ModesOpenOnTheirPageWithTheirPanels)
{
    ASSERT_TRUE(create("Firma", "1").ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    struct Case {
        WizardMode mode;
        int page;
        bool chartPanel;
    };
    // Each mode opens on its own page. The chart panel is enabled only for a new company, and the
    // password panel stays disabled because context(false) is used.
    for (const Case c : {Case{WizardMode::NewCompany, 0, true}, Case{WizardMode::EditChosen, 0, false},
                         Case{WizardMode::EditCurrent, 0, false}, Case{WizardMode::CollectiveAccounts, 2, false},
                         Case{WizardMode::TaxOffice, 1, false}}) {
        TMandant_Ass w(context(false), c.mode, 1);
        EXPECT_EQ(w.currentPage(), c.page) << int(c.mode);
        EXPECT_EQ(child<QGroupBox>(&w, "PA_Kontenrahmen")->isEnabled(), c.chartPanel) << int(c.mode);
        EXPECT_FALSE(child<QGroupBox>(&w, "PA_Passwort")->isEnabled()) << int(c.mode);
    }
}

TEST_F(CompanyWizard, FederalStateIsTheInstallationSetting)
{
    ASSERT_TRUE(create("Firma", "1").ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    // The federal state comes from the installation state, not from the company. List position 1
    // shows Bayern.
    state.land = 1;
    TMandant_Ass w(context(), WizardMode::TaxOffice, 1);
    auto* land = child<QComboBox>(&w, "CB_Land");
    // Sixteen states would not fill 19 entries, and the last entry, sonstiges, is one of the
    // others.
    ASSERT_EQ(land->count(), 19);
    EXPECT_EQ(land->itemText(0), "Baden Württemberg");
    EXPECT_EQ(land->itemText(18), "sonstiges");
    EXPECT_EQ(land->currentText(), "Bayern");
    EXPECT_EQ(child<QLineEdit>(&w, "F_Finanznr")->toolTip(),
              "4-stellige Nummer Ihres Finanzamts\n\n(Finanzsamtsnummer)");
    land->setCurrentIndex(9);
    click(&w, "BB_Speichern");
    EXPECT_EQ(state.land, 9);
    // The chosen position 9 reaches the start configuration file and is read back from it
    // unchanged.
    ASSERT_TRUE(session->writeStartConfiguration());
    CompanyState reread;
    readStartConfigFile(P, reread);
    EXPECT_EQ(reread.land, 9);
}

TEST_F(CompanyWizard, TaxOfficeSearchOpensTheConfiguredAddress)
{
    UrlCatcher catcher;
    // Sends https URLs to the catcher's open method. The handler is removed again before the
    // check, so it does not outlast this test.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    settings.writeString("Internet", "Finanzamtsuche", "https://example.org/fa");
    TMandant_Ass w(context(), WizardMode::NewCompany, 0);
    // The address comes from the settings entry, not from the link text passed in the signal.
    Q_EMIT child<QLabel>(&w, "LB_Internet")->linkActivated("search");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.opened, QUrl("https://example.org/fa"));
}

TEST_F(CompanyWizard, YearListReachesTheCurrentAndTheCompanysYear)
{
    // The list of old ran from 1995 to 2010 only; later years must be choosable.
    clock.set(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    {
        TMandant_Ass w(context(), WizardMode::NewCompany, 0);
        auto* year = child<QComboBox>(&w, "CB_Jahr");
        EXPECT_EQ(year->itemText(0), "1995");
        EXPECT_EQ(year->itemText(year->count() - 1), "2026");
        EXPECT_EQ(year->currentText(), "2026");
        EXPECT_TRUE(year->isEnabled());
    }
    {
        // The block closes the database before the wizard reads the company row.
        Database p(P);
        ASSERT_TRUE(p.exec("INSERT INTO MANDANT (Mandant, MandantenNr, Firma1, Jahr_Start) "
                           "VALUES (1, '1', 'Alt', '1993-04-01')"));
    }
    // A company starting in April 1993 widens the list down to 1993. It also selects a business
    // year from April.
    TMandant_Ass w(context(), WizardMode::EditChosen, 1);
    auto* year = child<QComboBox>(&w, "CB_Jahr");
    EXPECT_EQ(year->itemText(0), "1993");
    EXPECT_EQ(year->currentText(), "1993");
    // Unlike a company created through createCompany, this row has no directory yet, so its year
    // can still be changed.
    EXPECT_TRUE(year->isEnabled()) << "no directory yet";
    EXPECT_TRUE(child<QRadioButton>(&w, "RB_Geschaeftsjahr")->isChecked());
    EXPECT_EQ(child<QComboBox>(&w, "CB_Monat")->currentText(), "April");
}

#include "tmandant_ass_test.moc"
