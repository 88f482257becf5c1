/*
 * Checks that showing the main window first opens the company chooser; cancelling the chooser
 * starts the wizard, and saving makes company 1 current and sets the caption. The test also checks
 * that the Firmendaten action reopens the wizard and renews the caption. The wizard callback is
 * registered inside the chooser's callback, because the wizard opens only after the chooser has
 * been cancelled.
 */
#include "companywindowsfixture.h"

#include "books/companyflow.h"
#include "shell/companyshell.h"
#include "shell/hauptfenster.h"

#include <QAction>

using namespace kx;
using kx::gui::CompanyFlow;
using test::click;
using test::type;
using test::whenModal;

using CompanyShell = test::CompanyWindowsFixture;

TEST_F(CompanyShell, FirstShowStartsUpAndFirmendatenRenewsTheMainWindow)
{
    gui::THauptfenster main(*session, ui, settings);
    CompanyFlow flow(context(), &main);
    gui::connectCompanyWindows(main, flow);

    whenModal("TMandant_be", [](QWidget* chooser) {
        whenModal("TMandant_Ass", [](QWidget* wizard) {
            type(wizard, "Firma1", "Start GmbH");
            click(wizard, "BB_Speichern");
        });
        click(chooser, "BB_Abbruch");
    });
    main.show();
    // Waits up to ten seconds for the startup to finish inside the nested modal loops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.AktMandant == 1; }, 10000));
    EXPECT_TRUE(main.action("Action_UST")->isVisible());
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Start GmbH Jahr: 2009]");

    whenModal("TMandant_Ass", [](QWidget* wizard) {
        type(wizard, "Firma1", "Umbenannt GmbH");
        click(wizard, "BB_Speichern");
    });
    main.action("Action_Firmendaten")->trigger();
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Umbenannt GmbH Jahr: 2009]");
}
