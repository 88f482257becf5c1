#pragma once
#include "accountgroups.h"

#include <QList>
#include <QString>

namespace kx {

class Database;
class QueryListModel;

struct AccountHit {
    qint64 kontonummer = 0;
    QString kontobezeichnung;
};

// "SELECT Kontonummer,Kontobezeichnung FROM KONTEN" with the editor's
// search clause: the typed text only ever reaches the query as a bound value.
QString accountSearchStatement(AccountGroup group, AccountSearchMode mode, const QString& text, QVariantList* binds);

QList<AccountHit> searchAccounts(Database& db, AccountGroup group, AccountSearchMode mode, const QString& text);
// The same hits as the grid of the editor's overview and the account search
// shows them: number and name. False, an empty grid and *error on a read failure.
bool showAccountSearch(QueryListModel& grid, Database& db, AccountGroup group, AccountSearchMode mode,
                       const QString& text, QString* error = nullptr);

// Switching the mode keeps the text only when it fits the new mode: number
// mode clears a text that is no number, name mode clears a number.
QString textAfterModeSwitch(AccountSearchMode newMode, const QString& text);

} // namespace kx
