/*
 * A modal question that shows a posting's debit, credit and tax accounts in bold, a read-only
 * explanation, and four buttons. Each button stores its number in answer_ and accepts the dialog,
 * so answer() tells which button was pressed. answer_ stays 0 when the dialog is closed without a
 * button. ask() builds the dialog, runs it and returns that number.
 */
#include "tustfragen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TUSTFragen::TUSTFragen(const TaxSideTexts& texts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TUSTFragen"));
    setWindowTitle(kTaxSideCaption);
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("bitte legen Sie fest, ob die MwSt im Soll oder im Haben gebucht wird"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    // Each row holds an object name for the value label, a caption, and the text from
    // TaxSideTexts.
    const QList<std::tuple<const char*, QString, QString>> rows = {
        {"LB_Soll", QStringLiteral("Sollkonto:"), texts.debit},
        {"LB_Haben", QStringLiteral("Habenkonto:"), texts.credit},
        {"LB_Steuer", QStringLiteral("Steuerkonto:"), texts.taxAccount}};
    int r = 0;
    for (const auto& [name, label, text] : rows) {
        grid->addWidget(new QLabel(label, group), r, 0);
        auto* value = new QLabel(text, group);
        value->setObjectName(QString::fromLatin1(name));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        grid->addWidget(value, r++, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(taxSideExplanation().join(QLatin1Char('\n')));
    // The memo is sized for one line more than the explanation has, plus 12 px, so it shows all
    // the text without a scroll bar. For example, 3 lines of text get 4 line spacings plus 12 px.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * int(taxSideExplanation().size() + 1) + 12);

    auto* buttons = new QHBoxLayout;
    // The number after each caption is what answer_ becomes. The last button has no caption and
    // gives 0, the same as closing without a button.
    const QList<std::tuple<const char*, QString, int>> choices = {
        {"BB_Soll", QStringLiteral("Soll-Verbuchung"), 1},
        {"BB_Haben", QStringLiteral("Haben-Verbuchung"), 2},
        {"BB_KeineMwSt", QStringLiteral("keine MwSt"), 3},
        {"BB_Unentschieden", QString(), 0}};
    for (const auto& [name, caption, value] : choices) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The button with no caption is made only 40 px wide; the labelled ones are at least 130
        // px.
        b->setMinimumWidth(caption.isEmpty() ? 40 : 130);
        connect(b, &QPushButton::clicked, this, [this, value = value] {
            answer_ = value;
            accept();
        });
        buttons->addWidget(b);
        // The debit-side button is the default, so Return answers 1.
        if (value == 1)
            b->setDefault(true);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(memo);
    layout->addLayout(buttons);
    // The dialog is at least 560 px wide, or wider if the layout asks for more.
    resize(qMax(560, sizeHint().width()), sizeHint().height());
}

int TUSTFragen::ask(QWidget* parent, const TaxSideTexts& texts)
{
    TUSTFragen window(texts, parent);
    // The return value of exec() is not used; only answer_ counts.
    window.exec();
    return window.answer();
}

} // namespace kx::gui
