/*
 * GUI tests for TKonto_Journal in its recapitulative-statement mode, which lists EU supplies by
 * quarter and writes CSV and XML files for online filing, plus a PDF. The fixture adds two EU
 * supply accounts with tax positions 41 and 42, a customer address carrying an EU VAT id, five
 * postings and the company's own id. The first test checks which controls are shown, narrows the
 * list to the first quarter, then writes each file through injected choosers. The second test only
 * checks that the main window's action opens this mode.
 */
#include "gui/posting/postingwindowfixture.h"

#include "reports/tkonto_journal.h"
#include "shell/companyactions.h"
#include "shell/hauptfenster.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace kx::test {
namespace {

using gui::TKonto_Journal;

// A customer in Austria with two supplies in the first quarter (one of them a
// triangular deal) and one in the second, besides a domestic sale.
struct ZmWindow : PostingWindowFixture {
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        // Account 8125 (position 41) and account 8126 (position 42) are the accounts the CSV later
        // marks with L and D.
        ASSERT_TRUE(year->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, \"UST-POS\") VALUES "
                               "(8125, 'EG-Lieferungen', 0, 41), (8126, 'Dreiecksgeschäfte', 0, 42)"))
            << year->lastError().toStdString();
        // Links customer account 10000 to the id 'AT U1234'. The CSV splits this into the country
        // "AT" and the number "U1234".
        ASSERT_TRUE(year->exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, EGID) VALUES (1, 10000, 'AT U1234')"));
        // In Q1 account 8125 gets 1000.5 + 250.7 = 1251.2, written as 1251, and 8126 gets 99.9,
        // written as 99. R4 is a domestic sale and R5 falls in May, so neither is in the first
        // quarter.
        ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Datum, Art, Buchungsnummer, Buchungstext, Soll, Haben, Brutto, "
                               "Netto, USTBetrag) VALUES "
                               "('2009-01-10', 1, 'R1', 'Lieferung Wien', 10000, 8125, 1000.5, 1000.5, 0), "
                               "('2009-02-10', 1, 'R2', 'Lieferung Wien', 10000, 8125, 250.7, 250.7, 0), "
                               "('2009-03-10', 1, 'R3', 'Dreieck Wien', 10000, 8126, 99.9, 99.9, 0), "
                               "('2009-03-11', 1, 'R4', 'Inland', 1200, 8400, 119, 100, 19), "
                               "('2009-05-10', 1, 'R5', 'Lieferung Wien', 10000, 8125, 70, 70, 0)"))
            << year->lastError().toStdString();
        // The company's id lives in the program directory's database. The XML's knri2 element
        // expects only its digits, "999".
        ASSERT_TRUE(Database(state.Programmverzeichnis)
                        .exec("UPDATE MANDANT SET \"EG Identnummer\" = 'DE999' WHERE Mandant = ?", {state.AktMandant}));
    }

    static void firstQuarter(TKonto_Journal& w)
    {
        // The quarter is chosen before its radio button, so the list is built for the first
        // quarter.
        w.findChild<QComboBox*>("CB_Quartal")->setCurrentIndex(0);
        w.findChild<QRadioButton*>("RB_Quartal")->setChecked(true);
    }

    static QString read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ZmWindow, ListsTheQuarterAndWritesTheFilesForOnlineFiling)
{
    TKonto_Journal w(*context, JournalMode::Recapitulative, JournalScope::All);
    EXPECT_EQ(w.windowTitle(), "Zusammenfassende Meldung");
    w.show();
    QTest::qWait(20);
    // For the whole year the list has the four postings on the EU accounts. The domestic sale is
    // not among them.
    EXPECT_EQ(w.rowCount(), 4) << "the whole year first";
    // Only the quarter is offered, no orders, no totals.
    EXPECT_TRUE(w.findChild<QRadioButton*>("RB_Quartal")->isVisible());
    for (const char* hidden : {"RB_Monat", "RB_Buchungsjahr", "RB_Zeitraum"})
        EXPECT_FALSE(w.findChild<QRadioButton*>(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(w.findChild<QGroupBox*>("GB_Sortierung")->isVisible());

    firstQuarter(w);
    // R1, R2 and R3 fall in the first quarter. The CSV then has two lines, because R1 and R2 share
    // an id and a kind and are summed.
    ASSERT_EQ(w.recapRows().size(), 3);
    EXPECT_EQ(w.findChild<QLabel*>("LB_Zeitraum")->text(), "I. Quartal 2009");
    EXPECT_TRUE(w.findChild<QLabel*>("LB_Summe1")->text().isEmpty());
    const auto* model = w.findChild<QTableView*>("DBGrid_Journal")->model();
    // For row 2, the triangular deal, column 12 shows the customer's id and column 13 its tax
    // position.
    EXPECT_EQ(model->data(model->index(2, 12)).toString(), "AT U1234");
    EXPECT_EQ(model->data(model->index(2, 13)).toString(), "42");

    TempDir out;
    QString answer;
    QStringList titles;
    // Each call records the dialog title and returns whatever path answer holds at that moment. An
    // empty answer stands for a cancelled dialog.
    w.setSaveChooser([&](const QString& title, const QString&) {
        titles << title;
        return answer;
    });
    // answer is still empty here, so the save is cancelled and the output directory stays empty.
    EXPECT_FALSE(w.saveRecapCsv()) << "cancelled";
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    answer = out.filePath("zm.csv");
    // The button writes the CSV as well, here to the path now held in answer.
    QTest::mouseClick(w.findChild<QPushButton*>("BT_ElsterCSV"), Qt::LeftButton);
    EXPECT_EQ(read(answer), "Laenderkennzeichen,USt-IdNr.,Betrag(EUR),Dreiecksgeschaeft\r\n"
                            "AT,U1234,1251,L\r\nAT,U1234,99,D\r\n");
    // The confirmation message is matched word for word, spelling included.
    EXPECT_TRUE(ui.texts().contains("Die Datei " + answer
                                    + "\nwirde erzeugt und muss nun in das Onlineformular eingelesen werden!"))
        << ui.texts().join('|').toStdString();

    // Setting the correction checkbox is expected to write berichtigung as true in the XML.
    w.findChild<QCheckBox*>("CB_Berichtigt")->setChecked(true);
    answer = out.filePath("zm.xml");
    ASSERT_TRUE(w.saveRecapXml()) << ui.texts().join('|').toStdString();
    const QString xml = read(answer);
    for (const char* line : {"<element id=\"knri2\">999</element>", "<element id=\"berichtigung\">true</element>",
                             "<element id=\"quart\">1</element>", "<element id=\"Uname\">Buchen GmbH</element>"})
        EXPECT_TRUE(xml.contains(QLatin1String(line))) << line;
    // The XML for the first quarter contains three betrag elements.
    EXPECT_EQ(xml.count("<element id=\"betrag\">"), 3);
    // The save chooser was last opened for the XML file, and this is its title.
    EXPECT_EQ(titles.last(), "XML-Datei für Onlineformular erzeugen");

    w.setFileChooser([&out](const QString&) { return out.filePath("zm.pdf"); });
    w.exportPdf();
    EXPECT_TRUE(read(out.filePath("zm.pdf")).startsWith("%PDF")) << ui.texts().join('|').toStdString();

    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", QDir::currentPath());
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);
    EXPECT_TRUE(w.grab().toImage().save(QDir(dir).filePath("TKonto_Journal_ZM.png")));
}

TEST_F(ZmWindow, TheMainWindowOpensIt)
{
    // Builds the main window with the fixture's session, then opens the company so that its
    // actions become enabled.
    gui::THauptfenster window(*session, ui, settings);
    window.companyOpened(companyActions(state));
    window.show();
    QAction* zm = window.action(QStringLiteral("Action_ZMMeldung"));
    ASSERT_TRUE(zm->isEnabled());
    zm->trigger();
    // Triggering the action creates exactly one journal window as a child of the main window.
    const auto opened = window.findChildren<TKonto_Journal*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0)->windowTitle(), "Zusammenfassende Meldung");
}

} // namespace
} // namespace kx::test
