/*
 * Checks that the main window's evaluation actions open their windows as children of that window.
 * The BWA action yields one TBWA_Form, and each of six chart actions adds a TFM_Grafik that starts
 * on an expected tab of PC_Grafik. SetUp creates and chooses an SKR 03 company before it builds
 * the window and passes in the company's actions. Both creating the company and choosing it must
 * succeed before any window exists.
 */
#include "core/books/sessionfixture.h"
#include "reports/tbwa_form.h"
#include "reports/tfm_grafik.h"
#include "shell/companyactions.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kx::gui {
namespace {

// The main window on an SKR 03 company whose collective accounts are 1400 and 1600.
class EvaluationActions : public test::SessionFixture {
protected:
    void SetUp() override
    {
        test::SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Auswertung GmbH"));
        in.chart = QStringLiteral("SKR 03");
        in.year = 2009;
        // These two account numbers come back later in the chart test, where the receivables chart
        // labels its account with 1400.
        in.receivables = 1400;
        in.payables = 1600;
        const CompanyResult created = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
        window = std::make_unique<THauptfenster>(*session, ui, settings);
        window->companyOpened(companyActions(state));
        window->show();
    }

    std::unique_ptr<THauptfenster> window;
};

TEST_F(EvaluationActions, TheBwaAndEveryChartOpenAsDocumentWindows)
{
    QAction* bwa = window->action(QStringLiteral("Action_BWA"));
    ASSERT_TRUE(bwa->isEnabled());
    bwa->trigger();
    EXPECT_EQ(window->findChildren<TBWA_Form*>().size(), 1);

    // Each action name is paired with the PC_Grafik tab it should open on: 0 for the account
    // charts, 1 for the profit-and-loss based ones.
    const std::pair<const char*, int> charts[] = {
        {"Action_Grafik_Salden", 0},    {"Action_Grafik_GV", 1},          {"Action_Grafik_Einnahmen", 1},
        {"Action_Grafik_Ausgaben", 1},  {"Action_Grafik_Forderungen", 0}, {"Action_Grafik_Verbindlichkeiten", 0},
    };
    for (const auto& [name, page] : charts) {
        QAction* a = window->action(QString::fromLatin1(name));
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        const auto opened = window->findChildren<TFM_Grafik*>();
        ASSERT_FALSE(opened.isEmpty()) << name;
        EXPECT_EQ(opened.last()->findChild<QTabWidget*>("PC_Grafik")->currentIndex(), page) << name;
    }
    EXPECT_EQ(window->findChildren<TFM_Grafik*>().size(), 6);
    // The test expects index 4 to be the fifth window opened, by Action_Grafik_Forderungen, so its
    // account label begins with 1400, the receivables account set in SetUp.
    EXPECT_EQ(window->findChildren<TFM_Grafik*>()[4]->findChild<QLabel*>("LB_Konto")->text().left(4), "1400");
}

} // namespace
} // namespace kx::gui
