#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace kx {
class ErrorList;
}

namespace kx::gui {

// TFehler, the "Hinweisfenster": shows the lines a long run collected.
// Non-modal while a run goes on, modal when the run waits for it.
class TFehler : public QDialog {
    Q_OBJECT
public:
    explicit TFehler(QWidget* parent = nullptr);

    void showLines(const ErrorList& lines);
    void execLines(const ErrorList& lines);
    QStringList shownLines() const;

private:
    void fill(const ErrorList& lines);

    QPlainTextEdit* memo_;
};

} // namespace kx::gui
