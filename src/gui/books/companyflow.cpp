/*
 * Runs the program's start-up once, when the main window is first shown. It either opens the
 * company-year from the start configuration or lets the user choose one in TMandant_be. It also
 * opens the chooser and the TMandant_Ass wizard from the main window's actions. finishOpening
 * turns the session's OpenedYear into an Outcome and emits companyOpened when something was
 * opened. Every path ends by setting the main window's caption from the session state.
 */
#include "companyflow.h"

#include "tmandant_ass.h"
#include "tmandant_be.h"

#include "common/userquestions.h"
#include "books/companies.h"
#include "books/companydisplayname.h"
#include "books/startconfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kx::gui {

CompanyFlow::CompanyFlow(const CompanyWindowsContext& context, QWidget* mainWindow)
    : QObject(mainWindow), ctx_(context), mainWindow_(mainWindow)
{
}

void CompanyFlow::runOnFirstShow()
{
    // The filter stays until the first Show event arrives.
    mainWindow_->installEventFilter(this);
}

bool CompanyFlow::eventFilter(QObject* watched, QEvent* event)
{
    // started_ makes sure start-up runs only once, and the filter is removed right away.
    if (watched == mainWindow_ && event->type() == QEvent::Show && !started_) {
        started_ = true;
        mainWindow_->removeEventFilter(this);
        // After the frame is on screen, so the chooser opens above it.
        QTimer::singleShot(0, this, [this] {
            // When sign-on fails, the application's event loop exits with code 0.
            if (startUp() == Outcome::SignOnFailed)
                QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

CompanyFlow::Outcome CompanyFlow::startUp()
{
    // Also set here, so a later first show does not run start-up again after a direct call.
    started_ = true;
    CompanyState& state = ctx_.session.state();
    Outcome outcome = Outcome::NothingOpened;
    // A usable start configuration opens its year directory without asking. Otherwise the chooser
    // runs modally.
    if (ctx_.session.readStartConfiguration()) {
        outcome = finishOpening(ctx_.session.openCompanyYear(state.Jahrverzeichnis));
    } else {
        TMandant_be chooser(ctx_, mainWindow_);
        if (chooser.exec() == QDialog::Accepted)
            outcome = finishOpening(chooser.opened());
    }
    refreshCaption();
    // The program settings are not written when sign-on failed.
    if (outcome != Outcome::SignOnFailed)
        ctx_.session.writeProgramSettings();
    return outcome;
}

CompanyFlow::Outcome CompanyFlow::chooseCompany()
{
    TMandant_be chooser(ctx_, mainWindow_);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    CompanyState& state = ctx_.session.state();
    Outcome outcome = Outcome::NothingOpened;
    // When the chooser is cancelled but a year is still open, the open company's configuration is
    // read again.
    if (chosen)
        outcome = finishOpening(chooser.opened());
    else if (state.hasOpenYear())
        readCompanyConfig(state.Mandantverzeichnis, state); // editing others went through their files
    refreshCaption();
    return outcome;
}

bool CompanyFlow::editCurrentCompany(WizardMode mode)
{
    CompanyState& state = ctx_.session.state();
    TMandant_Ass wizard(ctx_, mode, state.AktMandant, mainWindow_);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    readCompanyConfig(state.Mandantverzeichnis, state);
    // The display name is updated only when the company record is found.
    if (const auto record = findCompany(state.Programmverzeichnis, state.AktMandant))
        state.MandantName = companyDisplayName(*record);
    refreshCaption();
    Q_EMIT companyChanged();
    return true;
}

CompanyFlow::Outcome CompanyFlow::finishOpening(const OpenedYear& opened)
{
    if (opened.status == OpenedYear::Status::SignOnFailed)
        return Outcome::SignOnFailed;
    // A year whose structure failed still counts as opened and is announced to the main window.
    if (opened.ok() || opened.status == OpenedYear::Status::StructureFailed) {
        Q_EMIT companyOpened(opened);
        return Outcome::Opened;
    }
    if (opened.status != OpenedYear::Status::Refused) // a refusal was shown by the session
        ctx_.ui.error(opened.problem);
    return Outcome::NothingOpened;
}

void CompanyFlow::refreshCaption()
{
    mainWindow_->setWindowTitle(ctx_.session.state().caption());
}

} // namespace kx::gui
