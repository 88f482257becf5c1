// The first start as a new user meets it: an empty data root shows the
// company chooser, cancelling it starts the wizard, and companies created with
// SKR 03 and SKR 04 open with their classification tree and account list.
// With KONTORIX_SCREENSHOT_DIR set, each step is saved there as a picture.
#include "companywindowsfixture.h"

#include "books/companyflow.h"
#include "shell/companyshell.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace kx;
using kx::gui::CompanyFlow;
using test::child;
using test::click;
using test::type;
using test::whenModal;

namespace {

struct FirstStart : test::CompanyWindowsFixture {
    QString pictures = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");

    void picture(QWidget* w, const QString& name)
    {
        QTest::qWait(50);
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        if (!pictures.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(pictures).filePath(name))) << name.toStdString();
        }
    }

    void fillWizard(QWidget* wizard, const QString& firma, const QString& chart)
    {
        type(wizard, "MandantenNr", chart == "SKR 03" ? "10001" : "10002");
        type(wizard, "Firma1", firma);
        auto* charts = child<QComboBox>(wizard, "CB_Kontenrahmen");
        charts->setCurrentIndex(charts->findText(chart));
        ASSERT_EQ(charts->currentText(), chart);
    }

    // Account numbers listed in the main window's account list.
    static QStringList listedAccounts(gui::THauptfenster& main)
    {
        auto* list = main.findChild<QTableView*>("TBL_Konto");
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out.append(list->model()->index(r, 0).data().toString());
        return out;
    }
};

} // namespace

TEST_F(FirstStart, ChooserThenWizardThenBothChartsOpenWithTreeAndList)
{
    gui::THauptfenster main(*session, ui, settings);
    main.resize(1366, 768);
    CompanyFlow flow(context(), &main);
    gui::connectCompanyWindows(main, flow);

    whenModal("TMandant_be", [this](QWidget* chooser) {
        picture(chooser, "first-start-1-chooser.png");
        whenModal("TMandant_Ass", [this](QWidget* wizard) {
            fillWizard(wizard, "Muster Handels GmbH", "SKR 03");
            picture(wizard, "first-start-2-wizard.png");
            click(wizard, "BB_Speichern");
        });
        click(chooser, "BB_Abbruch");
    });
    main.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.AktMandant == 1; }, 20000));

    EXPECT_EQ(ui.asked().first().question.text,
              "Sie haben noch keinen Mandanten angelegt!\r\nWählen Sie einen vorhandenen Mandanten aus oder\r\n"
              "legen Sie eine neue Firma an!");
    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Muster Handels GmbH Jahr: 2009]");
    auto* tree = main.findChild<QTreeWidget*>("TV_Kontenaufbau");
    ASSERT_NE(tree, nullptr);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++nodes;
    EXPECT_GT(nodes, 50);
    tree->expandAll();
    QStringList skr03 = listedAccounts(main);
    EXPECT_GT(skr03.size(), 1000);
    EXPECT_TRUE(skr03.contains("1000")); // Kasse in SKR 03
    EXPECT_TRUE(skr03.contains("1400")); // receivables collective account
    picture(&main, "first-start-3-skr03.png");

    // A second company with SKR 04, created from the chooser and opened.
    whenModal("TMandant_be", [this](QWidget* chooser) {
        whenModal("TMandant_Ass", [this](QWidget* wizard) {
            fillWizard(wizard, "Beispiel Dienstleistungen KG", "SKR 04");
            click(wizard, "BB_Speichern");
        });
        click(chooser, "BB_Neu");
        child<QToolButton>(chooser, "nbLast")->click();
        click(chooser, "BB_OK");
    });
    main.action("Action_Mandant")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.AktMandant == 2; }, 20000));

    EXPECT_EQ(main.windowTitle(), "ZEM-Kontorix 2009 V5.02 [Mandant: Beispiel Dienstleistungen KG Jahr: 2009]");
    tree->expandAll();
    const QStringList skr04 = listedAccounts(main);
    EXPECT_GT(skr04.size(), 1000);
    EXPECT_TRUE(skr04.contains("1600")); // Kasse in SKR 04
    EXPECT_TRUE(skr04.contains("3300")); // payables collective account
    picture(&main, "first-start-4-skr04.png");
}
