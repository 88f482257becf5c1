/*
 * Reads MWST rows into VatKey values and answers date-dependent questions about them. Rate and tax
 * account switch to the N-prefixed values when newValuesOn(date) holds, and NoVat taxation answers
 * 0 for all three lookups. keyOf is the single mapping from columns to fields, and the list
 * helpers convert between key numbers and positions in the key-ordered list.
 */
#include "vatkeys.h"

#include "store/database.h"
#include "store/dataops.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

double VatKey::rateOn(const QDate& date, TaxationMethod method) const
{
    if (method == TaxationMethod::NoVat)
        return 0;
    // Rates are stored as percent: a stored 19 gives 0.19.
    return (newValuesOn(date) ? newRate : rate) / 100.0;
}

qint64 VatKey::taxAccountOn(const QDate& date, TaxationMethod method) const
{
    if (method == TaxationMethod::NoVat)
        return 0;
    return newValuesOn(date) ? newTaxAccount : taxAccount;
}

qint64 VatKey::cashBasisTaxAccountOn(const QDate& date, TaxationMethod method) const
{
    if (method == TaxationMethod::NoVat)
        return 0;
    // A non-zero IST_Steuerkonto wins; otherwise the date-dependent tax account is used.
    return cashBasisAccount != 0 ? cashBasisAccount : taxAccountOn(date, method);
}

namespace {
VatKey keyOf(const QSqlRecord& r)
{
    VatKey k;
    k.number = r.value(QStringLiteral("MwSt_Satz")).toInt();
    k.name = r.value(QStringLiteral("Name")).toString();
    k.rate = r.value(QStringLiteral("MwSt")).toDouble();
    k.newRate = r.value(QStringLiteral("NMwSt")).toDouble();
    // Datum is read as ISO text; a value in any other form gives an invalid QDate. Missing numeric
    // columns read as 0.
    k.changeDate = QDate::fromString(r.value(QStringLiteral("Datum")).toString(), Qt::ISODate);
    k.taxAccount = r.value(QStringLiteral("Steuerkonto")).toLongLong();
    k.newTaxAccount = r.value(QStringLiteral("NSteuerkonto")).toLongLong();
    k.cashBasisAccount = r.value(QStringLiteral("IST_Steuerkonto")).toLongLong();
    k.discountAccount = r.value(QStringLiteral("Skonto")).toLongLong();
    k.reductionAccount = r.value(QStringLiteral("Minderung")).toLongLong();
    // RKosten is a flag: any non-zero number counts as true.
    k.fromGross = r.value(QStringLiteral("RKosten")).toInt() != 0;
    k.returnLine = r.value(QStringLiteral("UST-Pos")).toInt();
    k.listIndex = r.value(QStringLiteral("CB_Index")).toInt();
    return k;
}
} // namespace

std::optional<VatKey> readVatKey(Database& db, int number)
{
    std::optional<VatKey> key;
    // Only the first row is read; a failed query and a missing key both give nullopt.
    if (!db.forEachRow(QStringLiteral("SELECT * FROM MWST WHERE MwSt_Satz=?"), {number}, [&](const QSqlQuery& q) {
            key = keyOf(q.record());
            return false;
        }))
        return std::nullopt;
    return key;
}

QList<VatKey> readVatKeys(Database& db)
{
    QList<VatKey> keys;
    if (!db.forEachRow(QStringLiteral("SELECT * FROM MWST ORDER BY MwSt_Satz"),
                       [&](const QSqlQuery& q) { keys.append(keyOf(q.record())); }))
        return {};
    return keys;
}

int vatKeyListRow(const QList<VatKey>& keys, int number)
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].number == number)
            return i;
    // An unknown number falls back to row 0, the first key, not to -1.
    return 0;
}

std::optional<int> vatKeyAtRow(const QList<VatKey>& keys, int row)
{
    if (row < 0 || row >= keys.size())
        return std::nullopt;
    return keys.at(row).number;
}

int nextVatKeyNumber(Database& db)
{
    // The key editor draws this number when a row is inserted, and again inside post's unit of
    // work for an empty key.
    return nextNumber(db, QStringLiteral("MwSt_Satz"), QStringLiteral("mwst"));
}

std::optional<QList<QSqlRecord>> readVatKeyRows(Database& db)
{
    QList<QSqlRecord> rows;
    // Unlike readVatKeys, this returns the raw records with every column. A failed read gives
    // nullopt rather than an empty list, so an empty table and an error stay apart.
    if (!db.forEachRow(QStringLiteral("SELECT * FROM MWST ORDER BY MwSt_Satz"),
                       [&](const QSqlQuery& q) { rows.append(q.record()); }))
        return std::nullopt;
    return rows;
}

} // namespace kx
