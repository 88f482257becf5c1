#pragma once
#include "common/userquestions.h"

class QWidget;

namespace kx::gui {

// Answers the core's questions with real windows: questions captioned
// "Frage" in the question dialog TFM_Frage, all others in a message box that
// carries exactly the question's caption, text and button captions.
class GuiQuestions final : public UserQuestions {
public:
    explicit GuiQuestions(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the dialogs are centred on, once the main window exists.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    int ask(const Question& q) override;
    void inform(Question::Kind kind, const QString& caption, const QString& text) override;

    // The core writes line breaks as "\r", "\r\n" or "\n"; windows show them all as lines.
    static QString displayText(const QString& text);

private:
    int askInQuestionDialog(const Question& q);

    QWidget* parent_;
};

} // namespace kx::gui
