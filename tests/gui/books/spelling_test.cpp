#include "companywindowsfixture.h"

#include "books/tbu_jahr.h"
#include "books/tbuja_n.h"
#include "books/tmandant_ass.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

using namespace kx;

namespace {

// Every text a window shows: its caption, labels, buttons and list entries.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel* l : window->findChildren<QLabel*>())
        texts << l->text();
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        texts << b->text();
    for (const QComboBox* c : window->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    return texts;
}

using Spelling = test::CompanyWindowsFixture;

// Words only a user reads were misspelt ("Buchungjahr", "Finanzsamtsnr",
// "Schleswig-Hollstein"); the company keeps its state as a list position,
// so no stored value depends on the spelling.
TEST_F(Spelling, TheYearAndCompanyWindowsSpellTheirWords)
{
    ASSERT_TRUE(create("Muster GmbH", "10001").ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    gui::TBuja_n create(state, ui, progress, clock);
    gui::TBu_jahr change(state);
    gui::TMandant_Ass wizard(context(), WizardMode::NewCompany, 0);
    EXPECT_EQ(create.windowTitle(), "neues Buchungsjahr anlegen");
    EXPECT_EQ(change.windowTitle(), "Buchungsjahr wechseln");
    const QStringList wizardTexts = shownTexts(&wizard);
    EXPECT_TRUE(wizardTexts.contains("Finanzamtsnr"));
    EXPECT_TRUE(wizardTexts.contains("Schleswig-Holstein"));
    for (QWidget* w : std::initializer_list<QWidget*>{&create, &change, &wizard})
        for (const QString& text : shownTexts(w))
            for (const char* wrong : {"Buchungjahr", "Finanzsamtsnr", "Hollstein", "seperat"})
                EXPECT_FALSE(text.contains(QLatin1String(wrong))) << text.toStdString();
}

} // namespace
