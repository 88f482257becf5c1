#include "waitingwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

WaitingWindow::WaitingWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      headline_(new QLabel(this)),
      action_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      busy_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Abbruch"), this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // While a run repaints between its records, no other window takes input:
    // only "Abbruch" may interrupt it.
    setWindowModality(Qt::ApplicationModal);
    headline_->setObjectName(QStringLiteral("LB_Ueberschrift"));
    action_->setObjectName(QStringLiteral("LB_Aktion"));
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    cancel_->setObjectName(QStringLiteral("BB_Abbruch"));

    QFont big = headline_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    headline_->setFont(big);
    headline_->setWordWrap(true);
    action_->setWordWrap(true);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(true);
    // The animation: a bar that keeps moving while the run works.
    busy_->setRange(0, 0);
    busy_->setMaximumHeight(6);
    busy_->setTextVisible(false);
    cancel_->setVisible(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel_);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(18, 16, 18, 14);
    box->setSpacing(10);
    box->addWidget(headline_);
    box->addWidget(busy_);
    box->addWidget(action_);
    box->addWidget(bar_);
    box->addLayout(row);
    setMinimumWidth(440);
}

void WaitingWindow::setCancellable(bool on)
{
    cancel_->setVisible(on);
}

void WaitingWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    repaintNow();
}

void WaitingWindow::setHeadline(const QString& text)
{
    headline_->setText(text);
    repaintNow();
}

void WaitingWindow::setAction(const QString& text)
{
    action_->setText(text);
    repaintNow();
}

void WaitingWindow::setPercent(int percent)
{
    bar_->setValue(qBound(0, percent, 100));
    repaintNow();
}

void WaitingWindow::start(const QString& headline)
{
    cancelled_ = false;
    headline_->setText(headline);
    action_->clear();
    bar_->setValue(0);
    show();
    raise();
    repaintNow();
}

void WaitingWindow::repaintNow()
{
    // A run that reports progress shows the window; the caller closes it with finish().
    if (!isVisible())
        show();
    // Lets the window system repaint and the "Abbruch" button be pressed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void WaitingWindow::closeEvent(QCloseEvent* e)
{
    // Only the run closes its waiting window; the title bar's close is the
    // same as "Abbruch" where the run offers it.
    if (cancel_->isVisible())
        cancelled_ = true;
    e->ignore();
}

void WaitingWindow::reject()
{
    if (cancel_->isVisible())
        cancelled_ = true;
}

TWarten::TWarten(QWidget* parent)
    : WaitingWindow(QStringLiteral("TWarten"), QStringLiteral("Das Programm arbeitet (bitte warten) ..."), parent)
{
}

TWarten_Neu::TWarten_Neu(QWidget* parent) : WaitingWindow(QStringLiteral("TWarten_Neu"), QStringLiteral("bitte warten ...."), parent) {}

} // namespace kx::gui
