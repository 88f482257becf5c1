/*
 * Tests the chart window on four postings. It checks which tab and series each start choice opens
 * with, and how the series follows the account field and the radio choices. ChartWindow::values
 * turns a series into two-decimal strings so the amounts can be compared as text. Chart type
 * changes rebuild the chart's series. saveAs writes by file extension and refuses an extension it
 * does not support.
 */
#include "../posting/postingwindowfixture.h"
#include "gui/windowpicture.h"

#include "reports/tfm_grafik.h"

#include <QBarSeries>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPieSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace kx::gui {
namespace {

// Sales in January and March, rent in February, a customer invoice in April.
struct ChartWindow : test::PostingWindowFixture {
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        const QList<QVariantList> postings = {{1200, 8400, 1000.0, "2009-01-10"},
                                              {4200, 1200, 400.0, "2009-02-05"},
                                              {1200, 8400, 250.0, "2009-03-20"},
                                              {10000, 8400, 300.0, "2009-04-02"}};
        for (const QVariantList& p : postings)
            ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) "
                                   "VALUES (?, ?, ?, ?, 0, ?, 1)",
                                   {p[0], p[1], p[2], p[2], p[3]}));
    }

    // Formats every value of the series with two decimals, for example 1000 as "1000.00".
    static QStringList values(const ChartSeries& s)
    {
        QStringList out;
        for (const Amount& v : s.values)
            out.append(QString::number(v.toDouble(), 'f', 2));
        return out;
    }
};

TEST_F(ChartWindow, EachActionStartsOnItsPage)
{
    struct Case {
        TFM_Grafik::Start start;
        int page;
        const char* label;
        const char* title;
    };
    // Each case gives the start choice, the expected tab, the account label and the series title.
    // A null label is not checked. A null title means no series is expected, as for Salden, which
    // waits for an account.
    const Case cases[] = {
        {TFM_Grafik::Start::Salden, 0, "wählen Sie ein Konto aus", nullptr},
        {TFM_Grafik::Start::Forderungen, 0, "1400 Forderungen", "Diagramm von Konto : 1400 Forderungen"},
        {TFM_Grafik::Start::Verbindlichkeiten, 0, "1600 Verbindlichkeiten", "Diagramm von Konto : 1600 Verbindlichkeiten"},
        {TFM_Grafik::Start::GewinnVerlust, 1, nullptr, "Gewinn und Verlustrechnung Jahreszahlen"},
        {TFM_Grafik::Start::Einnahmen, 1, nullptr, "Gewinn und Verlustrechnung Jahreszahlen"},
    };
    for (const Case& c : cases) {
        TFM_Grafik w(state, ui, c.start);
        EXPECT_EQ(w.windowTitle(), "grafische Auswertung");
        EXPECT_EQ(child<QTabWidget>(&w, "PC_Grafik")->currentIndex(), c.page);
        if (c.label)
            EXPECT_EQ(child<QLabel>(&w, "LB_Konto")->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(w.series().has_value(), c.title != nullptr);
        if (c.title)
            EXPECT_EQ(w.series()->title, QString::fromUtf8(c.title));
    }
}

TEST_F(ChartWindow, AccountRunningOrMonthlyAndTheProfitAndLossMonths)
{
    TFM_Grafik w(state, ui, TFM_Grafik::Start::Forderungen);
    // The April posting of 300 on 10000 shows on the receivables chart from April on. The values
    // read 0 for January to March and 300 for April and May.
    EXPECT_EQ(values(*w.series()).mid(0, 5), (QStringList{"0.00", "0.00", "0.00", "300.00", "300.00"}));
    auto* field = child<QLineEdit>(&w, "ED_Konto");
    field->setText("1200");
    Q_EMIT field->editingFinished();
    EXPECT_EQ(w.series()->subtitle, "Jahresverlauf des Kontensaldos");
    // The running balance of 1200 is 1000 in January, 600 after February's 400 rent, and 850 after
    // March's 250.
    EXPECT_EQ(values(*w.series()).mid(0, 3), (QStringList{"1000.00", "600.00", "850.00"}));
    child<QRadioButton>(&w, "RB_Monatssaldo")->setChecked(true);
    // Monthly balances show each month alone: 1000, then −400, then 250.
    EXPECT_EQ(values(*w.series()).mid(0, 3), (QStringList{"1000.00", "-400.00", "250.00"}));
    field->setText("4711");
    Q_EMIT field->editingFinished();
    EXPECT_EQ(child<QLabel>(&w, "LB_Konto")->text(), "unbekanntes Konto");
    // An account number that is not found clears the series and marks the label as unknown.
    EXPECT_FALSE(w.series());

    TFM_Grafik expenses(state, ui, TFM_Grafik::Start::Ausgaben);
    // Over the year the revenue is 1000 + 250 + 300 = 1550, the expenses are 400, and the third
    // value, labelled Gewinn, is 1550 − 400 = 1150.
    EXPECT_EQ(values(*expenses.series()), (QStringList{"1550.00", "400.00", "1150.00"}));
    EXPECT_EQ(expenses.series()->labels[2], "Gewinn");
    child<QRadioButton>(&expenses, "RB_Monatsverlauf")->setChecked(true);
    EXPECT_EQ(expenses.series()->title, "Ausgaben (Monatsverlauf)");
    // Monthly, expenses are 0 in January, 400 in February and 0 in March.
    EXPECT_EQ(values(*expenses.series()).mid(0, 3), (QStringList{"0.00", "400.00", "0.00"}));
}

TEST_F(ChartWindow, DrawsEveryTypeAndSavesByExtension)
{
    TFM_Grafik w(state, ui, TFM_Grafik::Start::GewinnVerlust);
    child<QRadioButton>(&w, "RB_Monatsverlauf")->setChecked(true);
    // Each type change leaves one series of the matching Qt Charts class. For bar, area and line,
    // that series is named Buchjahr.
    w.setType(TFM_Grafik::Type::Pie);
    ASSERT_EQ(w.chart()->series().size(), 1);
    EXPECT_TRUE(qobject_cast<QPieSeries*>(w.chart()->series()[0]));
    w.setType(TFM_Grafik::Type::Bar);
    EXPECT_TRUE(qobject_cast<QBarSeries*>(w.chart()->series()[0]));
    EXPECT_EQ(w.chart()->series()[0]->name(), "Buchjahr");
    w.setType(TFM_Grafik::Type::Area);
    EXPECT_EQ(w.chart()->series()[0]->name(), "Buchjahr");
    w.setType(TFM_Grafik::Type::Line);
    EXPECT_EQ(w.chart()->series()[0]->name(), "Buchjahr");

    w.show();
    QTemporaryDir dir;
    // png, bmp, svg and pdf each produce a file larger than 100 bytes.
    for (const char* name : {"grafik.png", "grafik.bmp", "grafik.svg", "grafik.pdf"}) {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(w.saveAs(file)) << name;
        EXPECT_GT(QFileInfo(file).size(), 100) << name;
    }
    // An unsupported extension fails with a message and writes no file.
    EXPECT_FALSE(w.saveAs(dir.filePath("grafik.wmf")));
    EXPECT_TRUE(ui.texts().contains("Dieses Format wird nicht unterstützt!")) << ui.texts().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("grafik.wmf")));
}

TEST_F(ChartWindow, Picture)
{
    TFM_Grafik w(state, ui, TFM_Grafik::Start::Salden);
    auto* field = child<QLineEdit>(&w, "ED_Konto");
    field->setText("1200");
    Q_EMIT field->editingFinished();
    child<QRadioButton>(&w, "RB_Monatssaldo")->setChecked(true);
    test::saveWindowPicture(w, "TFM_Grafik.png", 100);
}

} // namespace
} // namespace kx::gui
