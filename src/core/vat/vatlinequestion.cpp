/*
 * Builds the "Kontokorrektur" question that asks for the return line of a tax account, with one
 * button per line from 1 to 99 and a cancel button. It reads the account back from the last line
 * of the question's text, and maps the index of the chosen button to a line number.
 */
#include "vatlinequestion.h"

#include "accounts/vatreturnline.h"

namespace kx {

Question vatLineQuestion(qint64 kontonummer, const QString& kontobezeichnung)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = kVatLineQuestionCaption;
    q.text = QStringLiteral("USt-Pos für USt-Voranmeldung eintragen\n"
                            "Bitte die Zeile eintragen, in der das Konto in der Voranmeldung "
                            "ausgefüllt werden kann (siehe Nummern auf dem Originalformular)\n") +
             vatLineAccountText(kontonummer, kontobezeichnung);
    // Button index i stands for line i+1, so index 99 is "&Abbruch", which is both the default and
    // the cancel button.
    for (int line = 1; line <= 99; ++line)
        q.buttons.append(QString::number(line));
    q.buttons.append(QStringLiteral("&Abbruch"));
    q.defaultButton = 99;
    q.cancelButton = 99;
    return q;
}

std::optional<VatLineAccount> vatLineAccountOf(const Question& q)
{
    if (q.caption != kVatLineQuestionCaption || q.buttons.size() != 100)
        return std::nullopt;
    // The account is the text after the last newline: its first word is the number and the rest is
    // the name.
    const QString account = q.text.section(QLatin1Char('\n'), -1);
    bool ok = false;
    const qint64 number = account.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return VatLineAccount{number, account.section(QLatin1Char(' '), 1)};
}

int askVatLine(UserQuestions& ui, qint64 kontonummer, const QString& kontobezeichnung)
{
    const int answer = ui.ask(vatLineQuestion(kontonummer, kontobezeichnung));
    return answer >= 0 && answer < 99 ? answer + 1 : 0;
}

} // namespace kx
