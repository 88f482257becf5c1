#pragma once
#include "companywindowscontext.h"

#include "shell/companyform.h"
#include "books/datasession.h"

#include <QObject>

class QWidget;

namespace kx::gui {

// The start-up flow and the main window's company actions: opens the
// company-year of the last run or lets the user choose one, opens the company
// chooser ("&Mandanten") and the wizard on the open company ("&Firmendaten"),
// and keeps the main window's caption in line with the open company.
class CompanyFlow : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Opened, NothingOpened, SignOnFailed };

    CompanyFlow(const CompanyWindowsContext& context, QWidget* mainWindow);

    // Runs startUp() once, when the main window is first shown.
    void runOnFirstShow();

    // Main window show: the start configuration's company-year when it is
    // usable, else the chooser, modally. Then the caption and the values for
    // the maker's other programs.
    Outcome startUp();
    // "&Mandanten": the chooser; afterwards the open company's configuration
    // is read again so that it keeps its own values.
    Outcome chooseCompany();
    // "&Firmendaten" (EditCurrent) and the set-up requests of the actions that
    // need the collective accounts or the tax office; true when saved.
    bool editCurrentCompany(WizardMode mode);

    // Follows the password-protection action: passwords are editable only while it is enabled.
    void setPasswordsEditable(bool on) { ctx_.passwordsEditable = on; }
    CompanyState& state() { return ctx_.session.state(); }

    // Programmtitel + " [Mandant: " + MandantName + " Jahr: " + AktJahr + "]".
    void refreshCaption();

Q_SIGNALS:
    // A company-year was opened (start-up or chooser); the main window
    // refreshes its actions from what opening it gave.
    void companyOpened(const kx::OpenedYear& opened);
    // The open company's record or configuration changed.
    void companyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Outcome finishOpening(const OpenedYear& opened);

    CompanyWindowsContext ctx_;
    QWidget* mainWindow_;
    bool started_ = false;
};

} // namespace kx::gui
