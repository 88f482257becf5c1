/*
 * Opens every menu document window inside a 1280x800 main window with the account manager showing.
 * For each one it checks that the frame, its visible buttons and its width fit the document area's
 * viewport. SetUp creates and opens a company and sets the state the BWA and VAT return windows
 * need. openMainWindow must run before open() or unreachable(), since both use the window it
 * creates. The same walk is repeated after placements are seeded into WINPOS sections of the
 * settings store: fresh, oversized, tiny and maximised. A second fixture name reuses the setup to
 * check which switches open each kind of window maximised and what closing writes back.
 */
#include "core/books/sessionfixture.h"
#include "shell/companyactions.h"
#include "modalhelper.h"
#include "shell/accountmanager.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"
#include "posting/postingwindowscontext.h"
#include "posting/tsplittform.h"
#include "posting/postingengine.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kx::gui {
namespace {

// Every document window of the menus, opened in the main window at 1280×800
// with the account manager shown: the window lies inside the document area,
// each of its buttons can be reached there, and it is never narrower than its
// layout needs (a narrower window cuts its captions).
class DocumentWindowFit : public test::SessionFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the session, state, ui and settings exist before
        // create and chooseCompany use them.
        test::SessionFixture::SetUp();
        const CompanyResult created = create(QStringLiteral("Muster Elektro GmbH"));
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        const OpenedYear opened = session->chooseCompany(created.mandant);
        ASSERT_TRUE(opened.ok()) << opened.problem.toStdString();
        // The conditions of BWA and VAT return are met, so their windows open.
        state.land = 4;
        state.SammelkontoVerbindlichkeiten = 1600;
        state.SammelkontoForderungen = 1400;
    }

    void openMainWindow()
    {
        // Each test gets its own window, owned by the fixture. companyOpened receives the actions
        // derived from the state set in SetUp.
        window = std::make_unique<THauptfenster>(*session, ui, settings);
        window->companyOpened(companyActions(state));
        window->resize(1280, 800);
        window->show();
        QTest::qWait(20);
        // The fit checks rely on the manager taking width beside the document area; with it hidden
        // the area would be wider and the checks would prove less, so the test stops here.
        ASSERT_TRUE(window->accountManager()->isVisible());
    }

    // Opens the action's window and returns its frame in the document area.
    QMdiSubWindow* open(const QString& action)
    {
        DocumentArea* area = window->documentArea();
        // The frames present before the trigger are remembered, so the new window is the one frame
        // not among them.
        const QList<QMdiSubWindow*> before = area->subWindowList();
        // The cash book first asks for a book in a modal picker. Without this handler the trigger
        // would wait on that dialog; the handler picks the first row if there is one and presses
        // OK.
        if (action == QLatin1String("Action_Kassenbuch"))
            test::onNextModal([](QWidget* picker) {
                auto* grid = picker->findChild<QTableWidget*>();
                if (grid && grid->rowCount() > 0)
                    grid->setCurrentCell(0, 0);
                picker->findChild<QPushButton*>(QStringLiteral("BT_OK"))->click();
            });
        window->action(action)->trigger();
        // Gives the window 30 ms to be created, placed and laid out before it is measured.
        QTest::qWait(30);
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!before.contains(sub))
                return sub;
        // nullptr when the action added no frame to the area; the caller reports this as a
        // failure.
        return nullptr;
    }

    // What a user cannot reach: the frame or a button outside the area's
    // visible part, or a window narrower than its layout.
    static QStringList unreachable(const DocumentArea& area, QMdiSubWindow* sub)
    {
        QStringList out;
        // The viewport rect starts at 0,0, and a sub-window's geometry is relative to the viewport
        // it sits in, so both are in the same coordinates; inArea maps any descendant's origin
        // into them.
        const QRect room = area.viewport()->rect();
        const auto inArea = [&](QWidget* w) { return QRect(w->mapTo(area.viewport(), QPoint()), w->size()); };
        // For example, a frame kept at 900,700 with size 1500x1000 would end at 2400,1700, far
        // outside a viewport of roughly 1280x800.
        if (!room.contains(sub->geometry()))
            out << QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                       .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                       .arg(room.width()).arg(room.height());
        QWidget* content = sub->widget();
        // minimumSizeHint is the width the layout needs to show its captions uncut.
        if (content->width() < content->minimumSizeHint().width())
            out << QStringLiteral("width %1 below the layout's %2").arg(content->width()).arg(content->minimumSizeHint().width());
        for (QAbstractButton* b : content->findChildren<QAbstractButton*>()) {
            // Hidden buttons are skipped, since the user cannot reach them anyway.
            if (!b->isVisibleTo(content))
                continue;
            // A button inside a list or scroll area is reached by scrolling:
            // the scroll area itself must lie inside.
            QWidget* reachedThrough = b;
            // The walk goes up to the content widget and overwrites reachedThrough at each scroll
            // area, so the outermost scroll area is the one that must lie inside the room.
            for (QWidget* p = b->parentWidget(); p && p != content; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p))
                    reachedThrough = p;
            if (!room.contains(inArea(reachedThrough)))
                out << QStringLiteral("\"%1\" (%2) outside").arg(b->text(), reachedThrough->objectName());
        }
        return out;
    }

    void checkEveryWindow(const char* how, bool picturesWanted = false)
    {
        openMainWindow();
        DocumentArea* area = window->documentArea();
        // All twenty actions run against one window, each opened, checked and closed in turn.
        for (const char* name : kActions) {
            QMdiSubWindow* sub = open(QLatin1String(name));
            // ADD_FAILURE does not stop the test, so the remaining windows are still checked.
            if (!sub) {
                ADD_FAILURE() << name << " opened no document window (" << how << ")";
                continue;
            }
            const QStringList faults = unreachable(*area, sub);
            // With $KONTORIX_SCREENSHOT_DIR set (docs/screenshots), the main
            // window with the freshly opened window is kept as a picture.
            if (const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR"); !dir.isEmpty() && picturesWanted)
                EXPECT_TRUE(window->grab().save(QDir(dir).filePath(QStringLiteral("dokumentbereich-1280x800-%1.png")
                                                                       .arg(QLatin1String(name).mid(7)))));
            // The message names the action, the window title and the placement case, so one run
            // reports every failing window.
            EXPECT_TRUE(faults.isEmpty()) << name << " (" << sub->windowTitle().toStdString() << ", " << how
                                          << "): " << faults.join(QStringLiteral("; ")).toStdString();
            // Closing after the check keeps earlier windows from piling up in the area while the
            // next one is measured.
            sub->close();
            QTest::qWait(10);
        }
    }

    // Stores a placement for every document window that keeps one.
    void storeForEveryWindow(const QString& left, const QString& top, const QString& width, const QString& height,
                             bool maximised)
    {
        // These eleven sections get the same placement. The values are written as strings, as they
        // would stand in the settings file, so the windows parse them as they would at a real
        // start.
        for (const char* section : {"STAPELBUCHEN", "DIALOGBUCHEN", "EABUCHEN", "MACRO", "SPLITTBUCHEN",
                                    "BUCHUNGSJORNAL", "KONTENJORNAL", "ZM_Meldung", "KONTENSTELLEN", "SALDENLISTE",
                                    "KOSTENSTELLEN"}) {
            const QString s = QStringLiteral("WINPOS\\") + QLatin1String(section);
            settings.writeString(s, QStringLiteral("LEFT"), left);
            settings.writeString(s, QStringLiteral("TOP"), top);
            settings.writeString(s, QStringLiteral("WIDTH"), width);
            settings.writeString(s, QStringLiteral("HEIGHT"), height);
            settings.writeFlag(s, QStringLiteral("WINDOWSTATE"), maximised);
        }
        // The shared WinMax flag takes the same value as every WINDOWSTATE, so windows that need
        // both switches agree.
        settings.writeFlag(QStringLiteral("FENSTER"), QStringLiteral("WinMax"), maximised);
    }

    // Twenty menu actions, each expected to open one document window.
    static constexpr const char* kActions[] = {
        "Action_Stapelbuchen", "Action_Dialog",        "Action_Kassenbuch",     "Action_StapelAusbuchen",
        "Action_Macros",       "Action_OP_All",        "Action_OP_Deb",         "Action_EAR",
        "Action_Bilanz",       "Action_BWA",           "Action_Saldenliste",    "Action_Buchungsjournal",
        "Action_Kontenjournal", "Action_AusKostenstellen", "Action_ZMMeldung",  "Action_UST",
        "Action_Kostenstellen", "Action_Kostentraeger", "Action_Kontenliste",   "Action_Grafik_Salden",
    };

    std::unique_ptr<THauptfenster> window;
};

TEST_F(DocumentWindowFit, EveryWindowFitsWithFreshSettings)
{
    // Only this run saves pictures, so the screenshots show the windows with fresh settings.
    checkEveryWindow("fresh settings", true);
}

TEST_F(DocumentWindowFit, EveryWindowFitsWithAStoredPlacementLargerThanTheArea)
{
    // Stored at 900,700 with 1500x1000, every window would reach past the 1280x800 main window, so
    // each must be moved and shrunk into the area.
    storeForEveryWindow(QStringLiteral("900"), QStringLiteral("700"), QStringLiteral("1500"), QStringLiteral("1000"),
                        false);
    checkEveryWindow("stored 1500x1000 at 900,700");
}

TEST_F(DocumentWindowFit, EveryWindowFitsWithATinyStoredPlacement)
{
    // A negative left and a size below most layouts' minimum: each window must be moved inside and
    // widened to its layout.
    storeForEveryWindow(QStringLiteral("-40"), QStringLiteral("5"), QStringLiteral("120"), QStringLiteral("90"), false);
    checkEveryWindow("stored 120x90 at -40,5");
}

TEST_F(DocumentWindowFit, EveryWindowFitsMaximised)
{
    storeForEveryWindow(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("700"), QStringLiteral("500"), true);
    // The posting option is switched on as well, so the posting windows are maximised by every
    // switch they follow.
    state.posting.maximised = true;
    checkEveryWindow("maximised");
}

// Which switches open a window maximised, per kind of window: the posting and
// split windows follow any of the option, their WINDOWSTATE and the shared
// WinMax; the template and cost-centre windows need both WINDOWSTATE and WinMax.
using DocumentWindowPlacement = DocumentWindowFit;

TEST_F(DocumentWindowPlacement, EachWindowOpensMaximisedByItsOwnRule)
{
    // One row per opening. option is state.posting.maximised, windowState the section's
    // WINDOWSTATE, winMax the shared FENSTER flag, and maximised the expected result.
    struct Case {
        const char* action; // nullptr: the split window
        const char* section;
        bool option;
        bool windowState;
        bool winMax;
        bool maximised;
    };
    // For example, Macros opens maximised only with WINDOWSTATE and WinMax both set, while
    // Buchungsjournal with WINDOWSTATE alone opens normal.
    const Case cases[] = {
        {"Action_Stapelbuchen", "STAPELBUCHEN", false, false, false, false},
        {"Action_Stapelbuchen", "STAPELBUCHEN", true, false, false, true},
        {"Action_Stapelbuchen", "STAPELBUCHEN", false, true, false, true},
        {"Action_Dialog", "DIALOGBUCHEN", false, false, true, true},
        {nullptr, "SPLITTBUCHEN", false, false, false, false},
        {nullptr, "SPLITTBUCHEN", true, false, false, true},
        {nullptr, "SPLITTBUCHEN", false, false, true, true},
        {"Action_Macros", "MACRO", true, false, false, false},
        {"Action_Macros", "MACRO", false, true, false, false},
        {"Action_Macros", "MACRO", false, false, true, false},
        {"Action_Macros", "MACRO", false, true, true, true},
        {"Action_Kostenstellen", "KOSTENSTELLEN", false, false, true, false},
        {"Action_Kostenstellen", "KOSTENSTELLEN", false, true, true, true},
        {"Action_Saldenliste", "SALDENLISTE", false, true, true, true},
        {"Action_Buchungsjournal", "BUCHUNGSJORNAL", false, true, false, false},
    };
    openMainWindow();
    // Each case writes all three switches before opening, so what an earlier case or its close
    // left behind does not leak into this one.
    for (const Case& c : cases) {
        const QString section = QStringLiteral("WINPOS\\") + QLatin1String(c.section);
        settings.writeFlag(section, QStringLiteral("WINDOWSTATE"), c.windowState);
        settings.writeFlag(QStringLiteral("FENSTER"), QStringLiteral("WinMax"), c.winMax);
        state.posting.maximised = c.option;
        const std::string what = std::string(c.section) + " option " + (c.option ? "1" : "0") + " WINDOWSTATE "
                                 + (c.windowState ? "1" : "0") + " WinMax " + (c.winMax ? "1" : "0");
        if (!c.action) {
            // This starts at the opposite of the expected value, so if the modal handler never
            // runs the comparison fails.
            bool maximised = !c.maximised;
            // The split window opens as a modal. The handler waits for it to be shown, records
            // whether it is maximised and closes it, which lets openSplitWindow return.
            test::onNextModal([&maximised](QWidget* split) {
                QTest::qWait(10);
                maximised = split->isMaximized();
                split->close();
            });
            openSplitWindow({state, ui, clock, settings}, window.get(), StoreRequest{});
            EXPECT_EQ(maximised, c.maximised) << what;
            continue;
        }
        QMdiSubWindow* sub = open(QLatin1String(c.action));
        ASSERT_NE(sub, nullptr) << c.action;
        EXPECT_EQ(sub->isMaximized(), c.maximised) << what;
        // Closing writes this window's switches back, but the next case overwrites them before it
        // opens.
        sub->close();
        QTest::qWait(10);
    }
}

// Closing writes the window's state and the shared WinMax; a window closed
// maximised leaves the stored normal geometry alone.
TEST_F(DocumentWindowPlacement, ClosingWritesTheStateAndWinMax)
{
    openMainWindow();
    const QString section = QStringLiteral("WINPOS\\MACRO");
    QMdiSubWindow* sub = open(QStringLiteral("Action_Macros"));
    ASSERT_NE(sub, nullptr);
    // Maximised by hand, so the close has a maximised state to write.
    sub->showMaximized();
    QTest::qWait(10);
    sub->close();
    QTest::qWait(10);
    EXPECT_EQ(settings.readString(section, QStringLiteral("WINDOWSTATE")), QStringLiteral("1"));
    EXPECT_EQ(settings.readString(QStringLiteral("FENSTER"), QStringLiteral("WinMax")), QStringLiteral("1"));
    // WIDTH stays empty: a maximised close leaves the normal geometry unwritten, and the fresh
    // settings held none.
    EXPECT_EQ(settings.readString(section, QStringLiteral("WIDTH")), QString());

    sub = open(QStringLiteral("Action_Macros"));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized()) << "both switches set by the close";
    // Back to normal before closing, so the close writes 0 to both switches.
    sub->showNormal();
    QTest::qWait(10);
    sub->close();
    QTest::qWait(10);
    EXPECT_EQ(settings.readString(section, QStringLiteral("WINDOWSTATE")), QStringLiteral("0"));
    EXPECT_EQ(settings.readString(QStringLiteral("FENSTER"), QStringLiteral("WinMax")), QStringLiteral("0"));

    sub = open(QStringLiteral("Action_Stapelbuchen"));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    // The area may adjust the requested geometry, so left keeps what was actually applied and the
    // checks compare against that.
    sub->setGeometry(5, 6, 700, 600);
    const QRect left = sub->geometry();
    sub->close();
    QTest::qWait(10);
    // LEFT is the requested 5; WIDTH is compared with the applied width.
    EXPECT_EQ(settings.readString(QStringLiteral("WINPOS\\STAPELBUCHEN"), QStringLiteral("LEFT")), QStringLiteral("5"));
    EXPECT_EQ(settings.readString(QStringLiteral("WINPOS\\STAPELBUCHEN"), QStringLiteral("WIDTH")),
              QString::number(left.width()));

    // Reopened where it was left.
    sub = open(QStringLiteral("Action_Stapelbuchen"));
    ASSERT_NE(sub, nullptr);
    // Reopening restores exactly the geometry the window was closed with.
    EXPECT_EQ(sub->geometry(), left);
    sub->close();
}

} // namespace
} // namespace kx::gui
