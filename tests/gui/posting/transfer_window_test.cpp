#include "splitwindowfixture.h"

#include "posting/batchtransfer.h"
#include "posting/postinglistmodel.h"
#include "posting/tbuchen.h"
#include "posting/tfm_stapelwandel.h"

#include <QAction>
#include <QTableView>

#include <QDateEdit>

using namespace kx;
using namespace kx::test;
using gui::TBuchen;
using gui::TFM_Stapelwandel;

namespace {

// Batch postings of January and February and one dialog posting.
struct TransferWindow : SplitWindowFixture {
    void SetUp() override
    {
        SplitWindowFixture::SetUp();
        QString error;
        const auto s = readPostingSettings(state, &error);
        ASSERT_TRUE(s) << error.toStdString();
        ErrorList hints;
        PostingHooks hooks;
        PostingEngine engine(*year, *s, ui, hooks, clock, hints);
        struct Row {
            qint64 soll, haben;
            const char* amount;
            const char* date;
            int area;
        };
        for (const Row& r : {Row{1200, 8400, "119", "10.01.2009", 0}, Row{4900, 1000, "10", "31.01.2009", 0},
                             Row{4900, 1200, "20", "01.02.2009", 0}, Row{1000, 8400, "30", "15.01.2009", 1}}) {
            StoreRequest q;
            q.posting.soll = r.soll;
            q.posting.haben = r.haben;
            q.posting.buchungstext = "Beleg";
            q.inputs.amountText = r.amount;
            q.inputs.dateText = r.date;
            q.inputs.vatKey = r.haben == 8400 ? 1 : 0;
            q.area = r.area;
            ASSERT_EQ(engine.store(q).status, StoreStatus::Stored);
        }
    }

    int batchCount() { return scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 0").toInt(); }
};

} // namespace

// "nach Datum" limited to January: "alle Buchungen" asks once and takes
// only January's batch postings; the balances do not move.
TEST_F(TransferWindow, AllOfADateRange)
{
    TFM_Stapelwandel w(context());
    showActive(&w);
    EXPECT_EQ(w.windowTitle(), "Stapelbuchungen übernehmen");
    EXPECT_EQ(widget<QDateEdit>(&w, "DP_von")->date(), QDate(2009, 1, 1)) << "the fiscal year";
    EXPECT_EQ(widget<QTableWidget>(&w, "DBGrid1")->rowCount(), 3) << "batch postings only";
    widget<QComboBox>(&w, "CB_Sort")->setCurrentIndex(1);
    EXPECT_EQ(widget<QLabel>(&w, "LB_Suche")->text(), "von Datum - bis Datum");
    auto* to = widget<QDateEdit>(&w, "DP_bis");
    to->setFocus();
    to->setDate(QDate(2009, 1, 31));
    QTest::qWait(400); // the list follows after its timer
    EXPECT_EQ(widget<QTableWidget>(&w, "DBGrid1")->rowCount(), 2);
    const double bank = saldo(1200);
    const double cash = saldo(1000);

    ui.addAnswer(1); // "&Abbruch"
    press(&w, "BT_Alle");
    EXPECT_EQ(batchCount(), 3);
    ui.addAnswer(0); // "Aus&buchen"
    press(&w, "BT_Alle");
    ASSERT_EQ(ui.asked().size(), 2);
    EXPECT_EQ(ui.asked()[1].question.text, transferAllQuestion().text);
    EXPECT_EQ(batchCount(), 1);
    EXPECT_EQ(scalar("SELECT Datum FROM BUCHUNG WHERE Art = 0").toString(), "2009-02-01");
    EXPECT_EQ(widget<QTableWidget>(&w, "DBGrid1")->rowCount(), 0);
    EXPECT_DOUBLE_EQ(saldo(1200), bank);
    EXPECT_DOUBLE_EQ(saldo(1000), cash);
    expectBalancesReplay();
}

// "diese Buchung übernehmen" takes the posting chosen in the list; an empty
// list asks nothing.
TEST_F(TransferWindow, OnePostingAfterItsQuestion)
{
    TFM_Stapelwandel w(context());
    showActive(&w);
    widget<QComboBox>(&w, "CB_Sort")->setCurrentIndex(3); // "nach Sollkonto"
    enter(&w, "ED_Suchen", "4900");
    QTest::qWait(400);
    auto* list = widget<QTableWidget>(&w, "DBGrid1");
    ASSERT_EQ(list->rowCount(), 2);
    list->setCurrentCell(1, 0);
    const qint64 chosen = w.rows()[1].buchNr;
    ui.addAnswer(0);
    press(&w, "BT_Uebernehmen");
    EXPECT_EQ(ui.texts(), QStringList({transferOneQuestion().text}));
    EXPECT_EQ(scalar("SELECT Art FROM BUCHUNG WHERE BuchNr = ?", {chosen}).toInt(), 1);
    EXPECT_EQ(batchCount(), 2);
    EXPECT_EQ(list->rowCount(), 1);

    enter(&w, "ED_Suchen", "7777");
    QTest::qWait(400);
    EXPECT_EQ(list->rowCount(), 0);
    press(&w, "BT_Uebernehmen");
    press(&w, "BT_Alle");
    EXPECT_EQ(ui.asked().size(), 1) << "nothing to take, nothing asked";
    expectBalancesReplay();

    widget<QLineEdit>(&w, "ED_Suchen")->clear();
    QTest::qWait(400);
    w.resize(1000, 560);
    picture(&w);
}

// The posting windows open beside the transfer follow it: the batch list
// loses the transferred postings (it still listed them), the dialog list
// gains them, and a transferred posting the batch mask showed is no longer
// offered for a change.
TEST_F(TransferWindow, PostingWindowsBesideFollowTheTransfer)
{
    TBuchen batch(context(), TBuchen::Batch);
    TBuchen dialog(context(), TBuchen::Dialog);
    ASSERT_EQ(batch.listModel()->rowCount(), 3);
    ASSERT_EQ(dialog.listModel()->rowCount(), 1);
    widget<QTableView>(&batch, "DBGrid1")->selectRow(0);
    ASSERT_GT(batch.currentBuchNr(), 0);

    TFM_Stapelwandel w(context());
    ui.addAnswer(0); // "Aus&buchen"
    EXPECT_EQ(w.transferAll(), 3);
    EXPECT_EQ(batch.listModel()->rowCount(), 0);
    EXPECT_EQ(batch.currentBuchNr(), 0) << "the mask starts a new entry";
    EXPECT_EQ(dialog.listModel()->rowCount(), 4);
}

// A posting stored in one posting window is listed at once in another and
// in the transfer window, with the new balance beside the other window's
// account field; a posting deleted there leaves the first window's list.
TEST_F(TransferWindow, AChangeInOneWindowReachesTheOtherLists)
{
    TBuchen first(context(), TBuchen::Batch);
    TBuchen second(context(), TBuchen::Batch);
    TFM_Stapelwandel transfer(context());
    widget<QLineEdit>(&second, "TSoll")->setText("1200");
    EXPECT_EQ(widget<QLabel>(&second, "LB_Sollsaldo")->text(), "99,00 EUR");

    widget<QLineEdit>(&first, "TSoll")->setText("1200");
    widget<QLineEdit>(&first, "THaben")->setText("4900");
    widget<QLineEdit>(&first, "Betrag")->setText("11,90");
    widget<QLineEdit>(&first, "DateEdit1")->setText("01.03.2009");
    widget<QAction>(&first, "Action_Buchen")->trigger();
    ASSERT_EQ(batchCount(), 4) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(first.listModel()->rowCount(), 4);
    EXPECT_EQ(second.listModel()->rowCount(), 4);
    EXPECT_EQ(transfer.rows().size(), 4);
    EXPECT_EQ(widget<QLabel>(&second, "LB_Sollsaldo")->text(), "110,90 EUR");

    ui.addAnswer(0); // "&Entfernen"
    widget<QTableView>(&second, "DBGrid1")->selectRow(3);
    widget<QAction>(&second, "DataSetDelete1")->trigger();
    ASSERT_EQ(batchCount(), 3) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(first.listModel()->rowCount(), 3);
    EXPECT_EQ(transfer.rows().size(), 3);
    expectBalancesReplay();
}
