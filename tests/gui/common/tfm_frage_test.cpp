/*
 * Checks the question dialog TFM_Frage for each layout number: the buttons it creates and their
 * captions, the text lines joined into its memo, focus on the first button, and the answer each
 * button or a close yields. The parameterised test runs each FrageCase row and presses its button
 * from a handler that runs once the dialog shows. The GuiQuestions tests check that a question
 * captioned Frage is shown in TFM_Frage and that ask() turns the answer into a button index.
 */
#include "gui/shell/modalhelper.h"
#include "shell/guiquestions.h"
#include "common/tfm_frage.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// Collects the captions of BB_1, BB_2, BB_3 and BB_Abbruch in that order, skipping any the dialog
// lacks, so the list shows which buttons the layout created.
QStringList buttonTexts(const QWidget* w)
{
    QStringList out;
    for (const char* name : {"BB_1", "BB_2", "BB_3", "BB_Abbruch"})
        if (auto* b = w->findChild<QPushButton*>(QLatin1String(name)))
            out.append(b->text());
    return out;
}

struct FrageCase {
    int layout;
    QStringList captions;
    QStringList shownButtons;
    const char* press; // objectName of the button pressed, or "" to close the window
    // Expected answer(): the pressed button's number, or -1 for cancel or close.
    int result;
};

class FrageLayouts : public ::testing::TestWithParam<FrageCase> {};

TEST_P(FrageLayouts, ShowTheirButtonsAndAnswerWithTheirNumber)
{
    const FrageCase c = GetParam();
    // The empty middle line shows as a blank line in the memo.
    TFM_Frage d(c.layout, {QStringLiteral("ACHTUNG:"), QString(), QStringLiteral("Möchten Sie wirklich diese Buchung löschen ?")},
                c.captions);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Frage"));
    EXPECT_EQ(buttonTexts(&d), c.shownButtons);
    EXPECT_EQ(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo"))->toPlainText(),
              QStringLiteral("ACHTUNG:\n\nMöchten Sie wirklich diese Buchung löschen ?"));

    const QString press = QString::fromLatin1(c.press);
    // Runs once d.exec() shows the modal dialog, then ends it by a press or a close.
    test::onNextModal([press](QWidget* w) {
        // Button 1 has the focus when the dialog shows.
        EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("BB_1")));
        if (press.isEmpty())
            w->close();
        else
            QTest::mouseClick(w->findChild<QPushButton*>(press), Qt::LeftButton);
    });
    d.exec();
    EXPECT_EQ(d.answer(), c.result);
}

const QString kDel = QStringLiteral("&Entfernen");
const QString kAbb = QStringLiteral("&Abbruch");

// For example, layout 0 given only one caption still adds the cancel button captioned &Abbruch,
// which answers -1, and layout 2 takes four captions, where BB_3 answers 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrageLayouts,
    ::testing::Values(
        FrageCase{0, {kDel, kAbb}, {kDel, kAbb}, "BB_1", 1},
        FrageCase{0, {kDel}, {kDel, kAbb}, "BB_Abbruch", -1}, // cancel without caption reads "&Abbruch"
        FrageCase{1, {QStringLiteral("&Eröffnen"), QStringLiteral("&Weiter"), kAbb},
                  {QStringLiteral("&Eröffnen"), QStringLiteral("&Weiter"), kAbb}, "BB_2", 2},
        FrageCase{2, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Zurück")},
                  {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Zurück")}, "BB_3", 3},
        FrageCase{3, {QStringLiteral("&OK")}, {QStringLiteral("&OK")}, "BB_1", 1},
        FrageCase{1, {QStringLiteral("&Eröffnen"), QStringLiteral("&Weiter")},
                  {QStringLiteral("&Eröffnen"), QStringLiteral("&Weiter"), kAbb}, "", -1}, // closed
        FrageCase{3, {QStringLiteral("&OK")}, {QStringLiteral("&OK")}, "", -1}));

TEST(GuiQuestions, AsksQuestionsCaptionedFrageInTheQuestionDialog)
{
    GuiQuestions ui(nullptr);
    Question q;
    q.caption = QStringLiteral("Frage");
    // The carriage returns reach the memo as line breaks.
    q.text = QStringLiteral("ACHTUNG:\r\rMöchten Sie wirklich diese Buchung löschen ?");
    q.buttons = {kDel, kAbb};
    q.cancelButton = 1;

    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("TFM_Frage"));
        EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("Memo"))->toPlainText(),
                  QStringLiteral("ACHTUNG:\n\nMöchten Sie wirklich diese Buchung löschen ?"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BB_1")), Qt::LeftButton);
    });
    // ask() counts from 0, so BB_1, which TFM_Frage answers as 1, gives 0.
    EXPECT_EQ(ui.ask(q), 0);

    // Closing the dialog gives the question's cautious answer.
    test::onNextModal([](QWidget* w) { w->close(); });
    // cancelButton is 1, so a close answers 1.
    EXPECT_EQ(ui.ask(q), 1);
}

TEST(GuiQuestions, ShowsOtherQuestionsWithTheirOwnCaptionAndButtons)
{
    GuiQuestions ui(nullptr);
    Question q;
    q.caption = QStringLiteral("Achtung:");
    q.text = QStringLiteral("Bei dieser Funktion müssen alle Fenster erst geschlossen werden!");
    q.buttons = {QStringLiteral("&weiter")};
    q.cancelButton = 0;
    // Here the window takes the question's caption as its title and the first button's text.
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Achtung:"));
        auto* b = w->findChild<QPushButton*>(QStringLiteral("BB_1"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QStringLiteral("&weiter"));
        QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(ui.ask(q), 0);
}

} // namespace
} // namespace kx::gui
