/*
 * A read-only text window listing an ErrorList one entry per line; showLines opens it while other
 * work goes on, and execLines blocks until OK is pressed.
 */
#include "errorwindow.h"

#include "common/errorlist.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TFehler::TFehler(QWidget* parent) : QDialog(parent), memo_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TFehler"));
    setWindowTitle(QStringLiteral("Hinweisfenster"));
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    // No wrapping and a fixed-width font keep column-aligned lines aligned.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* close = new QPushButton(QStringLiteral("&OK"), this);
    close->setObjectName(QStringLiteral("BB_OK"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->addWidget(memo_, 1);
    box->addLayout(row);
    resize(560, 360);
}

void TFehler::fill(const ErrorList& lines)
{
    memo_->setPlainText(lines.lines().join(QLatin1Char('\n')));
}

void TFehler::showLines(const ErrorList& lines)
{
    fill(lines);
    // Clearing modality keeps show() from blocking other windows; raise brings this one above
    // them.
    setModal(false);
    show();
    raise();
}

void TFehler::execLines(const ErrorList& lines)
{
    fill(lines);
    exec();
}

QStringList TFehler::shownLines() const
{
    const QString t = memo_->toPlainText();
    // An empty memo gives an empty list rather than one empty string; a line that itself held a
    // newline comes back as two.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

} // namespace kx::gui
