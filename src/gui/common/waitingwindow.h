#pragma once
#include "common/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kx::gui {

// The waiting window of long runs: caption, headline, action line, bar and,
// where the run offers it, an "Abbruch" button. The run stays on the user
// interface thread; every update lets the window system repaint.
class WaitingWindow : public QDialog, public Progress {
    Q_OBJECT
public:
    WaitingWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    void setCancellable(bool on);
    bool cancelled() const override { return cancelled_; }

    void setCaption(const QString& caption) override;
    void setHeadline(const QString& text) override;
    void setAction(const QString& text) override;
    void setPercent(int percent) override;

    // Shows the window non-modally with the bar at 0; any progress a run
    // reports shows it as well.
    void start(const QString& headline);
    // Closes the window at the end of the run.
    void finish() { hide(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void repaintNow();

    QLabel* headline_;
    QLabel* action_;
    QProgressBar* bar_;
    QProgressBar* busy_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

// TWarten: "Das Programm arbeitet (bitte warten) ..." (backup, restore,
// balance recomputation, VAT computation, imports and exports).
class TWarten : public WaitingWindow {
    Q_OBJECT
public:
    explicit TWarten(QWidget* parent = nullptr);
};

// TWarten_Neu: "bitte warten ...." (structure check and conversion; the
// caption shows the table being processed).
class TWarten_Neu : public WaitingWindow {
    Q_OBJECT
public:
    explicit TWarten_Neu(QWidget* parent = nullptr);
};

} // namespace kx::gui
