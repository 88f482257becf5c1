#pragma once
#include "accountgroups.h"
#include "classification.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace kx {

class Database;

// The fields of a KONTEN row that the account windows maintain; the balance
// fields belong to the balance update and are left alone here. Nullable
// fields hold an invalid QVariant when empty.
struct AccountRecord {
    qint64 kontonummer = 0;
    QString kontobezeichnung;
    LevelKey levels;
    QVariant steuersatz;   // MWST.MwSt_Satz
    bool ustAutomatik = false;
    QVariant ustPos;       // VAT pre-return line 1..99
    int funktion = 0;      // position in the Sonderfunktion list
    QVariant bwa;
    QVariant ear;
    QVariant geld;         // GELD.Zaehler
    int adresse = 0;       // ADRESSEN.KNummer, 0: none
    QString buchungstext;
    QString belegnummer;
};

// The length of KONTEN.Kontobezeichnung in the year's live table, for the
// name field of a window; 0 when unknown.
int accountNameFieldSize(Database& year);

// Account numbers are digits only and positive; anything else is no number.
std::optional<qint64> parseAccountNumber(const QString& text);

std::optional<AccountRecord> readAccount(Database& db, qint64 kontonummer);
// The name of an existing account, or nothing when the number is free.
std::optional<QString> accountName(Database& db, qint64 kontonummer);

// The whole KONTEN row of an account, every field under its name, for a
// display of all of them; nothing when there is none or on a read error
// (db.failed(), db.lastError()).
std::optional<QSqlRecord> readAccountRow(Database& db, qint64 kontonummer);
// The named fields (quoted, never typed by a user) of every account of a
// group in account order; nothing on a read error (db.lastError()).
std::optional<QList<QSqlRecord>> readAccountRows(Database& db, AccountGroup group, const QStringList& fields);

// What is done to a record before it is stored: outside Kontoeinteilung 0..2
// the VAT key and return line are cleared and the automatic-VAT mark is off.
void applyStoringRules(AccountRecord& record);

// Inserts or updates the record after applyStoringRules; false and problem
// on a database failure.
bool insertAccount(Database& db, AccountRecord record, QString* problem = nullptr);
bool updateAccount(Database& db, AccountRecord record, QString* problem = nullptr);

inline const QString kAccountChangedMeanwhile =
    QStringLiteral("Das Konto wurde inzwischen an einem anderen Arbeitsplatz geändert!");

// The editor's "Speichern": one write transaction reads the account again
// and refuses (kAccountChangedMeanwhile in *problem) when it no longer
// equals `before`, the record the editor read, or is gone; else it stores
// `after` as updateAccount does. False with the German text on a refusal
// or a database failure; nothing changes then.
bool changeAccount(Database& db, const AccountRecord& before, const AccountRecord& after, QString* problem = nullptr);

// The editor's level lists before storing: Ebene1..3 take the code of the
// selected entry of each visible list, 9999 for a hidden one. A hidden level
// hides every level below it.
LevelKey levelsFromLists(int kontoeinteilung, std::optional<int> level1, std::optional<int> level2,
                         std::optional<int> level3);

} // namespace kx
