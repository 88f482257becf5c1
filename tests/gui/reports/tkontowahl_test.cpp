/*
 * GUI tests for TKontowahl, the window that selects accounts for account statements. The fixture
 * inserts four postings directly into BUCHUNG, including their VAT accounts. open() builds and
 * shows the window with a preset group index. previewPages clicks the preview button and polls for
 * the modal ReportPreview, because the click does not return until the preview closes. Other tests
 * read the range the window prepares, its options kept under WINPOS\KAUSZUG, and the main window's
 * actions that open it.
 */
#include "../accounts/accountwindowsfixture.h"

#include "../shell/modalhelper.h"
#include "report/reportpreview.h"
#include "shell/companyactions.h"
#include "shell/hauptfenster.h"
#include "reports/tkontowahl.h"
#include "support/datadir_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kx::gui {
namespace {

// A 2009 year on SKR 03 with a customer's invoice and payment, rent and the
// bank's opening balance.
class StatementWindow : public test::AccountWindowsFixture {
protected:
    void SetUp() override
    {
        AccountWindowsFixture::SetUp();
        // Rows go straight into the table, with the VAT accounts 1576 and 1776 given explicitly.
        // The seven accounts these rows touch decide the page counts checked later.
        test::insertRows(state.Jahrverzeichnis, "BUCHUNG",
                         {"Datum", "Buchungsnummer", "BuchungsnummerSort", "Buchungstext", "Soll", "Haben", "Brutto",
                          "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Art"},
                         {{"2009-01-02", "EB1", "EB1", "Eröffnung Bank", 1200, 9000, 5000, 5000, 0, 0, 0, 1},
                          {"2009-03-10", "R1", "R1", "Rechnung 4711", 1400, 8400, 119, 100, 19, 0, 1776, 1},
                          {"2009-06-15", "E1", "E1", "Miete Juni", 4210, 1200, 119, 100, 19, 1576, 0, 0},
                          {"2009-06-20", "Z1", "Z1", "Zahlung Rechnung 4711", 1200, 1400, 119, 119, 0, 0, 0, 1}});
    }

    std::unique_ptr<TKontowahl> open(int selection)
    {
        // The tests pass 0, 1 and 2. Index 2 opens on the debtors with the range 10000–69999.
        auto w = std::make_unique<TKontowahl>(state, ui, settings, context, selection);
        w->show();
        return w;
    }

    // Clicks "Vorschau" and answers the page count of the preview.
    int previewPages(TKontowahl& w, const QString& screenshot = {})
    {
        int pages = -1;
        // The waiting window may come first; the preview is what counts.
        auto* timer = new QTimer;
        timer->setInterval(10);
        // Capturing pages and screenshot by reference works because the lambda fires before
        // previewPages returns. pages stays -1 if no preview was seen.
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            if (auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
                preview && preview->isVisible()) {
                timer->stop();
                timer->deleteLater();
                pages = preview->pageCount();
                if (!screenshot.isEmpty())
                    picture(preview, screenshot);
                // Closing the preview ends its modal loop, so the click and this function can
                // return.
                preview->close();
            }
        });
        timer->start();
        w.findChild<QPushButton*>("BB_Vorschau")->click();
        return pages;
    }

    // The next widget the Tab key reaches (group boxes and labels take no focus).
    static QString nextTab(QWidget* w)
    {
        QWidget* next = w->nextInFocusChain();
        // Skips widgets without Tab focus. If none takes focus, the walk comes back to w and
        // answers w's own name.
        while (next != w && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next->objectName();
    }

    static void picture(QWidget* w, const QString& name)
    {
        // Unlike the journal tests, pictures here are written only when KONTORIX_SCREENSHOT_DIR is
        // set.
        const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(50);
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(name)));
    }
};

TEST_F(StatementWindow, OpensWithTheGroupsRangeAndPreviewsItsStatements)
{
    auto w = open(2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kontenauszüge ausgeben"));
    EXPECT_TRUE(child<QRadioButton>(w.get(), "RB_Debitoren")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w.get(), "ED_Von")->text(), QStringLiteral("10000"));
    EXPECT_EQ(child<QLineEdit>(w.get(), "ED_Bis")->text(), QStringLiteral("69999"));
    // A preset group fills the range and locks the range fields.
    EXPECT_FALSE(child<QLineEdit>(w.get(), "ED_Von")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(w.get(), "RB_Buchungsjahr")->isChecked());
    EXPECT_LE(w->width(), 1280);
    EXPECT_LE(w->height(), 800);

    // The keyboard runs from the accounts over the range to the period.
    EXPECT_EQ(nextTab(child<QRadioButton>(w.get(), "RB_EigeneAuswahl")), QStringLiteral("SP_Von"));
    EXPECT_EQ(nextTab(child<QLineEdit>(w.get(), "ED_Bis")), QStringLiteral("RB_AlleBuchungen"));

    // All accounts flow over two pages; with a page of its own each of the seven accounts.
    child<QRadioButton>(w.get(), "RB_AlleKonten")->click();
    picture(w.get(), "TKontowahl.png");
    // The postings touch seven accounts: 1200, 9000, 1400, 8400, 1776, 4210 and 1576. Run together
    // they fill two pages; with CB_NeueSeite each takes its own page, giving seven.
    EXPECT_EQ(previewPages(*w, "TKontowahl_Vorschau.png"), 2);
    child<QCheckBox>(w.get(), "CB_NeueSeite")->setChecked(true);
    EXPECT_EQ(previewPages(*w), 7);
    // Neither preview asked the user anything.
    EXPECT_TRUE(ui.asked().isEmpty()) << ui.texts().join('\n').toStdString();
}

TEST_F(StatementWindow, OwnRangeFromTheFieldsAndARangeThatIsNoNumber)
{
    // Index 0 is the window's own selection, so the range fields are enabled and start empty.
    auto w = open(0);
    child<QRadioButton>(w.get(), "RB_EigeneAuswahl")->click();
    EXPECT_TRUE(child<QLineEdit>(w.get(), "ED_Von")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(w.get(), "ED_Von")->text().isEmpty());
    child<QLineEdit>(w.get(), "ED_Von")->setText("1400");
    child<QLineEdit>(w.get(), "ED_Bis")->setText("1400");
    child<QRadioButton>(w.get(), "RB_Monat")->click();
    // prepare() answers what the statement will cover. The range 1400–1400 leaves exactly one
    // account.
    const auto june = w->prepare();
    ASSERT_TRUE(june);
    ASSERT_EQ(june->accounts.size(), 1);
    EXPECT_EQ(june->accounts.first().number, 1400);

    // "14OO" ends in the letter O, not zero, so prepare fails and shows one message.
    child<QLineEdit>(w.get(), "ED_Von")->setText("14OO");
    EXPECT_FALSE(w->prepare());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().contains("besteht nicht aus Kontonummern")) << ui.texts().first().toStdString();
}

TEST_F(StatementWindow, OrderAndOptionsAreKeptAndThePeriodStartsAsTheFiscalYear)
{
    {
        auto w = open(1);
        // Without a stored choice the statement runs by date.
        EXPECT_TRUE(child<QRadioButton>(w.get(), "RB_Datum")->isChecked());
        child<QRadioButton>(w.get(), "RB_Belegnummer")->click();
        child<QCheckBox>(w.get(), "CB_NeueSeite")->setChecked(true);
        child<QCheckBox>(w.get(), "CB_MwStSeparat")->setChecked(true);
        child<QRadioButton>(w.get(), "RB_Quartal")->click();
        // Cancelling still stores the order and options.
        w->findChild<QPushButton*>("BB_Abbruch")->click();
    }
    // The document-number order is stored as "0". The defaults passed to readFlag differ from the
    // stored values, so the flags really were written.
    EXPECT_EQ(settings.readString("WINPOS\\KAUSZUG", "SORT"), QStringLiteral("0"));
    EXPECT_EQ(settings.readFlag("WINPOS\\KAUSZUG", "SEITE_KUNDE", 0), 1);
    EXPECT_EQ(settings.readFlag("WINPOS\\KAUSZUG", "NULL_KONTEN", 1), 0);
    EXPECT_EQ(settings.readFlag("WINPOS\\KAUSZUG", "MWST_AUS", 0), 1);
    auto again = open(1);
    EXPECT_TRUE(child<QRadioButton>(again.get(), "RB_Belegnummer")->isChecked()) << "the chosen order is kept";
    EXPECT_TRUE(child<QCheckBox>(again.get(), "CB_NeueSeite")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(again.get(), "CB_NullKonten")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(again.get(), "CB_MwStSeparat")->isChecked());
    // The quarter chosen before is not kept; the period starts on the fiscal year.
    EXPECT_TRUE(child<QRadioButton>(again.get(), "RB_Buchungsjahr")->isChecked());
}

// The main window's statement actions open the window on their group.
TEST_F(StatementWindow, TheMainWindowsActionsOpenItOnTheirGroup)
{
    THauptfenster main(*session, ui, settings);
    // An empty CompanyActions is enough for the statement actions to be enabled.
    main.companyOpened(CompanyActions{});
    main.show();
    const QList<QPair<QString, QString>> actions = {{"Action_Auszug_Alle", "RB_AlleKonten"},
                                                    {"Action_Kontoauszug", "RB_AlleKonten"},
                                                    {"Action_Auszug_Sachkonten", "RB_Sachkonten"},
                                                    {"Action_Auszug_Debitoren", "RB_Debitoren"},
                                                    {"Action_Auszug_Kreditoren", "RB_Kreditoren"}};
    for (const auto& [action, selection] : actions) {
        QString opened, checked;
        // Runs when the next modal window opens. It records the window's name and whether the
        // expected group is checked, then rejects the dialog so that trigger() returns.
        test::onNextModal([&](QWidget* w) {
            opened = w->objectName();
            if (auto* r = w->findChild<QRadioButton*>(selection); r && r->isChecked())
                checked = selection;
            static_cast<QDialog*>(w)->reject();
        });
        QAction* a = main.action(action);
        ASSERT_TRUE(a) << action.toStdString();
        ASSERT_TRUE(a->isEnabled()) << action.toStdString();
        a->trigger();
        // Each action must open TKontowahl with its own group checked.
        EXPECT_EQ(opened, QStringLiteral("TKontowahl")) << action.toStdString();
        EXPECT_EQ(checked, selection) << action.toStdString();
    }
}

} // namespace
} // namespace kx::gui
