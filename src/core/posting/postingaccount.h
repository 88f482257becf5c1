#pragma once
#include <QString>
#include <optional>

namespace kx {

class Database;

// What the posting check needs to know of an account (KONTEN).
struct PostingAccount {
    qint64 number = 0;
    QString name;        // Kontobezeichnung
    QString postingText; // Buchungstext, the account's default text
    int steuersatz = -1; // the account's VAT key (MwSt_Satz); -1: none
    bool automaticTax = false; // "UST Automatik"
    int funktion = 0;
    int ebene0 = 0;
    int ustPos = 0;      // UST-POS

    bool isDebtor() const { return ebene0 == 4; }
    bool isCreditor() const { return ebene0 == 5; }
    // Buchungstext when not blank, else Kontobezeichnung.
    QString defaultText() const;
};

// The account, nullopt when there is none; a read failure is reported in
// *error (empty when the account simply does not exist).
std::optional<PostingAccount> readPostingAccount(Database& db, qint64 number, QString* error = nullptr);

} // namespace kx
