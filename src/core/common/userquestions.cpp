/*
 * A yes/no helper built on the abstract ask, and a recording implementation that plays back queued
 * answers in order.
 */
#include "userquestions.h"

namespace kx {

bool UserQuestions::askYesNo(const QString& caption, const QString& text)
{
    Question q;
    q.caption = caption;
    q.text = text;
    q.buttons = {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
    q.defaultButton = 0;
    // Button 1 is the cancel button, so a scripted run without answers says no.
    q.cancelButton = 1;
    return ask(q) == 0;
}

int ScriptedQuestions::ask(const Question& q)
{
    const int answer = answers_.isEmpty() ? q.cancelButton : answers_.takeFirst();
    asked_.append({q, answer});
    return answer;
}

void ScriptedQuestions::inform(Question::Kind kind, const QString& caption, const QString& text)
{
    Question q;
    q.kind = kind;
    q.caption = caption;
    q.text = text;
    q.buttons = {QStringLiteral("OK")};
    // Messages are logged with answer 0, the OK button, and consume no scripted answer.
    asked_.append({q, 0});
}

QStringList ScriptedQuestions::texts() const
{
    QStringList out;
    for (const auto& a : asked_)
        out.append(a.question.text);
    return out;
}

} // namespace kx
