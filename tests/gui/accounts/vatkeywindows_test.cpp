/*
 * Drives the VAT key editor, the key selector and the tax-side question window with Qt Test the
 * way a user would, and checks what each one writes back or answers. VatKeyWindows adds scripted
 * questions and a RecordLocks built on P to the VAT key fixture, and the editor takes both. child
 * finds widgets by object name, and typeIntoCell opens a grid cell with F2 before it types. Modal
 * windows are handled by callbacks registered with test::onNextModal before the call that opens
 * them. The picture test saves each window to the screenshot directory named in the environment,
 * or to the fixture's home directory.
 */
#include "accounts/tko_steuerwahl.h"
#include "accounts/tmwst_ein.h"
#include "accounts/tustfragen.h"
#include "core/accounts/vatkeyfixture.h"
#include "store/recordlocks.h"
#include "gui/shell/modalhelper.h"
#include "shell/guiquestions.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace kx;

namespace {

// Each test gets a fresh fixture, so the keys, accounts and locks from one test never reach
// another.
struct VatKeyWindows : test::VatKeyFixture {
    // Answers queued with addAnswer are consumed in order, and texts() returns every message
    // shown, so tests read the latest one with last().
    ScriptedQuestions ui;
    // Kept as a pointer so it can be built in SetUp, after the base fixture's own setup has run.
    std::unique_ptr<RecordLocks> locks;

    void SetUp() override
    {
        VatKeyFixture::SetUp();
        // Built only after VatKeyFixture::SetUp has returned.
        locks = std::make_unique<RecordLocks>(P);
    }
};

// Reports a missing widget with EXPECT rather than ASSERT, so the test keeps running and the
// caller gets nullptr.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Matches the displayed header text, not the field name. Returns -1 when no header matches, which
// then gives an invalid index to setCurrentIndex.
int columnOf(QTableView* grid, const QString& title)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            return c;
    return -1;
}

// Types into a grid cell the way a user does: the first key opens the cell.
void typeIntoCell(QTableView* grid, int row, const QString& column, const QString& text)
{
    // Key clicks only reach a widget in the active window. An ASSERT that fails here returns from
    // this helper only, not from the test.
    grid->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, columnOf(grid, column)));
    // F2 opens the editor on the current cell. The two asserts below confirm that focus moved into
    // a separate editor widget.
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, grid);
    // Ctrl+A selects the old cell content so the typed text replaces it, and Return then commits
    // the edit to the model.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// An unset or empty variable falls back to the temporary directory, so the pictures always have
// somewhere to go.
QString pictureDir(const test::TempDir& fallback)
{
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
    return dir.isEmpty() ? fallback.path() : dir;
}

} // namespace

// OK runs the close checks: a missing Steuerkonto keeps the window open on
// its key with the message and renumbers nothing; corrected, OK closes and
// every key has its list position.
TEST_F(VatKeyWindows, KeyEditorChecksOnClose)
{
    addAccount(1575);
    addAccount(1775);
    // Gives every existing key the same list position, 7, so that any renumbering shows up in
    // listIndexes.
    ASSERT_TRUE(year->exec("UPDATE MWST SET CB_Index=7"));
    // Key 4 points at tax account 1571, which is never added, while 1575 and 1775 are.
    addKey(4, "Konto fehlt", 7, 7, {}, 1571, 1571, 0, 9);

    gui::TMwSt_Ein window(year->dir(), *locks, ui);
    EXPECT_EQ(window.windowTitle(), "Umsatzsteuersätze");
    window.show();
    auto* grid = child<QTableView>(&window, "DBGrid1");
    EXPECT_EQ(grid->toolTip(), "MwSt-Prozentsätze eingeben");
    EXPECT_EQ(child<QPushButton>(&window, "BB_OK")->toolTip(), "zurück zum Hauptprogramm");

    QTest::mouseClick(child<QPushButton>(&window, "BB_OK"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ui.texts().last(), "Das Steuerkonto ist nicht vorhanden!\nÄndern Sie dieses oder geben Sie 0 ein!");
    // Row 3 is the fourth row, which holds key 4, the one that failed the check.
    EXPECT_EQ(grid->currentIndex().row(), 3) << "on key 4";
    // Key 4 keeps its 9 and the other keys keep 7, which shows that nothing was renumbered while
    // the check failed.
    EXPECT_EQ(listIndexes(), (QList<int>{7, 7, 7, 9, 7}));

    typeIntoCell(grid, 3, "Steuerkonto", "1575");
    // Posts the corrected row before closing, so the close check sees 1575.
    QTest::mouseClick(child<QToolButton>(&window, "nbPost"), Qt::LeftButton);
    QTest::keyClick(grid, Qt::Key_Escape); // Escape closes through the same checks
    EXPECT_FALSE(window.isVisible());
    // After a successful close, the keys are numbered 0 to 4 in the order of the list.
    EXPECT_EQ(listIndexes(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(readVatKey(*year, 4)->taxAccount, 1575);
}

// The navigators: a used key is refused and stays; a new key gets the next
// number, an empty MwSt takes NMwSt when the row is written.
TEST_F(VatKeyWindows, KeyEditorDeleteAndInsert)
{
    addAccount(8400, 3);
    ui.addAnswer(0); // "Datensatz löschen?" -> Ja
    gui::TMwSt_Ein window(year->dir(), *locks, ui);
    window.show();
    auto* grid = child<QTableView>(&window, "DBGrid1");
    // Row 2 holds key 3, which account 8400 uses.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QTest::mouseClick(child<QToolButton>(&window, "nbDelete"), Qt::LeftButton);
    EXPECT_EQ(ui.texts().last(), "Dieser Steuersatz kann nicht gelöscht werden, da er benutzt wird!");
    // The queued Ja answer is not consumed by the delete, because the used key is refused first,
    // so all four rows remain.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_TRUE(readVatKey(*year, 3));

    QTest::mouseClick(child<QToolButton>(&window, "nbLast"), Qt::LeftButton);
    // Insert after moving to the last row adds a row, and the editor fills in the next key number,
    // 6, before anything is typed.
    QTest::keyClick(grid, Qt::Key_Insert);
    const int row = grid->currentIndex().row();
    EXPECT_EQ(grid->model()->index(row, 0).data().toString(), "6");
    typeIntoCell(grid, row, "Steuerart", "Umsatzsteuer 7 %");
    typeIntoCell(grid, row, "MwSt [%]", "7");
    QTest::mouseClick(child<QToolButton>(&window, "nbFirst"), Qt::LeftButton); // leaving the row writes it
    const auto key = readVatKey(*year, 6);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->name, "Umsatzsteuer 7 %");
    EXPECT_DOUBLE_EQ(key->rate, 7);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// The callback must be registered before choose, because choose blocks in the selector's modal
// loop until the window closes.
TEST_F(VatKeyWindows, KeySelectorStartsOnTheKeyAndAnswersTheCurrentRow)
{
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Steuerwahlauswahl");
        auto* grid = child<QTableWidget>(w, "DBGrid1");
        // The selector opens on the row of the key passed in, here key 3 on row 2.
        EXPECT_EQ(grid->currentRow(), 2) << "key 3";
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Steuerart");
        EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), "MwSt [%]");
        EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), "Reisekosten");
        // Down moves one row, and Auswahl answers the key of that row, which is 5.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::mouseClick(child<QPushButton>(w, "BB_Auswahl"), Qt::LeftButton);
    });
    EXPECT_EQ(gui::TKo_Steuerwahl::choose(nullptr, *year, 3), 5);

    // a key that does not exist: the first row; closing without "&Auswahl" answers it too
    test::onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // For a key that does not exist, the selector starts on the first row, and Escape still
    // answers that row's key, 0.
    EXPECT_EQ(gui::TKo_Steuerwahl::choose(nullptr, *year, 42), 0);
}

// askTaxSide opens the question window through GuiQuestions. BB_Haben answers Credit, BB_KeineMwSt
// answers NoVat, and Escape answers Undecided.
TEST_F(VatKeyWindows, TaxSideQuestionWindowAnswersForTheCore)
{
    gui::GuiQuestions gui;
    const TaxSideTexts texts{"1200 Bank", "4400 Erlöse", "1776 Umsatzsteuer 19 %"};
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "wohin mit der Steuer");
        EXPECT_EQ(child<QLabel>(w, "LB_Soll")->text(), "1200 Bank");
        EXPECT_EQ(child<QLabel>(w, "LB_Steuer")->text(), "1776 Umsatzsteuer 19 %");
        QTest::mouseClick(child<QPushButton>(w, "BB_Haben"), Qt::LeftButton);
    });
    EXPECT_EQ(askTaxSide(gui, texts), TaxSide::Credit);
    test::onNextModal([](QWidget* w) { QTest::mouseClick(child<QPushButton>(w, "BB_KeineMwSt"), Qt::LeftButton); });
    EXPECT_EQ(askTaxSide(gui, texts), TaxSide::NoVat);
    test::onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(askTaxSide(gui, texts), TaxSide::Undecided) << "closed without a button";
}

// The editor's headers were the raw field names (MwSt_Satz, NEU_Datum,
// CB_Index ...), and the list position a user never edits was shown.
TEST_F(VatKeyWindows, GridsShowCaptionsNotFieldNames)
{
    // Both windows are built without being shown, because headers and hidden columns are set at
    // construction.
    gui::TMwSt_Ein editor(year->dir(), *locks, ui);
    gui::TKo_Steuerwahl selector(*year, 2);
    const QStringList fieldNames = {"MwSt_Satz", "NMwSt", "NEU_Datum", "NEU_MWST", "NSteuerkonto", "IST_Steuerkonto",
                                    "CB_Index", "DateV", "RKosten"};
    // The casts give the initializer list a single element type.
    for (QWidget* window : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&selector)}) {
        auto* grid = child<QTableView>(window, "DBGrid1");
        QStringList shown;
        // Hidden columns are skipped, so only headers a user can see are compared with the field
        // names.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shown.append(grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const QString& title : shown)
            EXPECT_FALSE(fieldNames.contains(title, Qt::CaseInsensitive)) << title.toStdString();
        EXPECT_TRUE(shown.contains("Steuerart") && shown.contains("MwSt [%]")) << shown.join(", ").toStdString();
    }
    auto* grid = child<QTableView>(&editor, "DBGrid1");
    // Listenposition exists in the model but stays hidden, because the editor keeps it itself.
    EXPECT_TRUE(grid->isColumnHidden(columnOf(grid, "Listenposition"))) << "kept by the editor itself";
}

TEST_F(VatKeyWindows, Pictures)
{
    addAccount(1575);
    const QString dir = pictureDir(home);
    // The 50 ms wait lets the window paint before it is grabbed. A failed save is reported with
    // the file name.
    auto save = [&](QWidget* w, const char* file) {
        w->show();
        QTest::qWait(50);
        EXPECT_TRUE(w->grab().toImage().save(dir + "/" + file)) << file;
    };
    gui::TMwSt_Ein editor(year->dir(), *locks, ui);
    save(&editor, "umsatzsteuersaetze.png");
    // Hides the editor before the selector is shown and grabbed.
    editor.hide();
    gui::TKo_Steuerwahl selector(*year, 2);
    save(&selector, "steuerwahlauswahl.png");
    gui::TUSTFragen question({"1200 Bank", "4400 Erlöse 19 % USt", "1776 Umsatzsteuer 19 %"});
    save(&question, "wohin-mit-der-steuer.png");
}
