#pragma once
#include "common/taxationmethod.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

namespace kx {

class Database;

// One VAT key (MWST row). Rate and tax account change on Datum: before it
// MwSt and Steuerkonto hold, from it on NMwSt and NSteuerkonto.
struct VatKey {
    int number = 0;          // MwSt_Satz
    QString name;
    double rate = 0;         // MwSt, percent
    double newRate = 0;      // NMwSt, percent
    QDate changeDate;        // Datum; invalid: the new values always hold
    qint64 taxAccount = 0;   // Steuerkonto
    qint64 newTaxAccount = 0;  // NSteuerkonto
    qint64 cashBasisAccount = 0; // IST_Steuerkonto
    qint64 discountAccount = 0;  // Skonto
    qint64 reductionAccount = 0; // Minderung
    bool fromGross = false;  // RKosten
    int returnLine = 0;      // UST-Pos
    int listIndex = 0;       // CB_Index

    // The change date itself belongs to the new values.
    bool newValuesOn(const QDate& date) const { return !changeDate.isValid() || changeDate <= date; }
    // Fraction of the net amount (0.19 for 19 %); 0 without VAT.
    double rateOn(const QDate& date, TaxationMethod method) const;
    qint64 taxAccountOn(const QDate& date, TaxationMethod method) const;
    // Under cash-basis VAT the tax waits on IST_Steuerkonto until payment;
    // a key without one books to its regular tax account.
    qint64 cashBasisTaxAccountOn(const QDate& date, TaxationMethod method) const;
};

// The key of that number in the MWST table of db.
std::optional<VatKey> readVatKey(Database& db, int number);
// Every key of db in key-number order (the order of the posting windows' list).
QList<VatKey> readVatKeys(Database& db);

// Every key's whole MWST row (every field under its name) in key-number
// order, for a display of all fields; nothing on a read error
// (db.lastError()).
std::optional<QList<QSqlRecord>> readVatKeyRows(Database& db);

// The row of the key in such a list; the first row when it is not there.
int vatKeyListRow(const QList<VatKey>& keys, int number);
// The key number (MwSt_Satz) at a row of such a list: what a window's key
// list hands to the posting check; nullopt when there is no such row.
std::optional<int> vatKeyAtRow(const QList<VatKey>& keys, int row);

// MwSt_Satz for a new key: the highest number + 1; 1 for an empty table or
// when the table cannot be read.
int nextVatKeyNumber(Database& db);

} // namespace kx
