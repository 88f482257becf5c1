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
    OpenItem,         // OP Kontonummer or Gegenkonto
    TemplateSide,     // MACRO Soll or Haben
    TemplateTax,      // MACRO USTSollKonto or USTHabenKonto
    VatKeyTax,        // MWST Steuerkonto or NSteuerkonto
    VatKeyDiscount,   // MWST Skonto or Minderung
};

// The first use found, or nothing when the account may go (or, with
// db.failed(), when a table could not be read).
std::optional<AccountUse> findAccountUse(Database& db, qint64 kontonummer);

// Whether the account is one of the company's collective accounts (its
// MANDANT.CFG in companyDir): every debtor's or creditor's movement is
// repeated on it, so it is used even before anything is posted.
bool isCollectiveAccount(const QString& companyDir, qint64 kontonummer);

// What keeps the account, for the user: kAccountInUseMessage and a line
// naming the use ("Es gibt Buchungen auf diesem Konto."); nothing when the
// account may go (or, with db.failed(), when a table could not be read).
std::optional<QString> accountDeleteRefusal(Database& db, qint64 kontonummer, const QString& companyDir);

// Deletes the account after the question "Soll das Konto <n> gelöscht
// werden?". An account that is used or a collective account of the company
// in companyDir is refused before the question, with the reason
// (accountDeleteRefusal), and looked for again under the write lock after
// it. False when not confirmed, refused, the account does not exist, or
// storing failed (problem says why).
bool deleteAccount(Database& db, qint64 kontonummer, const QString& companyDir, UserQuestions& ui,
                   QString* problem = nullptr);

} // namespace kx
