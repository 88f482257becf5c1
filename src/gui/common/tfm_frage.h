#pragma once
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace kx::gui {

// TFM_Frage: the question dialog many windows share. The text lines stand in
// a text box above the buttons; the captions fill the layout's buttons in
// order, the cancel button last ("&Abbruch" when left without caption).
class TFM_Frage : public QDialog {
    Q_OBJECT
public:
    enum Layout { JaNein = 0, EntwederOderAbbruch = 1, DreierAuswahl = 2, OK = 3 };

    TFM_Frage(int layout, const QStringList& lines, const QStringList& captions, QWidget* parent = nullptr);

    // 1, 2 or 3 for buttons 1 to 3; -1 for the cancel button or any other close.
    int answer() const { return result_; }

    // Shows the dialog modally and returns its result.
    static int ask(QWidget* parent, int layout, const QStringList& lines, const QStringList& captions);

    // How many buttons before the cancel button a layout has, and whether it has one.
    static int choiceCount(int layout);
    static bool hasCancel(int layout);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void choose(int r);

    int result_ = -1;
    QPlainTextEdit* text_;
    QList<QPushButton*> choices_;
};

} // namespace kx::gui
