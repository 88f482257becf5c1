#pragma once
#include "arguments.h"
#include "common/userquestions.h"

#include <QTextStream>
#include <cstdio>

namespace kx {
class ErrorList;
}

namespace kx::cli {

// The core's questions on the command line: each is printed to stderr as
// "FRAGE: <text> [<buttons>] -> <answer>" and answered by the first --answer
// rule whose text occurs in it, else by the cautious button (cancel or
// "Nein"). Messages are printed as "MELDUNG: <text>".
class CliQuestions final : public UserQuestions {
public:
    explicit CliQuestions(QList<AnswerRule> rules, FILE* stream = stderr);

    int ask(const Question& q) override;
    void inform(Question::Kind kind, const QString& caption, const QString& text) override;

    // The lines of an error window, each as "HINWEIS: <line>".
    void showHints(const ErrorList& hints);

private:
    QList<AnswerRule> rules_;
    QTextStream err_;
};

// A button caption without its "&" marks, as the user reads it.
QString plainButton(const QString& caption);
// The cautious answer of a question: its cancel button, else a "Nein" button,
// else -1 (the window closed).
int cautiousAnswer(const Question& q);

} // namespace kx::cli
