/*
 * Turns the core's questions into windows and maps the user's choice back to a zero-based button
 * index. ask first tries the two special question forms (tax side texts and a VAT line account),
 * then sends questions captioned "Frage" with one to four buttons to the question dialog, and
 * shows everything else in a message box built from the question's caption, text and buttons. All
 * texts pass through displayText, so the core's "\r" and "\r\n" breaks show as lines. inform shows
 * a message box with a single OK button.
 */
#include "guiquestions.h"

#include "accounts/tkontokorr.h"
#include "accounts/tustfragen.h"
#include "common/tfm_frage.h"

#include "vat/vatlinequestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace kx::gui {

QString GuiQuestions::displayText(const QString& text)
{
    QString t = text;
    // "\r\n" must be replaced before lone "\r": in the other order "a\r\nb" would become "a\n\nb",
    // an empty line too many, instead of "a\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {
QMessageBox::Icon iconOf(Question::Kind kind)
{
    switch (kind) {
    case Question::Kind::Information:
        return QMessageBox::Information;
    case Question::Kind::Warning:
        return QMessageBox::Warning;
    case Question::Kind::Error:
        return QMessageBox::Critical;
    case Question::Kind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the four listed kinds.
    return QMessageBox::NoIcon;
}
} // namespace

int GuiQuestions::askInQuestionDialog(const Question& q)
{
    // The dialog's layouts: one to three choices, the cancel button last.
    const bool withCancel = q.cancelButton >= 0 && q.cancelButton == q.buttons.size() - 1 && q.buttons.size() > 1;
    // choices counts the buttons other than cancel. Buttons {"Ja","Nein"} with cancelButton 1 give
    // choices 1 and JaNein; three buttons with the last as cancel give EntwederOderAbbruch.
    // Without a trailing cancel the layout stays OK whatever the count.
    const int choices = int(q.buttons.size()) - (withCancel ? 1 : 0);
    int layout = TFM_Frage::OK;
    if (withCancel)
        layout = choices == 1 ? TFM_Frage::JaNein : choices == 2 ? TFM_Frage::EntwederOderAbbruch : TFM_Frage::DreierAuswahl;
    // The text goes to the dialog as separate lines; a chosen button comes back numbered from 1.
    const int r = TFM_Frage::ask(parent_, layout, displayText(q.text).split(QLatin1Char('\n')), q.buttons);
    if (r >= 1)
        return r - 1;
    // The dialog does not tell its cancel button from closing the window:
    // both give the question's cautious answer.
    return withCancel ? q.cancelButton : -1;
}

int GuiQuestions::ask(const Question& q)
{
    // Example: TUSTFragen answer 1 gives (1+3)%4 = 0, and answer 0 gives 3, the fourth button.
    if (const auto taxSide = taxSideTextsOf(q)) // answers 1, 2, 3, 0 are buttons 0 to 3
        return (TUSTFragen::ask(parent_, *taxSide) + 3) % 4;
    if (const auto account = vatLineAccountOf(q)) { // lines 1..99 are buttons 0..98
        const int line = TKontoKorr::ask(account->number, account->name, *this, parent_);
        // A line below 1 counts as cancelled and gives the question's cancel button.
        return line >= 1 ? line - 1 : q.cancelButton;
    }
    const bool fitsQuestionDialog = q.caption == QLatin1String("Frage") && !q.buttons.isEmpty() && q.buttons.size() <= 4;
    if (fitsQuestionDialog)
        return askInQuestionDialog(q);

    QMessageBox box(iconOf(q.kind), q.caption, displayText(q.text), QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("Meldung"));
    QList<QPushButton*> buttons;
    for (int i = 0; i < q.buttons.size(); ++i) {
        // The cancel button gets the reject role, so Escape and closing the box are tied to it.
        const QMessageBox::ButtonRole role = i == q.cancelButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        QPushButton* b = box.addButton(q.buttons.at(i), role);
        b->setObjectName(QStringLiteral("BB_%1").arg(i + 1));
        buttons.append(b);
    }
    // A question without buttons still gets an OK button, answered as index 0.
    if (buttons.isEmpty())
        buttons.append(box.addButton(QMessageBox::Ok));
    // A default index outside the buttons falls back to the first button.
    box.setDefaultButton(buttons.value(q.defaultButton, buttons.first()));
    if (q.cancelButton >= 0 && q.cancelButton < buttons.size())
        box.setEscapeButton(buttons.at(q.cancelButton));
    box.exec();
    // When none of the listed buttons was clicked, indexOf gives -1.
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return chosen;
}

void GuiQuestions::inform(Question::Kind kind, const QString& caption, const QString& text)
{
    QMessageBox box(iconOf(kind), caption, displayText(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("Meldung"));
    box.exec();
}

} // namespace kx::gui
