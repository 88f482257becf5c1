/*
 * Makes signOnAtOpening the session's sign-on callback for as long as this object lives. The
 * constructor installs it and the destructor replaces it with an empty function, so the session is
 * never left calling a destroyed shell.
 */
#include "signonshell.h"

#include "access/tfm_pass.h"

#include "books/datasession.h"
#include "hauptfenster.h"

namespace kx::gui {

SignOnShell::SignOnShell(DataSession& session, UserQuestions& ui, THauptfenster& main)
    : session_(session), main_(main), window_(new TFM_Pass(signOn_, ui, &main))
{
    session_.setSignOn([this] { return signOnAtOpening(); });
}

SignOnShell::~SignOnShell()
{
    session_.setSignOn({});
}

bool SignOnShell::signOnAtOpening()
{
    const SignOnPasswords passwords = readSignOnPasswords(session_.state());
    // The password window appears only when the last sign-on does not grant access, and an empty
    // result from it refuses the opening.
    if (!signOn_.grantedWithoutAsking(passwords)) {
        const auto result = window_->ask(passwords);
        if (!result)
            return false;
        signOn_.renewWeakHashes(session_.state());
        main_.applySignOn(*result);
    }
    // The auditor's session writes nothing.
    session_.setReadOnly(signOn_.lastRole() == SignOnRole::Auditor);
    return true;
}

} // namespace kx::gui
