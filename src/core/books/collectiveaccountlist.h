#pragma once
#include <QList>
#include <QString>

namespace kx {

// One entry of the wizard's collective-account lists.
struct AccountChoice {
    int number = 0;
    QString text; // "0 = keine Zuordnung" or account number + " " + name
};

enum class CollectiveKind { Receivables, Payables };

// "0 = keine Zuordnung" followed by the accounts of KONTEN in the directory
// that may serve as collective account: receivables Ebene3 = 19, payables
// Ebene2 = 25, in account order. The directory is a chart source for a new
// company or the open year for an existing one.
QList<AccountChoice> collectiveAccountChoices(const QString& accountsDir, CollectiveKind kind);

// The entry to select for the current account: its own entry, else the
// first account entry (the "0" entry when there is none).
int preselectedChoice(const QList<AccountChoice>& choices, int current);

// The account number of an entry's text: the number before the first blank.
int accountOfChoiceText(const QString& text);

} // namespace kx
