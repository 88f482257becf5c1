#pragma once
#include <QString>
#include <QStringList>
#include <QList>

namespace kx {

// A question or message the core puts to the user. The core never opens a
// window: the desktop program answers with a dialog, the CLI from its
// --answer rules, tests from a script.
struct Question {
    enum class Kind { Information, Warning, Error, Confirmation };
    Kind kind = Kind::Confirmation;
    QString caption;
    QString text;         // lines joined with "\n"
    QStringList buttons;  // captions as shown, e.g. "&Ja", "&Nein"
    int defaultButton = 0;
    int cancelButton = -1; // the cautious answer; -1: closing the window
    // The record the question is about (a row id), for a window that shows
    // it; 0 when none.
    qint64 subject = 0;
};

class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // Returns the index of the chosen button, or -1 when the window was closed.
    virtual int ask(const Question& q) = 0;
    // A message with a single OK button.
    virtual void inform(Question::Kind kind, const QString& caption, const QString& text) = 0;

    bool askYesNo(const QString& caption, const QString& text);
    void information(const QString& text) { inform(Question::Kind::Information, QStringLiteral("Information"), text); }
    void warning(const QString& text) { inform(Question::Kind::Warning, QStringLiteral("Warnung"), text); }
    void error(const QString& text) { inform(Question::Kind::Error, QStringLiteral("Fehler"), text); }
};

// Answers nothing and records everything: for tests and batch runs. Each
// question takes the next scripted answer; without one, its cancel button.
class ScriptedQuestions final : public UserQuestions {
public:
    struct Asked {
        Question question;
        int answer;
    };
    explicit ScriptedQuestions(QList<int> answers = {}) : answers_(std::move(answers)) {}

    int ask(const Question& q) override;
    void inform(Question::Kind kind, const QString& caption, const QString& text) override;

    void addAnswer(int a) { answers_.append(a); }
    const QList<Asked>& asked() const { return asked_; }
    QStringList texts() const; // every question and message text in order

private:
    QList<int> answers_;
    QList<Asked> asked_;
};

} // namespace kx
