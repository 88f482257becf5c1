/*
 * Tests the BWA window on postings of the posting-window fixture. It covers its opening state, a
 * month's evaluation into the session's report values, and the rendered page. SetUp assigns BWA
 * lines to two accounts, inserts three postings and resets sessionReportValues, so no values carry
 * over from an earlier test. Evaluation runs through either the start button or evaluate(). A
 * refused evaluation leaves the earlier values and pages in place.
 */
#include "../posting/postingwindowfixture.h"
#include "gui/windowpicture.h"

#include "report/reportfiles.h"
#include "reports/tbwa_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kx::gui {
namespace {

// Revenue 8400 on line 1, rent 4200 on line 7; postings in January and March.
struct BwaWindow : test::PostingWindowFixture {
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET BWA = 1 WHERE Kontonummer = 8400"));
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET BWA = 7 WHERE Kontonummer = 4200"));
        const QList<QVariantList> postings = {{1200, 8400, 1000.0, "2009-03-10"},
                                              {4200, 1200, 400.0, "2009-01-05"},
                                              {1200, 8400, 250.0, "2009-01-20"}};
        for (const QVariantList& p : postings)
            ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) "
                                   "VALUES (?, ?, ?, ?, 0, ?, 1)",
                                   {p[0], p[1], p[2], p[2], p[3]}));
        // Report values are held for the session, so they are reset here so that each test starts
        // empty.
        sessionReportValues() = ReportValues{};
    }
};

TEST_F(BwaWindow, OpensOnJanuaryWithTheFiscalYearAsFreeRangeAndAnEmptyPage)
{
    TBWA_Form w(state, ui);
    EXPECT_TRUE(child<QRadioButton>(&w, "RB_Monat")->isChecked());
    EXPECT_EQ(child<QComboBox>(&w, "CB_Monat")->currentText(), "Januar");
    // The conversion option names the other currency, as in every evaluation.
    EXPECT_EQ(child<QCheckBox>(&w, "CB_Euro")->text(), "Auswertung in DM");
    EXPECT_FALSE(child<QDateEdit>(&w, "ED_Von")->isEnabled());
    EXPECT_EQ(child<QDateEdit>(&w, "ED_Von")->date(), QDate(2009, 1, 1));
    EXPECT_EQ(child<QDateEdit>(&w, "ED_Bis")->date(), QDate(2009, 12, 31));
    const auto* tabs = child<QTabWidget>(&w, "PC_Seiten");
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "1. Seite");
    EXPECT_TRUE(w.pages().isEmpty());
}

TEST_F(BwaWindow, EvaluatesTheMonthIntoTheSessionValuesAndShowsThePrintedPages)
{
    TBWA_Form w(state, ui);
    auto* months = child<QComboBox>(&w, "CB_Monat");
    months->setCurrentIndex(months->findText("März"));
    QTest::mouseClick(child<QPushButton>(&w, "SP_Start"), Qt::LeftButton);
    const ReportValues& v = sessionReportValues();
    EXPECT_EQ(v.period, "März 2009");
    EXPECT_EQ(v.evaluation, "Auswertung in EUR");
    EXPECT_EQ(v.bwa[1], "1000.00");
    EXPECT_EQ(v.bwa[7], "0.00");
    EXPECT_EQ(v.bwa[101], "1250.00");
    EXPECT_EQ(v.bwa[107], "400.00");
    ASSERT_EQ(w.pages().size(), 1);
    EXPECT_GT(w.pages()[0].width(), 700);
    const auto* tabs = child<QTabWidget>(&w, "PC_Seiten");
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "1. Seite");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('\n').toStdString();

    // The whole year: both columns alike.
    child<QRadioButton>(&w, "RB_Buchungsjahr")->setChecked(true);
    ASSERT_TRUE(w.evaluate());
    EXPECT_EQ(v.period, "Gesamtjahr 2009");
    // Over the whole year the month figure and its counterpart 100 above cover the same postings,
    // so they match.
    EXPECT_EQ(v.bwa[1], v.bwa[101]);
    EXPECT_EQ(v.bwa[85], "1250.00");
}

TEST_F(BwaWindow, RefusesAFreeRangeBackwardsAndKeepsTheLastEvaluation)
{
    TBWA_Form w(state, ui);
    ASSERT_TRUE(w.evaluate());
    const QStringList before = sessionReportValues().bwa;
    child<QRadioButton>(&w, "RB_Zeitraum")->setChecked(true);
    EXPECT_TRUE(child<QDateEdit>(&w, "ED_Von")->isEnabled());
    child<QDateEdit>(&w, "ED_Von")->setDate(QDate(2009, 6, 1));
    child<QDateEdit>(&w, "ED_Bis")->setDate(QDate(2009, 5, 1));
    // A from-date after the to-date is refused, with a message naming the Bis-Datum.
    EXPECT_FALSE(w.evaluate());
    EXPECT_TRUE(ui.texts().join('\n').contains("Bis-Datum")) << ui.texts().join('\n').toStdString();
    // The bwa list and the single page from the earlier evaluation stay unchanged.
    EXPECT_EQ(sessionReportValues().bwa, before);
    EXPECT_EQ(w.pages().size(), 1);
}

TEST_F(BwaWindow, Picture)
{
    TBWA_Form w(state, ui);
    auto* months = child<QComboBox>(&w, "CB_Monat");
    months->setCurrentIndex(months->findText("März"));
    ASSERT_TRUE(w.evaluate());
    test::saveWindowPicture(w, "TBWA_Form.png");
}

} // namespace
} // namespace kx::gui
