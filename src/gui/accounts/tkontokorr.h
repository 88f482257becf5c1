#pragma once
#include <QDialog>

class QLineEdit;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// TKontoKorr ("Kontokorrektur"): asks for the VAT pre-return line of an
// account that has none.
class TKontoKorr : public QDialog {
    Q_OBJECT
public:
    TKontoKorr(qint64 kontonummer, const QString& kontobezeichnung, UserQuestions& ui, QWidget* parent = nullptr);

    // 1..99, or 0 when the user cancelled.
    static int ask(qint64 kontonummer, const QString& kontobezeichnung, UserQuestions& ui, QWidget* parent = nullptr);
    int line() const { return line_; }

private:
    void change();

    UserQuestions& ui_;
    QLineEdit* edit_ = nullptr;
    int line_ = 0;
};

} // namespace kx::gui
