/*
 * Checks the progress windows TWarten and TWarten_Neu and the hint window TFehler through their
 * widgets. TWarten is used through its Progress interface and is modal from start() until
 * finish(). It reports a press on Abbruch as cancelled(), and closing it from the title bar does
 * not end it. TFehler shows collected ErrorList lines either non-modally with showLines() or
 * modally with execLines() until OK is pressed.
 */
#include "common/errorlist.h"
#include "gui/shell/modalhelper.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

TEST(WaitingWindow, ShowsTheRunAndReportsAbbruch)
{
    TWarten w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Das Programm arbeitet (bitte warten) ..."));
    // Set before start(), so the Abbruch button shows.
    w.setCancellable(true);
    w.start(QStringLiteral("Umsatzsteuer wird berechnet ..."));
    Progress& p = w; // a run sees only the progress interface
    p.setStep(25, 100);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LB_Ueberschrift"))->text(), QStringLiteral("Umsatzsteuer wird berechnet ..."));
    // setStep(25, 100) shows as the text 25 von 100 and a bar value of 25.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LB_Aktion"))->text(), QStringLiteral("25 von 100"));
    EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value(), 25);
    EXPECT_FALSE(p.cancelled());
    // Other windows take no input while the run works.
    EXPECT_EQ(QApplication::activeModalWidget(), &w);

    auto* abort = w.findChild<QPushButton*>(QStringLiteral("BB_Abbruch"));
    ASSERT_TRUE(abort->isVisible());
    EXPECT_EQ(abort->text(), QStringLiteral("Abbruch"));
    QTest::mouseClick(abort, Qt::LeftButton);
    EXPECT_TRUE(p.cancelled());

    // Closing from the title bar does not end the run's window.
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.finish();
    EXPECT_FALSE(w.isVisible());
}

TEST(WaitingWindow, StructureCheckWindowHasNoAbbruchAndShowsTheTableInItsCaption)
{
    TWarten_Neu w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("bitte warten ...."));
    w.start(QStringLiteral("Datenbankstruktur wird geprüft"));
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("BB_Abbruch"))->isVisible());
    w.setCaption(QStringLiteral("BUCHUNG"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BUCHUNG"));
    w.close();
    // Closing this window does not count as cancelling.
    EXPECT_FALSE(w.cancelled());
    w.finish();
}

TEST(ErrorWindow, ShowsTheCollectedLines)
{
    ErrorList errors;
    errors.add(QStringLiteral("Saldenberechnung:"));
    errors.add(QStringLiteral("================="));
    errors.add(QStringLiteral("Kontonr:4711 nicht gefunden ?!?!"));
    TFehler w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hinweisfenster"));
    w.showLines(errors);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.shownLines(), errors.lines());
    w.hide();

    // A run that waits for the window shows it modally until it is closed.
    errors.add(QStringLiteral("Kontonr:4712 nicht gefunden ?!?!"));
    // The line added after hide() is shown too, making four lines.
    test::onNextModal([](QWidget* shown) {
        EXPECT_EQ(static_cast<TFehler*>(shown)->shownLines().size(), 4);
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("BB_OK")), Qt::LeftButton);
    });
    w.execLines(errors);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace kx::gui
