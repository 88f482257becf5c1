/*
 * A modal question dialog: the text stands in a read-only box, and the layout decides how many
 * numbered buttons come before an optional cancel button. Each button calls choose, which stores
 * the answer and closes the dialog with accept or reject. ask wraps construction, exec and answer
 * in one call.
 */
#include "tfm_frage.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

int TFM_Frage::choiceCount(int layout)
{
    switch (layout) {
    case EntwederOderAbbruch:
        return 2;
    case DreierAuswahl:
        return 3;
    // JaNein and OK, like any unknown value, have a single numbered button; only OK lacks the
    // cancel button.
    default:
        return 1;
    }
}

bool TFM_Frage::hasCancel(int layout)
{
    return layout != OK;
}

TFM_Frage::TFM_Frage(int layout, const QStringList& lines, const QStringList& captions, QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TFM_Frage"));
    setWindowTitle(QStringLiteral("Frage"));
    setModal(true);

    text_->setObjectName(QStringLiteral("Memo"));
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setFrameShape(QFrame::StyledPanel);
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    QFont f = text_->font();
    f.setPointSizeF(f.pointSizeF() + 1);
    text_->setFont(f);
    const int lineHeight = QFontMetrics(f).lineSpacing();
    // Tall enough for every line and never less than three lines, plus 16 pixels.
    text_->setMinimumHeight(lineHeight * qMax<qsizetype>(3, lines.size()) + 16);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const int n = choiceCount(layout);
    for (int i = 0; i < n; ++i) {
        auto* b = new QPushButton(captions.value(i), this);
        b->setObjectName(QStringLiteral("BB_%1").arg(i + 1));
        b->setMinimumWidth(110);
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i + 1); });
        buttons->addWidget(b);
        choices_.append(b);
    }
    if (hasCancel(layout)) {
        // The cancel caption is the entry after the choices: JaNein with {"&Ja", "&Nein"} gives
        // button 1 "&Ja" and cancel "&Nein", answering 1 or -1.
        QString caption = captions.value(n);
        if (caption.isEmpty())
            caption = QStringLiteral("&Abbruch");
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("BB_Abbruch"));
        b->setMinimumWidth(110);
        connect(b, &QPushButton::clicked, this, [this] { choose(-1); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // choices_ is never empty, since every layout has at least one numbered button.
    choices_.first()->setDefault(true);

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(text_, 1);
    layoutBox->addLayout(buttons);
    resize(qMax(420, sizeHint().width()), sizeHint().height());
}

void TFM_Frage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The memo takes no focus, so focus goes to the first choice, which is also the default button
    // for Enter.
    choices_.first()->setFocus();
}

void TFM_Frage::choose(int r)
{
    // result_ starts at -1, so Escape or the title bar's close, which skip choose, also answer -1.
    result_ = r;
    if (r == -1)
        reject();
    else
        accept();
}

int TFM_Frage::ask(QWidget* parent, int layout, const QStringList& lines, const QStringList& captions)
{
    TFM_Frage d(layout, lines, captions, parent);
    d.exec();
    return d.answer();
}

} // namespace kx::gui
