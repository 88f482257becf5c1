/*
 * Drives the VAT pre-return window and its filing window against the posting fixture's database.
 * SetUp maps two tax accounts to form lines, books one sale in March and one purchase in April,
 * and stores the company's tax office and number. Each test picks a period, runs the computation,
 * and checks the labels, shared report values, tabs and buttons. Further tests cover filing
 * through a local HTTPS server, the correction dialog for a posting without a tax account,
 * printing to a PDF file, and saving pictures of the windows.
 */
#include "gui/posting/postingwindowfixture.h"

#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "gui/shell/modalhelper.h"
#include "gui/windowpicture.h"
#include "store/settingsstore.h"
#include "support/httpstestserver.h"
#include "vat/tfm_elster.h"
#include "vat/tkorrektur.h"
#include "vat/tust_voranmeldung.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>

namespace kx::test {
namespace {

using gui::TFM_Elster;
using gui::TKorrektur;
using gui::sessionReportValues;
using gui::TUSt_Voranmeldung;

// A Lower Saxony company (tax office 2312) whose output-tax account 1776
// feeds line 81 and input-tax account 1576 line 66: a sale of 119 gross in
// March, a purchase of 238 gross in April.
struct VatWindow : PostingWindowFixture {
    // The base SetUp must run first, because the year database it opens is used by the statements
    // that follow.
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET \"UST-POS\" = 81 WHERE Kontonummer = 1776"));
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET \"UST-POS\" = 66 WHERE Kontonummer = 1576"));
        // The March sale books 19 tax on 1776 (100 net, 119 gross) and the April purchase books 38
        // on 1576 (200 net, 238 gross); March therefore owes 19, and April is a refund of 38.
        ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Datum, Art, Buchungsnummer, Soll, Haben, USTHabenKonto, "
                               "USTSollKonto, Brutto, Netto, USTBetrag, MwSt) VALUES "
                               "('2009-03-10', 1, 'R1', 1200, 8400, 1776, 0, 119, 100, 19, 1), "
                               "('2009-04-10', 1, 'E1', 4200, 1200, 0, 1576, 238, 200, 38, 2)"))
            << year->lastError().toStdString();
        // A four-digit office with a matching tax number; the filing test later swaps in a
        // two-digit office to make the check fail.
        setCompany("2312", "12/345/67890");
        state.land = 8; // Niedersachsen
        // The report values live in a store shared across the session; it is reset so values from
        // an earlier test cannot satisfy the lookups here.
        sessionReportValues() = ReportValues{};
    }

    // Writes to the company row of the current company in the program directory's database; the
    // bound values fill the placeholders in order: office, tax number, company.
    void setCompany(const QString& office, const QString& taxNumber)
    {
        ASSERT_TRUE(Database(state.Programmverzeichnis)
                        .exec("UPDATE MANDANT SET F_Finanznr = ?, Steuernummer = ?, Name = 'Max Muster', "
                              "Telefon = '0511 1' WHERE Mandant = ?",
                              {office, taxNumber, state.AktMandant}));
    }

    // Returns an empty string when the file cannot be opened, so a later contains check fails
    // instead of crashing.
    static QString read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    static void picture(QWidget& w, const QString& name) { saveWindowPicture(w, name); }

    // Row 0 is January, as the first test shows, so row 2 is March and row 3 is April.
    static void chooseMonth(TUSt_Voranmeldung& w, int row)
    {
        // The month kind is chosen first, so the list selection is read as the period.
        child<QRadioButton>(&w, "RB_Monat")->setChecked(true);
        child<QListWidget>(&w, "LB_Monat")->setCurrentRow(row);
    }
};

// At the start the month page is shown without a tab bar, and printing and filing stay disabled
// until a computation has run.
TEST_F(VatWindow, ThePeriodKindShowsItsPageAndNothingCanBePrintedBeforeAComputation)
{
    TUSt_Voranmeldung w(state, ui, settings);
    EXPECT_EQ(w.windowTitle(), "Umsatzsteuervoranmeldung");
    auto* pages = child<QTabWidget>(&w, "PC_Seiten");
    EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Monat");
    // isVisibleTo is used because the window itself is never shown in this test.
    EXPECT_FALSE(pages->tabBar()->isVisibleTo(&w));
    EXPECT_EQ(child<QListWidget>(&w, "LB_Monat")->currentItem()->text(), "Januar");
    EXPECT_FALSE(child<QPushButton>(&w, "SP_Drucken")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "SP_Elster")->isEnabled());
    const QList<std::pair<const char*, const char*>> kinds = {
        {"RB_Quartal", "TS_Quartal"}, {"RB_Zeitraum", "TS_Datum"}, {"RB_Buchungsjahr", "LB_Start"}};
    // Each period-kind button brings up its own page; the booking-year button shows the page named
    // LB_Start.
    for (const auto& [button, page] : kinds) {
        child<QRadioButton>(&w, button)->setChecked(true);
        EXPECT_EQ(pages->currentWidget()->objectName(), page) << button;
    }
    EXPECT_EQ(child<QCheckBox>(&w, "CB_Waehrung")->text(), "Auswertung in DM");
}

// Running March also ticks the corrected-return box, so the shared values must carry BERICHTIGT as
// 1.
TEST_F(VatWindow, ComputesTheMonthShowsTheTextAndBothFormPagesAndEnablesPrintingAndFiling)
{
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 2); // März
    child<QCheckBox>(&w, "CB_Berichtigt")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(&w, "SP_Start"), Qt::LeftButton);
    // lastRun stays empty when the computation fails; the messages collected by ui explain why.
    ASSERT_TRUE(w.lastRun()) << ui.texts().join('\n').toStdString();
    EXPECT_EQ(w.lastRun()->period.text, "März 2009");
    // The code is built from the two-digit year and the two-digit month, 09 and 03.
    EXPECT_EQ(w.lastRun()->period.code, "0903");
    // Only the March sale falls in the period, so the surplus is its 19 tax; the April purchase is
    // left out.
    EXPECT_EQ(child<QLabel>(&w, "LB_Ueberschuss")->text(), "Umsatzsteuerüberschuß : 19,00");

    const ReportValues& v = sessionReportValues();
    EXPECT_EQ(lookupReportValue(v, "UST.81N").trimmed(), "100");
    EXPECT_EQ(lookupReportValue(v, "STEUER_SUMME20").trimmed(), "19,00");
    EXPECT_EQ(lookupReportValue(v, "BERICHTIGT"), "1");
    EXPECT_EQ(lookupReportValue(v, "ZEITRAUM"), "März 2009");

    const QString text = child<QPlainTextEdit>(&w, "ME_UstText")->toPlainText();
    EXPECT_TRUE(text.contains("März 2009")) << text.toStdString();
    EXPECT_TRUE(text.contains("19,00") || text.contains("19.00")) << text.toStdString();
    EXPECT_FALSE(w.frontPage().isNull());
    EXPECT_FALSE(w.backPage().isNull());
    auto* pages = child<QTabWidget>(&w, "PC_Seiten");
    EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Vorderseite");
    EXPECT_TRUE(pages->tabBar()->isVisibleTo(&w));
    // Tabs are counted by visibility, because the form tabs exist from the start and only become
    // visible after a run.
    QStringList shown;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            shown << pages->tabText(i);
    EXPECT_EQ(shown, QStringList({"Ust-Text", "Vorderseite", "Rückseite"}));
    EXPECT_TRUE(child<QPushButton>(&w, "SP_Drucken")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&w, "SP_Elster")->isEnabled());
}

// April holds only the purchase, so the result is the negative input tax of 38, shown in red.
TEST_F(VatWindow, ARefundIsShownInRedAndTheZeroOptionRebuildsTheText)
{
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 3); // April: input tax only
    ASSERT_TRUE(w.evaluate());
    auto* result = child<QLabel>(&w, "LB_Ueberschuss");
    EXPECT_EQ(result->text(), "Umsatzsteuerüberschuß : -38,00");
    EXPECT_EQ(result->palette().color(QPalette::WindowText), QColor(Qt::red));

    auto* text = child<QPlainTextEdit>(&w, "ME_UstText");
    const QString withZeros = text->toPlainText();
    child<QCheckBox>(&w, "CB_Nullwerte")->setChecked(true);
    EXPECT_NE(text->toPlainText(), withZeros) << "zeros left out";
    EXPECT_EQ(lookupReportValue(sessionReportValues(), "UST.81N").trimmed(), "");
}

// Opening the filing window first checks the tax office number; when it is wrong, the window asks
// for the company setup page instead of opening.
TEST_F(VatWindow, FilingNeedsTheTaxOfficeNumberAndThenChecksAndPreviewsTheComputedReturn)
{
    // Two digits are too few for an office number, which is why the later check fails.
    setCompany("23", "12/345/67890");
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 2);
    ASSERT_TRUE(w.evaluate());
    QList<CompanySetupPage> asked;
    // Collects every setup request, so the test can see that exactly one was made and that it
    // named the tax office page.
    QObject::connect(&w, &TUSt_Voranmeldung::companySetupRequested, [&](CompanySetupPage p) { asked << p; });
    EXPECT_FALSE(w.openElster());
    EXPECT_EQ(asked, QList<CompanySetupPage>{CompanySetupPage::TaxOffice});
    EXPECT_TRUE(ui.texts().join('\n').contains("Die Finanzsamtsnummer ist falsch!")) << ui.texts().join('\n').toStdString();

    setCompany("2312", "12/345/67890");
    ASSERT_TRUE(w.openElster());
    auto* elster = w.findChild<TFM_Elster*>("TFM_Elster");
    ASSERT_NE(elster, nullptr);
    EXPECT_EQ(elster->windowTitle(), "Elster");
    EXPECT_EQ(child<QTabWidget>(elster, "PC_Elster")->currentWidget()->objectName(), "TS_Vorgabe");
    EXPECT_EQ(child<QLabel>(elster, "LB_Steuernummer")->text(), "12/345/67890");
    EXPECT_EQ(child<QLabel>(elster, "LB_Zeitraum")->text(), "März 2009");
    // Preview stays disabled until a check has written and accepted the records.
    EXPECT_FALSE(child<QPushButton>(elster, "SP_Vorschau")->isEnabled());

    QStringList opened;
    // Paths are collected instead of opened in a viewer, so the test can count them and read the
    // PDFs.
    elster->setPdfOpener([&](const QString& path) { opened << path; });
    ASSERT_TRUE(elster->checkPreReturn()) << child<QPlainTextEdit>(elster, "ME_Meldung")->toPlainText().toStdString();
    const QString eust = read(QDir(state.Programmverzeichnis).filePath("EUST.TXT"));
    EXPECT_TRUE(eust.contains("2312034567890580903")) << "tax number, 2009, March";
    EXPECT_TRUE(eust.contains("0781100")) << "line 81 with 100";
    EXPECT_TRUE(child<QPushButton>(elster, "SP_Vorschau")->isEnabled());
    ASSERT_TRUE(elster->preview(TFM_Elster::Start::PreReturn));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), "ElsterPrintPreview_1.pdf");
    EXPECT_TRUE(QFile::exists(opened[0]));

    // Without a target nothing goes out and no receipt appears.
    EXPECT_FALSE(elster->send(TFM_Elster::Start::PreReturn));
    EXPECT_FALSE(QFile::exists(QDir(state.Programmverzeichnis).filePath("EUST_1.pdf")));
    EXPECT_FALSE(child<QPlainTextEdit>(elster, "ME_Meldung")->toPlainText().isEmpty());

    // With the receiver entered the same checked data go out and the receipt opens.
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "et-0903", "received": "2009-04-09T14:05:07+02:00"})");
    // The CA file is read from the settings; the endpoint is read from the line edit, and both are
    // needed for the TLS connection to the test server.
    settings.writeString("ELSTER", "CA-Datei", HttpsTestServer::caFile());
    child<QLineEdit>(elster, "ED_Endpunkt")->setText(server.url().toString());
    ASSERT_TRUE(elster->send(TFM_Elster::Start::PreReturn))
        << child<QPlainTextEdit>(elster, "ME_Meldung")->toPlainText().toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    // The test box in the filing window is ticked unless changed, so the request carries test as
    // true.
    EXPECT_TRUE(server.requests()[0].body.contains("\"test\":true")) << "the test box is ticked by default";
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[1]).fileName(), "EUST_1.pdf");
    EXPECT_TRUE(pdfText(opened[1]).contains("et-0903"));
}

// The extension window is built directly; the yearly sum entered on the first page sets the
// special prepayment, and its own check writes the EUST file.
TEST_F(VatWindow, TheExtensionTakesAnEleventhAndChecksItsOwnRecord)
{
    TFM_Elster w(state, ui, settings, "12/345/67890", TFM_Elster::Start::Extension);
    // The window lives on the stack here, so closing must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w.windowTitle(), "Dauerfristverlängerung");
    auto* pages = child<QTabWidget>(&w, "PC_Elster");
    EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Dauerfrist1");
    child<QSpinBox>(&w, "ED_Summe")->setValue(12345);
    // One eleventh of 12345 is about 1122.3, and the field shows the whole part, 1122.
    EXPECT_EQ(child<QLineEdit>(&w, "ED_Sondervorauszahlung")->text(), "1122");
    child<QCheckBox>(&w, "CB_Verrechnung")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(&w, "SP_Weiter"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Dauerfrist2");
    ASSERT_TRUE(w.checkExtension()) << child<QPlainTextEdit>(&w, "ME_MeldungDauerfrist")->toPlainText().toStdString();
    const QString eust = read(QDir(state.Programmverzeichnis).filePath("EUST.TXT"));
    EXPECT_TRUE(eust.contains("2312034567890580900")) << "the extension's period is 00";
    EXPECT_TRUE(eust.contains("08381122")) << "line 38: the special prepayment";
    EXPECT_TRUE(eust.contains("05291")) << "line 29: offset wanted";
    // A successful check enables sending; the lines below show that any later edit disables it
    // again.
    EXPECT_TRUE(child<QPushButton>(&w, "SP_SendenDauerfrist")->isEnabled());

    // Any change needs a new check.
    child<QSpinBox>(&w, "ED_Summe")->setValue(11);
    EXPECT_FALSE(child<QPushButton>(&w, "SP_SendenDauerfrist")->isEnabled());
    QTest::mouseClick(child<QPushButton>(&w, "SP_Zurueck"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Dauerfrist1");
}

// A March posting with tax but no tax account makes the run open the correction dialog on it; the
// account entered there counts only from the next run on.
TEST_F(VatWindow, APostingWithoutTaxAccountOpensTheCorrectionWindowOnItAndTheFixCountsNextTime)
{
    ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Datum, Art, Buchungsnummer, Buchungstext, Soll, Haben, Brutto, Netto, "
                           "USTBetrag) VALUES ('2009-03-20', 1, 'R7', 'ohne Steuerkonto', 1200, 8400, 238, 200, 38)"));
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 2);
    QString shownRow;
    // The handler runs when the computation opens the dialog modally, so it must be registered
    // before evaluate is called.
    onNextModalOf<TKorrektur>([&](TKorrektur* korrektur) {
        EXPECT_EQ(korrektur->windowTitle(), "Korrektur");
        auto* grid = child<QTableWidget>(korrektur, "Tbl_Buchung");
        shownRow = grid->item(grid->currentRow(), 1)->text();
        auto* soll = child<QLineEdit>(korrektur, "ED_UstSoll");
        auto* haben = child<QLineEdit>(korrektur, "ED_UstHaben");
        soll->setText("1776");
        haben->setText("1776");
        // A tax account on both the debit and the credit side is refused, and the dialog stays
        // open with the message.
        EXPECT_FALSE(korrektur->storeAndContinue()) << "never both sides";
        EXPECT_TRUE(child<QPlainTextEdit>(korrektur, "ME_Meldung")->toPlainText().endsWith(
            "Aber nur UST-SOLL oder UST-HABEN, auf keinen Fall beides!!"));
        soll->clear();
        // With only the credit-side account left, Weiter stores it and closes the dialog.
        QTest::mouseClick(child<QPushButton>(korrektur, "BB_Weiter"), Qt::LeftButton);
    });
    ASSERT_TRUE(w.evaluate());
    EXPECT_EQ(shownRow, "R7") << "the faulty posting is the current row";
    // This run keeps the posting as it was read, without a tax account, so only the sale's 19 is
    // payable.
    EXPECT_EQ(w.lastRun()->result.payable, Amount::fromDouble(19)) << "this run goes on with the posting as read";
    ASSERT_TRUE(w.evaluate());
    // Now the posting's 38 falls on account 1776 as well, so the payable amount is 19 + 38 = 57.
    EXPECT_EQ(w.lastRun()->result.payable, Amount::fromDouble(57));
}

// Printing to a file asks for one file name and writes both form pages into it as one PDF.
TEST_F(VatWindow, PrintedToAFileTheReturnIsOneTwoPagePdfWithoutTurningTheSheet)
{
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 2);
    ASSERT_TRUE(w.evaluate());
    QStringList files;
    // Each call hands out the next name, seite1.pdf, seite2.pdf and so on, so the number of calls
    // equals the number of files asked for.
    w.setFileChooser([&](const QString&) {
        files << QDir(state.Programmverzeichnis).filePath(QStringLiteral("seite%1.pdf").arg(files.size() + 1));
        return files.last();
    });
    QString title;
    // The printer dialog is answered by choosing PDF; its project label names the form that is
    // printed.
    onNextModalOf<gui::TDruckerausgabe>([&](gui::TDruckerausgabe* dialog) {
        title = child<QLabel>(dialog, "LB_Projekt")->text();
        child<QPushButton>(dialog, "BB_PDF")->click();
    });
    w.print();
    // A single request for a file shows that the back page goes into the same PDF and is not
    // printed on its own.
    ASSERT_EQ(files.size(), 1) << "one file for the whole form";
    // A file needs no turned sheet: the one message says where it went.
    EXPECT_EQ(ui.texts(), QStringList{"Gespeichert unter: " + QDir::toNativeSeparators(files[0])});
    EXPECT_EQ(title, "Umsatzsteuer-Voranmeldung");
    const QStringList pages = pdfText(files[0]).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << pdfText(files[0]).toStdString();
    EXPECT_TRUE(pages[0].contains("März 2009")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("19,00"));
    EXPECT_TRUE(pages[1].contains("83")) << "the amount payable stands on the back";
    // No second file was written, so the back page only exists inside the first PDF.
    EXPECT_FALSE(QFile::exists(QDir(state.Programmverzeichnis).filePath("seite2.pdf")));
}

// Saves pictures of the window before and after a run and of both filing windows;
// saveWindowPicture also checks that each window fits the screen and that no named child is cut
// off.
TEST_F(VatWindow, Pictures)
{
    TUSt_Voranmeldung w(state, ui, settings);
    chooseMonth(w, 2);
    picture(w, "TUSt_Voranmeldung_Start.png");
    ASSERT_TRUE(w.evaluate());
    picture(w, "TUSt_Voranmeldung.png");
    child<QTabWidget>(&w, "PC_Seiten")->setCurrentIndex(5);
    picture(w, "TUSt_Voranmeldung_Text.png");

    TFM_Elster elster(state, ui, settings, "12/345/67890", TFM_Elster::Start::PreReturn);
    elster.setAttribute(Qt::WA_DeleteOnClose, false);
    // Gives the filing window the computed run directly instead of opening it through the VAT
    // window, so the picture shows a checked pre-return.
    elster.setPreReturn(*w.lastRun(), {});
    ASSERT_TRUE(elster.checkPreReturn());
    picture(elster, "TFM_Elster.png");
    TFM_Elster extension(state, ui, settings, "12/345/67890", TFM_Elster::Start::Extension);
    extension.setAttribute(Qt::WA_DeleteOnClose, false);
    child<QSpinBox>(&extension, "ED_Summe")->setValue(12345);
    picture(extension, "TFM_Elster_Dauerfrist.png");
}

} // namespace
} // namespace kx::test
