#include "gui/accounts/accountwindowsfixture.h"
#include "gui/shell/modalhelper.h"
#include "shell/companyactions.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>

namespace kx::gui {
namespace {

using MainWindowClock = test::AccountWindowsFixture;

// "neues Buchungsjahr anlegen" made its own system clock, so the years it
// offers followed the real date whatever clock the program was given.
TEST_F(MainWindowClock, NewYearWindowOffersYearsUpToTheGivenClock)
{
    THauptfenster window(*session, ui, settings);
    const FixedClock later(QDateTime(QDate(2040, 6, 1), QTime(8, 0)));
    window.setClock(later);
    window.companyOpened(CompanyActions{});
    window.show();

    QString lastYear;
    test::onNextModal([&lastYear](QWidget* w) {
        auto* years = w->findChild<QComboBox*>(QStringLiteral("CB_Jahr"));
        lastYear = years ? years->itemText(years->count() - 1) : QString();
        static_cast<QDialog*>(w)->reject();
    });
    window.action(QStringLiteral("Action_Buchungsjahr_Anlegen"))->trigger();
    EXPECT_EQ(lastYear, QStringLiteral("2041"));
}

} // namespace
} // namespace kx::gui
