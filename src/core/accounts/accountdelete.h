#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kx {

class Database;
class UserQuestions;

inline const QString kAccountInUseMessage = QStringLiteral("Dieses Konto kann nicht gelöscht werden, da es benutzt wird!");

// The uses that keep an account, in the order they are looked for.
enum class AccountUse {
    PostingSide,      // BUCHUNG Soll or Haben
    PostingTax,       // BUCHUNG USTSollKonto or USTHabenKonto
    TemplateSide,     // MACRO Soll or Haben
    TemplateTax,      // MACRO USTSollKonto or USTHabenKonto
    VatKeyTax,        // MWST Steuerkonto or NSteuerkonto
    VatKeyDiscount,   // MWST Skonto or Minderung
};

// The first use found, or nothing when the account may go.
std::optional<AccountUse> findAccountUse(Database& db, qint64 kontonummer);

// Deletes an unused account; a used one is refused with kAccountInUseMessage.
// False when refused or the account does not exist.
bool deleteAccount(Database& db, qint64 kontonummer, UserQuestions& ui, QString* problem = nullptr);

} // namespace kx
