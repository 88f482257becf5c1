/*
 * Reads and writes the contact part of an account: its link to an ADRESSEN record, its name and
 * the five bank columns of KONTEN, plus the address record itself. Bank columns are reached by
 * name through bankMember, so the order of bankFieldNames drives both the column mapping on
 * reading and the bind order on writing. storeAddress runs in its own unit of work, numbers a new
 * address there, writes it (and the account when asked) and hands the number and name back only
 * after the commit.
 */
#include "addresses.h"

#include "common/numbers.h"
#include "store/database.h"
#include "store/unitofwork.h"
#include "store/dataops.h"

#include <QSqlRecord>

namespace kx {

namespace {

// Maps a bank column name to its member; any other name, an address field included, gives nullptr,
// which bankField turns into an empty string and setBankField into no change.
QString* bankMember(AccountContact& a, const QString& field)
{
    if (field == QLatin1String("Bank"))
        return &a.Bank;
    if (field == QLatin1String("Bankleitzahl"))
        return &a.Bankleitzahl;
    if (field == QLatin1String("Bank_KontoNr"))
        return &a.Bank_KontoNr;
    if (field == QLatin1String("Bank_BIC"))
        return &a.Bank_BIC;
    if (field == QLatin1String("Bank_IBAN"))
        return &a.Bank_IBAN;
    return nullptr;
}

// Percentages are stored with two places like amounts; days and the flag as integers.
QVariant storedValue(const QString& field, const QVariant& value)
{
    // A null value or blank text becomes 0 for a numeric field and an empty string for a text
    // field: "  " in Tage1 stores 0, in Firma1 it stores "".
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return isNumericAddressField(field) ? QVariant(0) : QVariant(QString());
    // Text is parsed with readNumber before rounding; any other variant is taken as a double.
    if (field.startsWith(QLatin1String("Skonto")))
        return roundAmount(bookedDecimals, value.typeId() == QMetaType::QString ? readNumber(value.toString())
                                                                               : value.toDouble());
    if (field.startsWith(QLatin1String("Tage")))
        return value.typeId() == QMetaType::QString ? static_cast<int>(readWholeNumber(value.toString())) : value.toInt();
    if (field == QLatin1String("NichtMahnen"))
        return value.toBool() ? 1 : 0;
    return value;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

const QStringList& bankFieldNames()
{
    static const QStringList names = {QStringLiteral("Bank"), QStringLiteral("Bankleitzahl"),
                                      QStringLiteral("Bank_KontoNr"), QStringLiteral("Bank_BIC"),
                                      QStringLiteral("Bank_IBAN")};
    return names;
}

QString bankField(const AccountContact& account, const QString& field)
{
    QString* member = bankMember(const_cast<AccountContact&>(account), field);
    return member ? *member : QString();
}

void setBankField(AccountContact& account, const QString& field, const QString& value)
{
    if (QString* member = bankMember(account, field))
        *member = value;
}

std::optional<AccountContact> readAccountContact(Database& db, qint64 kontonummer)
{
    std::optional<AccountContact> found;
    // Columns 3..7 are filled in bankFieldNames order, so that list must match the SELECT list.
    // The callback keeps the first row and returns false. nullopt stands both for a read failure
    // and for a number with no KONTEN row.
    if (!db.forEachRow(QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Adresse, Bank, Bankleitzahl, "
                                      "Bank_KontoNr, Bank_BIC, Bank_IBAN FROM KONTEN WHERE Kontonummer = ?"),
                       {kontonummer}, [&](const QSqlQuery& q) {
                           AccountContact a;
                           a.Kontonummer = q.value(0).toLongLong();
                           a.Kontobezeichnung = q.value(1).toString();
                           a.Adresse = q.value(2).toInt();
                           for (int i = 0; i < bankFieldNames().size(); ++i)
                               setBankField(a, bankFieldNames().at(i), q.value(3 + i).toString());
                           found = a;
                           return false;
                       }))
        return std::nullopt;
    return found;
}

const QStringList& addressFieldNames()
{
    static const QStringList names = {
        QStringLiteral("Kundennummer"), QStringLiteral("Firma1"),      QStringLiteral("Firma2"),
        QStringLiteral("Name"),         QStringLiteral("Vorname"),     QStringLiteral("Strasse"),
        QStringLiteral("Land"),         QStringLiteral("PLZ"),         QStringLiteral("ORT"),
        QStringLiteral("Telefon"),      QStringLiteral("Telefax"),     QStringLiteral("Handy"),
        QStringLiteral("EMail"),        QStringLiteral("EGID"),        QStringLiteral("Steuernummer"),
        QStringLiteral("Skonto1"),      QStringLiteral("Tage1"),       QStringLiteral("Skonto2"),
        QStringLiteral("Tage2"),        QStringLiteral("Tage3"),       QStringLiteral("NichtMahnen"),
        QStringLiteral("Bemerkung")};
    return names;
}

bool isNumericAddressField(const QString& field)
{
    return field.startsWith(QLatin1String("Skonto")) || field.startsWith(QLatin1String("Tage"))
           || field == QLatin1String("NichtMahnen");
}

namespace {

// Empty when there is none or it could not be read (db.failed()).
std::optional<Address> firstAddress(Database& db, const QString& statement, const QVariantList& binds)
{
    std::optional<Address> found;
    // SELECT * is read by column name, so the column order of ADRESSEN does not matter; a field
    // the table lacks reads as an invalid QVariant. Only the first row is kept.
    if (!db.forEachRow(statement, binds, [&](const QSqlQuery& q) {
            const QSqlRecord r = q.record();
            Address a;
            a.KNummer = r.value(QStringLiteral("KNummer")).toInt();
            for (const QString& field : addressFieldNames())
                a.fields.insert(field, r.value(field));
            found = a;
            return false;
        }))
        return std::nullopt;
    return found;
}

} // namespace

Address addressOfAccount(Database& db, const AccountContact& account)
{
    // Without an address number the result is an empty Address (KNummer 0) and no query runs. A
    // number naming no row, or a failed read, gives the same empty Address, so callers cannot tell
    // these cases apart.
    if (account.Adresse <= 0)
        return {};
    return firstAddress(db, QStringLiteral("SELECT * FROM ADRESSEN WHERE KNummer = ?"), {account.Adresse})
        .value_or(Address{});
}

std::optional<Address> addressByAccountNumber(Database& db, qint64 kontonummer)
{
    // ORDER BY KNummer makes the lowest address number win when several addresses carry the same
    // account number.
    return firstAddress(db, QStringLiteral("SELECT * FROM ADRESSEN WHERE Kontonummer = ? ORDER BY KNummer"),
                        {kontonummer});
}

int nextAddressNumber(Database& db)
{
    return nextNumber(db, QStringLiteral("KNummer"), QStringLiteral("Adressen"));
}

QString generatedAccountName(const QVariantMap& address)
{
    auto text = [&address](const char* field) { return address.value(QLatin1String(field)).toString(); };
    // Example: Firma1 and Firma2 empty, Vorname "A", Name "B", PLZ "1", ORT "C" gives "A B - 1 C".
    // With every field empty the result is "  -  ", so it is never an empty string.
    QString name = text("Firma1");
    if (name.isEmpty())
        name = text("Firma2");
    if (name.isEmpty())
        name = text("Vorname") + QLatin1Char(' ') + text("Name");
    return name + QStringLiteral(" - ") + text("PLZ") + QLatin1Char(' ') + text("ORT");
}

bool storeAccountContact(Database& db, const AccountContact& account, QString* error)
{
    // Bind order follows the SET list: Adresse, Kontobezeichnung, the bank fields in
    // bankFieldNames order, and last Kontonummer for the WHERE clause.
    QVariantList binds = {account.Adresse, account.Kontobezeichnung};
    for (const QString& field : bankFieldNames())
        binds.append(bankField(account, field));
    binds.append(account.Kontonummer);
    if (!db.exec(QStringLiteral("UPDATE KONTEN SET Adresse = ?, Kontobezeichnung = ?, Bank = ?, Bankleitzahl = ?, "
                                "Bank_KontoNr = ?, Bank_BIC = ?, Bank_IBAN = ? WHERE Kontonummer = ?"),
                 binds))
        return fail(error, db.lastError());
    return true;
}

bool storeAddress(Database& db, Address& address, AccountContact& account, bool storeAccount, QString* error)
{
    // One unit of work: its own connection, BEGIN IMMEDIATE, one commit.
    UnitOfWork work(db.dir());
    // db only supplies the directory; every statement below runs on the unit's own connection w.
    if (!work.isActive())
        return fail(error, work.error());
    Database& w = work.db();
    // Numbered inside the transaction so that two workstations never share a number.
    const int number = address.KNummer > 0 ? address.KNummer : nextAddressNumber(w);
    // KNummer and Kontonummer lead the column list, so the address is filed under the account's
    // number.
    QStringList names = {QStringLiteral("KNummer"), QStringLiteral("Kontonummer")};
    QVariantList values = {number, account.Kontonummer};
    for (const QString& field : addressFieldNames()) {
        // Field names are quoted; values pass through storedValue so that blanks and numbers reach
        // the table in one stored form.
        names.append(quoteName(field));
        values.append(storedValue(field, address.fields.value(field)));
    }
    // One ? per column, 24 in all: KNummer, Kontonummer and the 22 edit fields. REPLACE removes
    // the old row first, so ADRESSEN columns not named here fall back to their defaults.
    const QString marks = QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", "));
    // The key is KNummer: an existing address is replaced as a whole.
    if (!w.exec(QStringLiteral("INSERT OR REPLACE INTO ADRESSEN (") + names.join(QStringLiteral(", "))
                     + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'),
                 values))
        return fail(error, w.lastError());
    // Work on a copy: address and account stay as the caller passed them until the commit
    // succeeds, so a failure at any step leaves both unchanged.
    AccountContact changed = account;
    changed.Adresse = number;
    if (changed.Kontobezeichnung.trimmed().isEmpty())
        changed.Kontobezeichnung = generatedAccountName(address.fields);
    // Without storeAccount the new link and name are still copied back below, pending in the
    // caller's account.
    if (storeAccount && !storeAccountContact(w, changed, error))
        return false;
    if (!work.commit())
        return fail(error, work.error());
    address.KNummer = number;
    account = changed;
    return true;
}

} // namespace kx
