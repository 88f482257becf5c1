/*
 * Checks TOptionen, which starts from given PostingWindowOptions, shows them in its controls and
 * returns the edited values through options(). The first test clicks one control at a time on a
 * fresh window and uses member pointers to check that exactly that option changed. The second test
 * checks the shown starting state, the title and the button hints.
 */
#include "modalhelper.h"
#include "shell/optionswindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// Each control edits its own option: flipping one changes that one only.
TEST(OptionsWindow, EachControlTakesOverItsOwnOption)
{
    // Pairs a control's object name with a pointer to the bool member it must change, so one loop
    // can click and compare every option.
    struct Case {
        const char* control;
        bool PostingWindowOptions::*option;
    };
    const Case cases[] = {
        {"CB_Maximiert", &PostingWindowOptions::maximised},
        {"CB_TabelleUnten", &PostingWindowOptions::tableBelow},
        {"CB_Waehrungen", &PostingWindowOptions::showBothCurrencies},
        {"CB_Belegdatum", &PostingWindowOptions::startInDocumentDate},
        {"CB_Kontentext", &PostingWindowOptions::textFromAccountNames},
        {"RB_Vorschlagen", &PostingWindowOptions::maskEmptied},
    };
    const PostingWindowOptions before;
    for (const Case& c : cases) {
        // A fresh window for each case keeps an earlier click from counting as a second changed
        // option.
        TOptionen w(before);
        auto* button = w.findChild<QAbstractButton*>(QLatin1String(c.control));
        ASSERT_NE(button, nullptr) << c.control;
        button->click();
        const PostingWindowOptions after = w.options();
        EXPECT_NE(after.*c.option, before.*c.option) << c.control;
        // Counts the options that differ across all cases; 1 means the click changed only its own
        // option.
        int changed = 0;
        for (const Case& other : cases)
            changed += (after.*other.option != before.*other.option) ? 1 : 0;
        EXPECT_EQ(changed, 1) << c.control;
    }
}

TEST(OptionsWindow, ShowsTheCurrentOptionsAndItsHints)
{
    PostingWindowOptions current;
    // With maskEmptied false, RB_Vorschlagen must be checked; this is the same button whose click
    // changes this option from its default in the test above.
    current.maskEmptied = false;
    current.tableBelow = true;
    TOptionen w(current);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Optionen"));
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("RB_Vorschlagen"))->isChecked());
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("CB_TabelleUnten"))->isChecked());
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("BB_OK"))->statusTip(), QStringLiteral("Einstellungen Übernehmen"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("BB_Abbruch"))->statusTip(), QStringLiteral("Einstellungen verwerfen"));
}

} // namespace
} // namespace kx::gui
