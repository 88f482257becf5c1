#include "splitwindowfixture.h"

#include "posting/numberranges.h"
#include "posting/tfm_belegnummer.h"

using namespace kx;
using namespace kx::test;
using gui::TFM_Belegnummer;

namespace {

QTableView* grid(QWidget* w)
{
    return widget<QTableView>(w, "DBGrid1");
}

// Types into a cell as a user does: the editor opens, Enter commits.
void typeIntoCell(QTableView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(view->window()->focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace

// The editor creates the default range in an empty table, adds and deletes
// ranges, keeps the default range's prefix empty and refuses to delete it.
TEST_F(SplitWindowFixture, RangeEditorAddsDeletesAndKeepsTheDefaultRange)
{
    ASSERT_TRUE(year->exec("DELETE FROM Belegnr"));
    TFM_Belegnummer w(context());
    showActive(&w);
    EXPECT_EQ(w.windowTitle(), "Belegnummern");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Belegnr WHERE COALESCE(Beleg, '') = '' AND Nummer = 0").toInt(), 1);
    ASSERT_EQ(grid(&w)->model()->rowCount(), 1);

    press(&w, "BT_Einfuegen");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); // the insert opens the first cell
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "RE");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    press(&w, "BT_Speichern");
    EXPECT_EQ(scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toString(), "0") << "a new range starts at 0";

    // A prefix typed over the default range does not stay.
    typeIntoCell(grid(&w), 0, 0, "XX");
    press(&w, "BT_Speichern");
    QApplication::processEvents();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Belegnr WHERE COALESCE(Beleg, '') = ''").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Belegnr WHERE Beleg = 'XX'").toInt(), 0);

    // Deleting the default range is refused with the warning.
    grid(&w)->setCurrentIndex(grid(&w)->model()->index(0, 0));
    ui.addAnswer(0); // "Datensatz löschen?" yes
    press(&w, "BT_Loeschen");
    EXPECT_TRUE(ui.texts().contains(kDefaultRangeNotDeletable)) << ui.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Belegnr").toInt(), 2);

    const int re = grid(&w)->model()->index(0, 0).data().toString() == "RE" ? 0 : 1;
    grid(&w)->setCurrentIndex(grid(&w)->model()->index(re, 0));
    ui.addAnswer(0);
    press(&w, "BT_Loeschen");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Belegnr").toInt(), 1);
    EXPECT_EQ(grid(&w)->model()->rowCount(), 1);
}

TEST_F(SplitWindowFixture, RangeEditorPicture)
{
    ASSERT_TRUE(year->exec("UPDATE Belegnr SET Nummer = 17 WHERE COALESCE(Beleg, '') = ''"));
    insert("Belegnr", {"Beleg", "Nummer", "DeAktiv"}, {{"RE", 41, 0}, {"KA", 3, 1}});
    TFM_Belegnummer w(context());
    picture(&w);
}
