/*
 * Answers the core's questions without a user and echoes every question, message and hint to the
 * given stream. ask tries the --answer rules in order, falls back to the cautious answer, then
 * prints the question, its buttons and the choice. Button captions are compared and shown without
 * their "&" marks, so "&Nein" matches a rule naming "Nein".
 */
#include "cliquestions.h"

#include "common/errorlist.h"

namespace kx::cli {

QString plainButton(const QString& caption)
{
    QString s = caption;
    s.remove(QLatin1Char('&'));
    return s;
}

// An out-of-range cancel index is ignored. Without a "Nein" button the result is -1, which ask
// prints as "(geschlossen)".
int cautiousAnswer(const Question& q)
{
    if (q.cancelButton >= 0 && q.cancelButton < q.buttons.size())
        return q.cancelButton;
    for (int i = 0; i < q.buttons.size(); ++i)
        if (plainButton(q.buttons[i]).compare(QStringLiteral("Nein"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CliQuestions::CliQuestions(QList<AnswerRule> rules, FILE* stream) : rules_(std::move(rules)), err_(stream) {}

int CliQuestions::ask(const Question& q)
{
    int answer = -1;
    bool ruled = false;
    // A rule applies only if its text occurs in the question, ignoring case, and its button names
    // one of the question's buttons. A rule whose text matches but whose button does not falls
    // through to later rules. Within one rule, the last matching button wins.
    for (const AnswerRule& rule : rules_) {
        if (!q.text.contains(rule.text, Qt::CaseInsensitive))
            continue;
        for (int i = 0; i < q.buttons.size(); ++i)
            if (plainButton(q.buttons[i]).compare(plainButton(rule.button), Qt::CaseInsensitive) == 0) {
                answer = i;
                ruled = true;
            }
        if (ruled)
            break;
    }
    if (!ruled)
        answer = cautiousAnswer(q);
    QStringList shown;
    for (const QString& b : q.buttons)
        shown.append(plainButton(b));
    // The echo is written for every question, whether a rule or the cautious answer decided it.
    err_ << "FRAGE: " << q.text << " [" << shown.join(QLatin1Char('|')) << "] -> "
         << (answer >= 0 ? shown[answer] : QStringLiteral("(geschlossen)")) << Qt::endl;
    return answer;
}

void CliQuestions::inform(Question::Kind, const QString&, const QString& text)
{
    err_ << "MELDUNG: " << text << Qt::endl;
}

void CliQuestions::showHints(const ErrorList& hints)
{
    for (const QString& line : hints.lines())
        err_ << "HINWEIS: " << line << Qt::endl;
}

} // namespace kx::cli
