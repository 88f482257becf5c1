/*
 * Drives the balance sheet and profit-and-loss windows on a company that holds three postings. It
 * checks their totals, their text, and what they hand to printing. context() gives each window a
 * StatementWindowsContext whose print callbacks record instead of printing. Report prints build
 * their job, and the job's records become joined lines in `printed`. Form prints run the given
 * pages through one TDruckerausgabe dialog into a PDF in the program directory. A last test has
 * the main window pick the statement window by the company's kind of accounts, AktAbArt.
 */
#include "core/books/sessionfixture.h"
#include "support/datadir_helpers.h"
#include "support/httpstestserver.h"

#include "report/reportfiles.h"
#include "reportdata/reportlocations.h"
#include "reports/tbilanz_form.h"
#include "reports/tgv_form.h"
#include "shell/companyactions.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// A company on the SKR 03 chart: capital 5000 in January, a sale of 1190
// gross (190 output VAT) in June, rent of 300 gross (47.90 input VAT) in July.
class StatementWindows : public test::SessionFixture {
protected:
    void SetUp() override
    {
        test::SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Bilanz GmbH"));
        in.chart = QStringLiteral("SKR 03");
        in.year = 2009;
        const CompanyResult created = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
        // Traced totals: bank 1200 ends at 5000 + 1190 − 300 = 5890. The balance sheet total
        // 5937.90 is that plus the 47.90 input VAT. The year's profit is the 1000 sale net less
        // the 252.10 rent net, 747.90.
        test::insertRows(state.Jahrverzeichnis, "BUCHUNG",
                         {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum",
                          "Art"},
                         {{1200, 880, 5000.0, 5000.0, 0.0, 0, 0, "2009-01-02", 1},
                          {1200, 8400, 1190.0, 1000.0, 190.0, 0, 1776, "2009-06-30", 1},
                          {4210, 1200, 300.0, 252.10, 47.90, 1576, 0, "2009-07-30", 1}});
        // printed is cleared so that each test starts counting its own print calls from zero.
        printed.clear();
    }

    StatementWindowsContext context()
    {
        StatementWindowsContext c{state, ui, sessionReportValues(), {}};
        // Stands in for printing a report project. It builds the job, and a failed build is
        // reported through EXPECT with its error text.
        c.print = [this](QWidget*, int kind, const QString& project, TDruckerausgabe::JobBuilder build) {
            QString error;
            const auto job = build(&error);
            EXPECT_TRUE(job) << error.toStdString();
            QStringList lines;
            // The records are opened once and read to the end. Each record becomes one line of its
            // non-empty ZEILE fields, in the listed order, joined by a blank.
            if (job && job->openRecords) {
                const auto records = job->openRecords();
                while (records->next()) {
                    const NameList& n = records->names();
                    QStringList parts;
                    for (const char* name : {"ZEILE.TEXT1", "ZEILE.TEXT2", "ZEILE.TEXT3", "ZEILE.KONTO", "ZEILE.TEXT4",
                                             "ZEILE.BETRAG", "ZEILE.SUMME"})
                        if (!n.value(QLatin1String(name)).isEmpty())
                            parts << n.value(QLatin1String(name));
                    lines << parts.join(' ');
                }
            }
            // The variable count and TEXT.TITEL are kept so tests can check that the job carried
            // variables and the right title. Without a job they are 0 and empty.
            printed.append({kind, project, job ? int(job->variables.size()) : 0, lines,
                            job ? job->variables.value("TEXT.TITEL") : QString()});
        };
        // The form's pages go through one dialog; here straight to a PDF.
        c.printForm = [this](QWidget*, int kind, const QStringList& pages) {
            // The page list is kept before printing, so the test can compare the pages even if the
            // dialog fails.
            formPrints.append(pages);
            // The first page opens the dialog's project, and the remaining pages follow it, so one
            // PDF holds the whole form.
            TDruckerausgabe dialog(reportContextOf(state), ui, kind,
                                   reportProjectPath(state.Programmverzeichnis, pages.first()), std::nullopt);
            dialog.setFollowingPages(pages.mid(1));
            EXPECT_FALSE(dialog.findChild<QPushButton*>("BB_HTML")->isVisibleTo(&dialog));
            // The file chooser always answers formPdf(), so the PDF lands in the program directory
            // without any user choice.
            dialog.setFileChooser([this](const QString&) { return formPdf(); });
            EXPECT_TRUE(dialog.run(PrintDestination::Pdf)) << ui.texts().join('\n').toStdString();
        };
        return c;
    }

    // Looks up a named child of type T. A missing child fails the test by name but still returns
    // nullptr, so callers that dereference it would crash.
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots).
    static void picture(QWidget* w, const QString& name)
    {
        // Without KONTORIX_SCREENSHOT_DIR the picture is written to the current working directory.
        const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", QDir::currentPath());
        w->show();
        // The short wait lets the shown window lay out and paint before it is grabbed. The size
        // checks keep pictures within 1280 by 800.
        QTest::qWait(50);
        EXPECT_LE(w->width(), 1280);
        EXPECT_LE(w->height(), 800);
        EXPECT_TRUE(w->grab().toImage().save(QDir(dir).filePath(name)));
    }

    struct Printed {
        int kind;
        QString project;
        int variables;
        // Each entry records one call of the print callback.
        QStringList lines; // the printed lines, their fields joined by blanks
        QString title;
    };
    QList<Printed> printed;
    QList<QStringList> formPrints;
    QString formPdf() const { return QDir(state.Programmverzeichnis).filePath("ear.pdf"); }
};

TEST_F(StatementWindows, BalanceSheetShowsTheStatementAndItsTotal)
{
    TBilanz_Form w(context());
    EXPECT_EQ(w.windowTitle(), "Bilanz");
    // The conversion option names the other currency, as in every evaluation.
    EXPECT_EQ(child<QCheckBox>(&w, "CB_Euro")->text(), "Auswertung in DM");
    auto* print = child<QPushButton>(&w, "BB_Drucken");
    // Printing stays disabled until an evaluation has run.
    EXPECT_FALSE(print->isEnabled()) << "nothing to print before the evaluation";
    child<QPushButton>(&w, "BB_Auswertung")->click();
    // 5.937,90 is 5890 on the bank account plus the 47.90 input VAT. The liabilities side reaches
    // the same total from 5000 capital, 190 output VAT and the 747.90 profit.
    EXPECT_EQ(child<QLabel>(&w, "LB_Summe")->text(), "Bilanzsumme: 5.937,90 EUR");
    const QString text = child<QPlainTextEdit>(&w, "Memo")->toPlainText();
    EXPECT_TRUE(text.contains("Summe der Passiva : 5.937,90"));
    EXPECT_TRUE(text.contains("       1200 Bank ...."));
    EXPECT_TRUE(text.contains("Bilanz GmbH")) << "the template's company line";
    EXPECT_EQ(sessionReportValues().period, "Gesamtjahr 2009");
    w.resize(1000, 700);
    picture(&w, "TBilanz_Form.png");

    // Depth 1: neither account choice applies, and no account line shows.
    child<QRadioButton>(&w, "RB_Ebene1")->setChecked(true);
    // Choosing depth 1 disables the account choices and also unchecks RB_BebuchteKonten. Choosing
    // depth 3 later checks it again.
    EXPECT_FALSE(child<QRadioButton>(&w, "RB_AlleKonten")->isEnabled());
    EXPECT_FALSE(child<QRadioButton>(&w, "RB_BebuchteKonten")->isChecked());
    child<QPushButton>(&w, "BB_Auswertung")->click();
    EXPECT_FALSE(child<QPlainTextEdit>(&w, "Memo")->toPlainText().contains("1200 Bank"));
    child<QRadioButton>(&w, "RB_Ebene3")->setChecked(true);
    EXPECT_TRUE(child<QRadioButton>(&w, "RB_BebuchteKonten")->isChecked());
    // The print shows what was evaluated last: the fine division.
    child<QPushButton>(&w, "BB_Auswertung")->click();
    // The print follows the last evaluation, which is depth 3 with only posted accounts, so the
    // account line for 1200 appears.
    print->click();
    ASSERT_EQ(printed.size(), 1);
    // Report pages: both sides with their totals, accounts by number.
    EXPECT_EQ(printed.first().project, "ABSCHLUSS.LST");
    EXPECT_EQ(printed.first().title, "Bilanz");
    EXPECT_GT(printed.first().variables, 0);
    const QStringList& lines = printed.first().lines;
    EXPECT_TRUE(lines.contains("Summe der Aktiva 5.937,90")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Summe der Passiva 5.937,90"));
    EXPECT_TRUE(lines.contains("1200 Bank 5.890,00"));
    // No printed line may end in a zero amount, since only posted accounts are listed.
    EXPECT_TRUE(lines.filter(QRegularExpression(" 0,00$")).isEmpty()) << "nur bebuchte Konten: no zero line";
}

TEST_F(StatementWindows, ProfitAndLossForAMonthAndTheCashBasisForm)
{
    {
        TGV_Form w(context(), ProfitAndLossMode::Statement);
        EXPECT_EQ(w.windowTitle(), "Gewinn- und Verlust - Rechnung");
        // Period index 1 with month index 5 gives June, as the period text "Juni 2009" confirms.
        child<QComboBox>(&w, "CB_Zeitraum")->setCurrentIndex(1);
        child<QComboBox>(&w, "CB_Monat")->setCurrentIndex(5);
        child<QPushButton>(&w, "BB_Auswertung")->click();
        // In June only the sale was posted, so the result is its 1000 net.
        EXPECT_EQ(child<QLabel>(&w, "LB_Summe")->text(), "Jahresüberschuß: 1.000,00 EUR");
        EXPECT_EQ(sessionReportValues().period, "Juni 2009");
        // The print names a month's result after the month, at the end.
        child<QPushButton>(&w, "BB_Drucken")->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().project, "ABSCHLUSS.LST");
        EXPECT_EQ(printed.first().title, "Gewinn- und Verlustrechnung");
        // For a month, the last printed line is the month's result, here June's 1000.
        EXPECT_EQ(printed.first().lines.last(), "Monatsergebnis 1.000,00");
        printed.clear();
        child<QComboBox>(&w, "CB_Zeitraum")->setCurrentIndex(0);
        child<QPushButton>(&w, "BB_Auswertung")->click();
        // Over the whole year the July rent's 252.10 net is deducted: 1000 − 252.10 = 747.90.
        EXPECT_EQ(child<QLabel>(&w, "LB_Summe")->text(), "Jahresüberschuß: 747,90 EUR");
        w.resize(1000, 700);
        picture(&w, "TGV_Form.png");
    }
    {
        // The cash-basis text prints as report pages too, the VAT accounts
        // with a return line among receipts and payments.
        TGV_Form w(context(), ProfitAndLossMode::CashBasisText);
        child<QPushButton>(&w, "BB_Auswertung")->click();
        child<QPushButton>(&w, "BB_Drucken")->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().title, "Einnahme-Überschuss-Rechnung");
        // The cash-basis result counts gross money flows: the 1190 received less the 300 paid
        // gives 890.
        EXPECT_EQ(printed.first().lines.last(), "Jahresüberschuss/Jahresfehlbetrag 890,00");
        printed.clear();
    }
    {
        TGV_Form w(context(), ProfitAndLossMode::CashBasisForm);
        EXPECT_EQ(w.windowTitle(), "Einnahme - Ausgabe - Rechnung");
        child<QPushButton>(&w, "BB_Auswertung")->click();
        // Output VAT is a receipt, input VAT a payment.
        EXPECT_EQ(child<QLabel>(&w, "LB_Summe")->text(), "Jahresüberschuß: 890,00 EUR");
        EXPECT_EQ(sessionReportValues().cashBasis.at(112), "1000.00");
        // The form evaluates to four page images with a tab each. At least one image file is
        // written to the program directory.
        ASSERT_EQ(w.pageImages().size(), 4);
        EXPECT_TRUE(QFile::exists(QDir(state.Programmverzeichnis).filePath("00000001.jpg")));
        auto* tabs = child<QTabBar>(&w, "TB_Seiten");
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(1), "2. Seite");
        EXPECT_FALSE(child<QLabel>(&w, "IM_Seite")->pixmap().isNull());
        w.resize(1000, 760);
        picture(&w, "TGV_Form_EAR.png");
        EXPECT_FALSE(child<QPlainTextEdit>(&w, "Memo")->isVisible());
        // The developer's marker file adds the list of the form's lines.
        QFile marker(QDir(state.Programmverzeichnis).filePath("zementwickler.mod"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        child<QPushButton>(&w, "BB_Auswertung")->click();
        EXPECT_TRUE(child<QPlainTextEdit>(&w, "Memo")->isVisible());
        EXPECT_TRUE(child<QPlainTextEdit>(&w, "Memo")->toPlainText().startsWith("112 1000.00\n140 190.00"));
        child<QPushButton>(&w, "BB_Drucken")->click();
        // One dialog for the whole form, whose PDF holds every page.
        EXPECT_TRUE(printed.isEmpty());
        ASSERT_EQ(formPrints.size(), 1);
        EXPECT_EQ(formPrints.first(),
                  (QStringList{"EAR01_2009.crd", "EAR02_2009.crd", "EAR03_2009.crd", "EAR04_2009.crd"}));
        // The PDF's text split on form feeds yields one part per page, four in all.
        EXPECT_EQ(test::pdfText(formPdf()).split('\f', Qt::SkipEmptyParts).size(), 4);
        EXPECT_TRUE(ui.texts().contains("Gespeichert unter: " + QDir::toNativeSeparators(formPdf())));
    }
}

TEST_F(StatementWindows, TheMainWindowOpensTheStatementByTheKindOfAccounts)
{
    THauptfenster window(*session, ui, settings);
    window.companyOpened(companyActions(state));
    window.show();
    // Returns the widget of the most recently listed document subwindow, or nullptr when none is
    // open.
    const auto opened = [&]() -> QWidget* {
        const auto windows = window.documentArea()->subWindowList();
        return windows.isEmpty() ? nullptr : windows.last()->widget();
    };
    QAction* ear = window.action("Action_EAR");
    ASSERT_TRUE(window.action("Action_Bilanz")->isEnabled());

    window.action("Action_Bilanz")->trigger();
    EXPECT_NE(qobject_cast<TBilanz_Form*>(opened()), nullptr);
    window.action("Action_EAR")->trigger();
    auto* pl = qobject_cast<TGV_Form*>(opened());
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->mode(), ProfitAndLossMode::Statement);
    // With the default kind of accounts, Action_EAR opens the Statement mode and the action's data
    // stays 0.
    EXPECT_EQ(ear->data().toInt(), 0);
    window.documentArea()->closeAllSubWindows();

    // A cash-basis company: the balance-sheet action opens the cash-basis text
    // and the tag goes back to the form when it closes.
    state.AktAbArt = 1;
    // With AktAbArt set to 1, the balance-sheet action opens the cash-basis text, and the EAR
    // action's data becomes 4 while that window is open.
    window.action("Action_Bilanz")->trigger();
    pl = qobject_cast<TGV_Form*>(opened());
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->mode(), ProfitAndLossMode::CashBasisText);
    EXPECT_EQ(ear->data().toInt(), 4);
    window.documentArea()->closeAllSubWindows();
    // The closed windows are removed through deferred deletes. The tag is read only after these
    // have run, and then it is 5.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ear->data().toInt(), 5);
    // With the tag at 5, the EAR action opens the cash-basis form.
    window.action("Action_EAR")->trigger();
    pl = qobject_cast<TGV_Form*>(opened());
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->mode(), ProfitAndLossMode::CashBasisForm);
    window.documentArea()->closeAllSubWindows();
}

} // namespace
} // namespace kx::gui
