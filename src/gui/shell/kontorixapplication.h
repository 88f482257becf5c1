#pragma once
#include <QApplication>

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// The desktop program's application. An Amount operation beyond its range
// (kx::AmountOverflow) thrown inside any event or slot ends that action
// with the overflow message in an error window; the program goes on
// instead of terminating. Every other exception passes as before.
class KontorixApplication : public QApplication {
    Q_OBJECT
public:
    KontorixApplication(int& argc, char** argv);

    // The questions the message is shown through, once they exist; without
    // them a plain critical message box.
    void setQuestions(UserQuestions* ui) { ui_ = ui; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportOverflow(const QString& message);

    UserQuestions* ui_ = nullptr;
};

} // namespace kx::gui
