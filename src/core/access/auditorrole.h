#pragma once
#include "signon.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kx {

// One main-window action as a sign-on changes it.
struct ActionAccess {
    QString name;
    bool available = false; // its window exists; an action without one stays disabled
    bool enabled = false;
    bool visible = true;
};

// One thing the tax auditor may do: a main-window action (objectName), the
// kontorix-cli command words that do the same, or both.
struct AuditorCapability {
    QString action;
    QStringList command;
};

// The one list of what the tax auditor may do, read by the main window and by
// kontorix-cli: changing company or year, the balance sheet and profit and
// loss, the VAT pre-return, journals, account statements, balance lists, the
// about window, and looking at the open year's state, accounts, VAT keys and
// cost centres. Everything else is refused, and the auditor's session opens
// the databases read-only.
const QList<AuditorCapability>& auditorCapabilities();

// The actions of that list.
const QStringList& auditorActions();

// The menu item "&eigene SQL-Abfrage", which the auditor does not even see.
inline const QString kOwnQueryItem = QStringLiteral("eigeneSQLAbfrage1");

// After a successful sign-on in the sign-on window.
// Auditor: every action is disabled except the auditor's own, and the own
// query item is also hidden - whatever is visible now, so that an action
// shown later for another company does not slip through.
// User: every action that has its window is enabled again and the own query
// item shown; without the master user password the protection switch and
// the master password window stay disabled.
void applySignOnRole(QList<ActionAccess>& actions, const SignOnResult& result);

// kontorix-cli under the auditor's sign-on: only the commands of that list.
bool auditorMayRun(const QStringList& words);
// "Als Betriebsprüfer angemeldet: ..." - the refusal of any other command.
QString auditorRefusal(const QStringList& words);

} // namespace kx
