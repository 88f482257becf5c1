#pragma once
#include <QString>
#include <optional>

namespace kx {

class Database;
class UserQuestions;

inline const QString kVatKeyInUse = QStringLiteral("Dieser Steuersatz kann nicht gelöscht werden, da er benutzt wird!");
inline const QString kMissingTaxAccount =
    QStringLiteral("Das Steuerkonto ist nicht vorhanden!\nÄndern Sie dieses oder geben Sie 0 ein!");

// A key is in use while an account, a posting or a booking template names it.
bool vatKeyInUse(Database& yearDb, int number);

// Deletes the key unless it is in use; a used key is refused with its
// message and stays. True when deleted.
bool deleteVatKey(Database& yearDb, int number, UserQuestions& ui);

// The key editor's close: every key in key order gets CB_Index 0, 1, 2 ...,
// after every non-zero Steuerkonto was found in KONTEN. A key whose tax
// account is missing is shown with its message and returned; then nothing
// is renumbered, because a renumbering that stops half-way leaves two keys
// on one list position.
std::optional<int> closeVatKeys(Database& yearDb, UserQuestions& ui);

} // namespace kx
