#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace kx {

class Database;

// The part of an account record the address and bank windows work on. The
// caller's account editor holds it while the account is in edit; the windows
// change it in place and store it only when asked to.
struct AccountContact {
    qint64 Kontonummer = 0;
    QString Kontobezeichnung;
    int Adresse = 0;
    QString Bank;
    QString Bankleitzahl;
    QString Bank_KontoNr;
    QString Bank_BIC;
    QString Bank_IBAN;
};

// The bank fields of KONTEN, in the order the windows show them.
const QStringList& bankFieldNames();
QString bankField(const AccountContact& account, const QString& field);
void setBankField(AccountContact& account, const QString& field, const QString& value);

std::optional<AccountContact> readAccountContact(Database& db, qint64 kontonummer);

// The address fields a user edits (all of ADRESSEN but KNummer and Kontonummer).
const QStringList& addressFieldNames();
// Skonto1, Skonto2 (percentages) and Tage1..Tage3, NichtMahnen: not text.
bool isNumericAddressField(const QString& field);

struct Address {
    int KNummer = 0; // 0: not stored yet, numbered when it is
    QVariantMap fields;
};

// The account's address when Adresse > 0 names one that exists, else a new one.
Address addressOfAccount(Database& db, const AccountContact& account);

// The address filed under an account number (index Konto), as the open items read
// the payment terms; nullopt when the account has none.
std::optional<Address> addressByAccountNumber(Database& db, qint64 kontonummer);

// The next free address number: "SELECT MAX(KNummer) As Summe FROM Adressen" + 1.
int nextAddressNumber(Database& db);

// Firma1, else Firma2, else Vorname + " " + Name; then " - " + PLZ + " " + ORT.
QString generatedAccountName(const QVariantMap& address);

// "&Speichern" of the address window: stores the address under the account's
// number (a new one under the next free number), links the account to it and
// names a nameless account after it. With storeAccount the account's link,
// name and bank data are written too; otherwise they stay pending in account.
// One transaction; false (and error) when nothing was stored.
bool storeAddress(Database& db, Address& address, AccountContact& account, bool storeAccount, QString* error = nullptr);

// Writes the account's link, name and bank data to its KONTEN record. An
// account not stored yet (the wizard's new record) keeps them pending: true.
bool storeAccountContact(Database& db, const AccountContact& account, QString* error = nullptr);

} // namespace kx
