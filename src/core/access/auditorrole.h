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

// The actions the tax auditor keeps: changing company or year, the balance
// sheet and profit and loss, the VAT pre-return, journals, account
// statements, balance lists and the about window.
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

// kontorix-cli under the auditor's sign-on: only the reading commands
// (the command words and the flags given).
bool auditorMayRun(const QStringList& words, const QSet<QString>& flags);
// "Als Betriebsprüfer angemeldet: ..." - the refusal of any other command.
QString auditorRefusal(const QStringList& words);

} // namespace kx
