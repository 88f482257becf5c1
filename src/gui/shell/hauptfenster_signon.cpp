// The main window's part in the sign-on: the roles' actions and the master
// password window.
#include "hauptfenster.h"

#include "books/datasession.h"
#include "access/signon.h"
#include "access/tfm_mainpass.h"
#include "access/auditorrole.h"

#include <QAction>

namespace kx::gui {

void THauptfenster::applySignOn(const SignOnResult& result)
{
    QList<ActionAccess> access;
    for (QAction* a : mainActions())
        access.append({a->objectName(), handlers_.contains(a->objectName()), a->isEnabled(), a->isVisible()});
    applySignOnRole(access, result);
    for (const ActionAccess& a : access) {
        QAction* action = actions_.value(a.name);
        action->setEnabled(a.enabled);
        action->setVisible(a.visible);
    }
}

// Taken over into the running system; FIBU5.CFG is written at shutdown.
void THauptfenster::Action_MainPassExecute()
{
    TFM_MainPass window(state().userMasterPassword, state().auditorMasterPassword, this);
    if (window.exec() == QDialog::Accepted)
        takeOverMasterPasswords(state(), window.userEdit(), window.auditorEdit());
}

} // namespace kx::gui
