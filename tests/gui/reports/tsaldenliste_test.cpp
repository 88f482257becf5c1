/*
 * GUI tests for TSaldenliste, the balance list. The fixture stores a March sale, June rent paid
 * from the bank and a June sale through the posting path. Each test builds the window with a group
 * index, sets period, filters and order, presses BB_Auswertung, then reads the grid, the session's
 * report values or the printed HTML. Order and the balance filter are kept between windows, but
 * the period is not.
 */
#include "../posting/postingwindowfixture.h"
#include "gui/windowpicture.h"

#include "gui/shell/modalhelper.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "reports/tsaldenliste.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace kx::gui {
namespace {

struct BalanceListWindow : test::PostingWindowFixture {
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        // March: a sale; June: rent paid from the bank and a customer invoice.
        for (const auto& [soll, haben, amount, key, date] :
             {std::tuple{1200, 8400, "119", 1, "2009-03-10"}, std::tuple{4200, 1200, "59.50", 2, "2009-06-05"},
              std::tuple{1200, 8400, "238", 1, "2009-06-20"}}) {
            // Each posting's date is set through the input text, so the carry-forward splits March
            // from June.
            StoreRequest r = request(soll, haben, amount, key);
            r.inputs.dateText = date;
            const StoreResult done = store(r);
            ASSERT_EQ(done.status, StoreStatus::Stored) << done.error.toStdString();
        }
    }

    // Collects one column's texts in row order. It expects every cell to hold an item.
    static QStringList column(QTableWidget* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out.append(grid->item(r, c)->text());
        return out;
    }
};

TEST_F(BalanceListWindow, GroupPresetsTheRangeAndAMonthCarriesEarlierPostings)
{
    {
        // Group index 2 presets the debtors with the range 10000–69999. Excel stays disabled until
        // something is computed.
        TSaldenliste w(*context, 2);
        EXPECT_EQ(w.windowTitle(), "Saldenliste");
        EXPECT_EQ(child<QComboBox>(&w, "CB_Kontenauswahl")->currentText(), "Debitoren");
        EXPECT_EQ(child<QLineEdit>(&w, "ED_VonKonto")->text(), "10000");
        EXPECT_EQ(child<QLineEdit>(&w, "ED_BisKonto")->text(), "69999");
        EXPECT_TRUE(child<QRadioButton>(&w, "RB_Buchungsjahr")->isChecked());
        EXPECT_FALSE(child<QPushButton>(&w, "BB_Excel")->isEnabled());
    }
    TSaldenliste w(*context, 0);
    // Index 0 spans every account, up to 1000000.
    EXPECT_EQ(child<QLineEdit>(&w, "ED_BisKonto")->text(), "1000000");
    child<QRadioButton>(&w, "RB_Monat")->setChecked(true);
    auto* month = child<QComboBox>(&w, "CB_Monat");
    month->setCurrentIndex(month->findText("Juni"));
    auto* grid = child<QTableWidget>(&w, "DBGrid_Salden");
    // Toggling the opening-balance checkbox before evaluating computes nothing.
    child<QCheckBox>(&w, "CHB_EBoderSaldo")->setChecked(true);
    EXPECT_EQ(grid->rowCount(), 0) << "nothing computed yet";
    child<QCheckBox>(&w, "CHB_EBoderSaldo")->setChecked(false);
    child<QPushButton>(&w, "BB_Auswertung")->click();
    EXPECT_EQ(sessionReportValues().period, "Juni 2009");
    const int bank = int(column(grid, 0).indexOf("1200"));
    ASSERT_GE(bank, 0);
    // For bank 1200 in June: the carry-forward is March's 119; June adds 238 debit and 59,50
    // credit; the balance is 119 + 238 − 59,50 = 297,50.
    EXPECT_EQ(grid->item(bank, 2)->text(), "119,00") << "March goes into the carry-forward";
    EXPECT_EQ(grid->item(bank, 3)->text(), "238,00");
    EXPECT_EQ(grid->item(bank, 4)->text(), "59,50");
    EXPECT_EQ(grid->item(bank, 5)->text(), "297,50");
    // Standing on an account sets the program-wide "KONTO." values.
    grid->setCurrentCell(int(column(grid, 0).indexOf("8400")), 0);
    // For 8400 the credit balance is the net 100 + 200 = 300.00 and the opening credit is March's
    // 100.00. These values use a dot as the decimal sign.
    EXPECT_EQ(lookupReportValue(sessionReportValues(), "KONTO.SALDO_HABEN"), "300.00");
    EXPECT_EQ(lookupReportValue(sessionReportValues(), "KONTO.EB_HABEN"), "100.00");

    // Filters and orders re-read the list on the same balances.
    child<QCheckBox>(&w, "CHB_NurSaldo")->setChecked(true);
    // Only accounts with a nonzero balance stay. 1576 and 1776 are in the list because they hold
    // the postings' VAT.
    EXPECT_EQ(column(grid, 0), (QStringList{"1200", "1576", "1776", "4200", "8400"}));
    child<QComboBox>(&w, "CB_Sortierung")->setCurrentIndex(5); // "nach Kontosaldo"
    // Index 5 orders by the size of the balance: 1576 9,50, 4200 50,00, 1776 57,00, 1200 297,50,
    // 8400 300,00.
    EXPECT_EQ(column(grid, 0), (QStringList{"1576", "4200", "1776", "1200", "8400"}));
    // A range that is no number: an empty grid and no message.
    auto* from = child<QLineEdit>(&w, "ED_VonKonto");
    from->setText("12x");
    // Pressing Return in the range field re-reads the list. The range "12x" is not a number, so
    // the grid empties with no message.
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('\n').toStdString();
}

TEST_F(BalanceListWindow, KeepsOrderAndBalanceFilterButStartsOnTheWholeYear)
{
    {
        TSaldenliste w(*context, 0);
        w.show();
        child<QRadioButton>(&w, "RB_Quartal")->setChecked(true);
        // Index 1 is "nach Kontobezeichnung", and the next window expects to find it kept.
        child<QComboBox>(&w, "CB_Sortierung")->setCurrentIndex(1);
        child<QCheckBox>(&w, "CHB_NurSaldo")->setChecked(true);
        w.close();
    }
    TSaldenliste w(*context, 0);
    w.show();
    EXPECT_EQ(child<QComboBox>(&w, "CB_Sortierung")->currentText(), "nach Kontobezeichnung");
    EXPECT_TRUE(child<QCheckBox>(&w, "CHB_NurSaldo")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&w, "RB_Buchungsjahr")->isChecked());
    child<QPushButton>(&w, "BB_Auswertung")->click();
    auto* grid = child<QTableWidget>(&w, "DBGrid_Salden");
    // Sorted by name, the bank comes first.
    EXPECT_EQ(column(grid, 1).first(), "Bank");
    // As wide as the document area beside the account manager on 1280×800:
    // the range shows whole ("1000000" was cut to "00000").
    w.resize(740, 640);
    QTest::qWait(50);
    auto* to = child<QLineEdit>(&w, "ED_BisKonto");
    // The field must be 4 pixels wider than its text, or the range is cut off.
    EXPECT_GE(to->contentsRect().width(), to->fontMetrics().horizontalAdvance(to->text()) + 4);
    w.resize(1100, 640);
    test::saveWindowPicture(w, "TSaldenliste.png");
    w.close();
}

// The printed footer sums the general ledger (with 1400 and 1600) and the
// debtors and creditors apart: one sum over all of them counted the
// customer's invoice twice.
TEST_F(BalanceListWindow, PrintSumsTheGeneralLedgerAndThePersonalAccountsApart)
{
    // A debtor sale of 595, its partial payment of 200 to the bank, and a creditor invoice of 119
    // booked to 4200.
    for (const auto& [soll, haben, amount, key] : {std::tuple{10000, 8400, "595", 1}, std::tuple{1200, 10000, "200", 0},
                                                   std::tuple{4200, 70000, "119", 2}}) {
        const StoreResult done = store(request(soll, haben, amount, key));
        ASSERT_EQ(done.status, StoreStatus::Stored) << done.error.toStdString();
    }
    TSaldenliste w(*context, 0);
    child<QPushButton>(&w, "BB_Auswertung")->click();
    const QString file = QDir(state.Programmverzeichnis).filePath("salden.html");
    // When the printer dialog opens, HTML is chosen and written to the fixed file without a file
    // dialog.
    test::onNextModalOf<TDruckerausgabe>([&file](TDruckerausgabe* dialog) {
        dialog->setFileChooser([&file](const QString&) { return file; });
        child<QPushButton>(dialog, "BB_HTML")->click();
    });
    w.print();
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << ui.texts().join('\n').toStdString();
    const QString page = QString::fromUtf8(html.readAll());
    // The year: 119 + 59.50 + 238 in the fixture, then 595, 200 and 119 here.
    // The footer's lines, each up to the next one's caption.
    const auto footer = [&page](const QString& caption, const QString& next) {
        const qsizetype at = page.indexOf(caption);
        return at < 0 ? QString() : page.mid(at, page.indexOf(next, at) - at);
    };
    const QString ledger = footer("Summe Sachkonten (9 Konten)", "Summe Debitoren");
    // The ledger's debit and credit turnover are both 119 + 59,50 + 238 + 595 + 200 + 119 =
    // 1.330,50.
    EXPECT_EQ(ledger.count("1.330,50"), 2) << "turnover debit and credit: " << ledger.toStdString();
    const QString debtors = footer("Summe Debitoren (1 Konten)", "Summe Kreditoren");
    // The debtor has 595,00 debit and 200,00 credit, leaving a balance of 395,00.
    EXPECT_TRUE(debtors.contains("595,00") && debtors.contains("200,00") && debtors.contains("395,00"))
        << debtors.toStdString();
    const QString creditors = footer("Summe Kreditoren (1 Konten)", "</tr>");
    // The creditor's 119,00 appears twice, as its turnover and as its balance.
    EXPECT_EQ(creditors.count("119,00"), 2) << "turnover and balance: " << creditors.toStdString();
}

} // namespace
} // namespace kx::gui
