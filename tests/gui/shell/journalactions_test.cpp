/*
 * Checks that each journal action of a newly created and opened company is enabled and opens one
 * more journal window with its own caption. The fixture creates the company, chooses it in the
 * session, then builds and shows the main window with the company's actions. The single test
 * triggers the actions in table order and compares the journal window titles before and after each
 * one.
 */
#include "core/books/sessionfixture.h"
#include "reports/tkonto_journal.h"
#include "shell/companyactions.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kx::gui {
namespace {

// A company opened in the main window: every journal action opens the
// journal window in its mode and scope.
class JournalActionsTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        // The base fixture must run first, because it provides the session, answers, clock, locks,
        // progress and state used below.
        test::SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Journal GmbH"));
        in.chart = QStringLiteral("SKR 03");
        in.year = 2009;
        const CompanyResult created = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        // A failed ASSERT in SetUp stops the test before any window is built, so the test never
        // runs against a half-opened company.
        ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
        window = std::make_unique<THauptfenster>(*session, ui, settings);
        // companyOpened has to follow chooseCompany, because it receives the actions computed from
        // the state of the chosen company.
        window->companyOpened(companyActions(state));
        window->show();
    }

    std::unique_ptr<THauptfenster> window;
};

TEST_F(JournalActionsTest, EachJournalActionOpensItsJournal)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Action_Buchungsjournal", "Buchungsjournal"},
        {"Action_Kontenjournal", "Kontenjournal"},
        {"Action_StapelBuchungsjournal", "Stapel-Buchungsjournal"},
        {"Action_StapelKontenjournal", "Stapel-Kontenjournal"},
        {"Action_DialogBuchungsjournal", "Dialog-Buchungsjournal"},
        {"Action_DialogKontenjournal", "Dialog-Kontenjournal"},
        {"Action_AusKostenstellen", "Kostenstellenauswertung"},
        {"Action_AusKostentraeger", "Kostenträgerauswertung"},
    };
    QStringList opened;
    for (const auto& [action, caption] : cases) {
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        EXPECT_TRUE(a->isEnabled()) << action;
        a->trigger();
        QStringList now;
        for (const TKonto_Journal* j : window->findChildren<TKonto_Journal*>())
            now.append(j->windowTitle());
        // Journal windows are found as children of the main window, and earlier ones stay open, so
        // each trigger must add exactly one; after eight cases there are eight.
        EXPECT_EQ(now.size(), opened.size() + 1) << action;
        EXPECT_TRUE(now.contains(QString::fromUtf8(caption))) << action;
        // The current titles become the baseline for the next action.
        opened = now;
    }
}

} // namespace
} // namespace kx::gui
