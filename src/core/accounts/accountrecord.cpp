/*
 * Reads and writes the KONTEN columns that the account windows maintain, mapped to AccountRecord
 * by position. kFields fixes the column order that recordOf reads and valuesOf binds.
 * insertAccount and updateAccount apply the storing rules and the length check before one
 * statement each. changeAccount wraps updateAccount in a transaction that first re-reads the
 * account and compares it field by field with the editor's copy. Further helpers read one name,
 * one whole row or a group's rows, and parse typed account numbers.
 */
#include "accountrecord.h"

#include "accountpanels.h"
#include "common/sqlnames.h"
#include "store/database.h"
#include "store/storedfieldlengths.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

// The order is binding: recordOf reads columns 0..15 and valuesOf binds in this order, and
// updateAccount drops the first (Kontonummer) for SET and binds it last. A new field must be added
// to all three in the same place.
const QStringList kFields = {
    QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"), QStringLiteral("Ebene0"),
    QStringLiteral("Ebene1"),      QStringLiteral("Ebene2"),           QStringLiteral("Ebene3"),
    QStringLiteral("Steuersatz"),  QStringLiteral("UST Automatik"),    QStringLiteral("UST-POS"),
    QStringLiteral("Funktion"),    QStringLiteral("BWA"),              QStringLiteral("EAR"),
    QStringLiteral("Geld"),        QStringLiteral("Adresse"),          QStringLiteral("Buchungstext"),
    QStringLiteral("Belegnummer")};

// The running and period balances: a new account starts at 0 in each, as the
// charts deliver theirs; a NULL would turn every balance sum through it into NULL.
const QStringList kBalanceFields = {
    QStringLiteral("Soll"),   QStringLiteral("Haben"),   QStringLiteral("Saldo"),   QStringLiteral("ASaldo"),
    QStringLiteral("B_Soll"), QStringLiteral("B_Haben"), QStringLiteral("B_Saldo"), QStringLiteral("B_VSaldo"),
    QStringLiteral("Anfangsbestand")};

// A non-null value is converted to int, so a stored 7.0 or "7" reads back as 7; NULL stays an
// invalid QVariant.
QVariant nullable(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toInt());
}

int levelOf(const QVariant& v)
{
    // NULL becomes kNoLevel, the same marker levelsFromLists uses for a hidden level.
    return v.isNull() ? kNoLevel : v.toInt();
}

QVariant textOrNull(const QString& s)
{
    // Applied to Buchungstext and Belegnummer only; the name is bound as it stands.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariantList valuesOf(const AccountRecord& r)
{
    // ustAutomatik is bound as 0 or 1; the order has to match kFields.
    return {r.kontonummer, r.kontobezeichnung, r.levels.ebene0, r.levels.ebene1, r.levels.ebene2, r.levels.ebene3,
            r.steuersatz,  int(r.ustAutomatik), r.ustPos, r.funktion, r.bwa, r.ear, r.geld, r.adresse,
            textOrNull(r.buchungstext), textOrNull(r.belegnummer)};
}

QString quotedFields()
{
    QStringList quoted;
    // Quoting is needed for names such as "UST Automatik" and "UST-POS".
    for (const QString& f : kFields)
        quoted.append(quoteName(f));
    return quoted.join(QStringLiteral(", "));
}

// Texts longer than their field are refused, never cut or stored whole.
bool fitsFields(Database& db, const AccountRecord& r, QString* problem)
{
    // Only the three text fields are checked; the first problem text reported is passed on.
    const QString tooLong = storedFieldLengthProblem(
        db, QStringLiteral("KONTEN"),
        {{QStringLiteral("Kontobezeichnung"), r.kontobezeichnung}, {QStringLiteral("Buchungstext"), r.buchungstext},
         {QStringLiteral("Belegnummer"), r.belegnummer}});
    if (!tooLong.isEmpty() && problem)
        *problem = tooLong;
    return tooLong.isEmpty();
}

bool report(Database& db, bool ok, QString* problem)
{
    if (!ok && problem)
        *problem = db.lastError();
    return ok;
}

} // namespace

int accountNameFieldSize(Database& year)
{
    return storedTextFieldSize(year, QStringLiteral("KONTEN"), QStringLiteral("Kontobezeichnung"));
}

std::optional<qint64> parseAccountNumber(const QString& text)
{
    const QString t = text.trimmed();
    // More than 18 characters is refused, so toLongLong cannot overflow qint64, whose largest
    // value has 19 digits.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // Only ASCII digits are accepted: a sign, an inner space or a separator makes it no number.
    // Example: "  0042 " gives 42, and "0" gives nothing because it is not positive.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 n = t.toLongLong();
    return n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

namespace {

// Columns are read by position in kFields order. Funktion and Adresse are plain ints, so NULL
// reads as 0, and any non-zero value sets ustAutomatik.
AccountRecord recordOf(const QSqlQuery& q)
{
    AccountRecord r;
    r.kontonummer = q.value(0).toLongLong();
    r.kontobezeichnung = q.value(1).toString();
    r.levels = {levelOf(q.value(2)), levelOf(q.value(3)), levelOf(q.value(4)), levelOf(q.value(5))};
    r.steuersatz = nullable(q.value(6));
    r.ustAutomatik = q.value(7).toInt() != 0;
    r.ustPos = nullable(q.value(8));
    r.funktion = q.value(9).toInt();
    r.bwa = nullable(q.value(10));
    r.ear = nullable(q.value(11));
    r.geld = nullable(q.value(12));
    r.adresse = q.value(13).toInt();
    r.buchungstext = q.value(14).toString();
    r.belegnummer = q.value(15).toString();
    return r;
}

} // namespace

std::optional<AccountRecord> readAccount(Database& db, qint64 kontonummer)
{
    std::optional<AccountRecord> found;
    // The callback stops after the first row. An absent account and a read error both give
    // nothing; callers tell them apart with db.failed(), as changeAccount does.
    if (!db.forEachRow(QStringLiteral("SELECT ") + quotedFields() + QStringLiteral(" FROM KONTEN WHERE Kontonummer=?"),
                       {kontonummer}, [&](const QSqlQuery& q) {
                           found = recordOf(q);
                           return false;
                       }))
        return std::nullopt;
    return found;
}

std::optional<QString> accountName(Database& db, qint64 kontonummer)
{
    std::optional<QString> name;
    // Returns the name as read, possibly empty, whenever the row exists; an empty optional means
    // no row or a read error.
    if (!db.forEachRow(QStringLiteral("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer=?"), {kontonummer},
                       [&](const QSqlQuery& q) {
                           name = q.value(0).toString();
                           return false;
                       }))
        return std::nullopt;
    return name;
}

std::optional<QSqlRecord> readAccountRow(Database& db, qint64 kontonummer)
{
    std::optional<QSqlRecord> row;
    if (!db.forEachRow(QStringLiteral("SELECT * FROM KONTEN WHERE Kontonummer=?"), {kontonummer},
                       [&](const QSqlQuery& q) {
                           row = q.record();
                           return false;
                       }))
        return std::nullopt;
    return row;
}

std::optional<QList<QSqlRecord>> readAccountRows(Database& db, AccountGroup group, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(quoteName(field));
    const QString condition = accountGroupCondition(group);
    QList<QSqlRecord> rows;
    // The WHERE is left out when the group's condition is empty, that is for all accounts.
    if (!db.forEachRow(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM KONTEN")
                           + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition)
                           + QStringLiteral(" ORDER BY Kontonummer"),
                       [&](const QSqlQuery& q) { rows.append(q.record()); }))
        return std::nullopt;
    return rows;
}

void applyStoringRules(AccountRecord& record)
{
    // Example: a debtor (Ebene0 4) is saved without Steuersatz, UST-POS or automatic VAT, whatever
    // the window held.
    if (clearsTaxSettings(record.levels.ebene0)) {
        record.steuersatz = QVariant();
        record.ustPos = QVariant();
        record.ustAutomatik = false;
    }
}

bool insertAccount(Database& db, AccountRecord record, QString* problem)
{
    // record is a copy, so the storing rules never change the caller's record.
    applyStoringRules(record);
    if (!fitsFields(db, record, problem))
        return false;
    // fields starts with one entry holding the whole joined column list; joining again with ", "
    // still yields a correct list. The sixteen placeholders match valuesOf, and each balance
    // column gets a literal 0 without a bind.
    QStringList fields{quotedFields()}, marks;
    for (qsizetype i = 0; i < kFields.size(); ++i)
        marks.append(QStringLiteral("?"));
    for (const QString& f : kBalanceFields) {
        fields.append(quoteName(f));
        marks.append(QStringLiteral("0"));
    }
    return report(db,
                  db.exec(QStringLiteral("INSERT INTO KONTEN (") + fields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                              + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                          valuesOf(record)),
                  problem);
}

bool updateAccount(Database& db, AccountRecord record, QString* problem)
{
    applyStoringRules(record);
    if (!fitsFields(db, record, problem))
        return false;
    QStringList sets;
    // mid(1) skips Kontonummer in both the columns and the values; the number cannot change here
    // and is bound last as the WHERE key.
    for (const QString& f : kFields.mid(1))
        sets.append(quoteName(f) + QStringLiteral("=?"));
    QVariantList binds = valuesOf(record).mid(1);
    binds.append(record.kontonummer);
    return report(db,
                  db.exec(QStringLiteral("UPDATE KONTEN SET ") + sets.join(QStringLiteral(", "))
                              + QStringLiteral(" WHERE Kontonummer=?"),
                          binds),
                  problem);
}

namespace {

bool sameNullable(const QVariant& a, const QVariant& b)
{
    // NULL only equals NULL; any other values are compared as ints.
    return a.isNull() ? b.isNull() : !b.isNull() && a.toInt() == b.toInt();
}

bool sameAccount(const AccountRecord& a, const AccountRecord& b)
{
    // Balances are not part of the record, so balance updates by others never cause a refusal
    // here.
    return a.kontonummer == b.kontonummer && a.kontobezeichnung == b.kontobezeichnung && a.levels.ebene0 == b.levels.ebene0
           && a.levels.ebene1 == b.levels.ebene1 && a.levels.ebene2 == b.levels.ebene2 && a.levels.ebene3 == b.levels.ebene3
           && sameNullable(a.steuersatz, b.steuersatz) && a.ustAutomatik == b.ustAutomatik && sameNullable(a.ustPos, b.ustPos)
           && a.funktion == b.funktion && sameNullable(a.bwa, b.bwa) && sameNullable(a.ear, b.ear)
           && sameNullable(a.geld, b.geld) && a.adresse == b.adresse && a.buchungstext == b.buchungstext
           && a.belegnummer == b.belegnummer;
}

} // namespace

bool changeAccount(Database& db, const AccountRecord& before, const AccountRecord& after, QString* problem)
{
    auto refuse = [problem](const QString& text) {
        if (problem)
            *problem = text;
        return false;
    };
    // A changed number is refused with the "changed meanwhile" text; this path never renumbers.
    if (after.kontonummer != before.kontonummer)
        return refuse(kAccountChangedMeanwhile);
    Transaction t(db);
    if (!t.isActive())
        return refuse(db.lastError());
    // Read under the write lock: another workstation's change since the
    // editor read the account is never overwritten unseen.
    const std::optional<AccountRecord> now = readAccount(db, before.kontonummer);
    // Needed because readAccount returns nothing both for a missing account and for a read error.
    if (db.failed())
        return refuse(db.lastError());
    if (!now || !sameAccount(*now, before))
        return refuse(kAccountChangedMeanwhile);
    // updateAccount has already filled problem; returning without commit leaves the change
    // uncommitted.
    if (!updateAccount(db, after, problem))
        return false;
    if (!t.commit())
        return refuse(db.lastError());
    return true;
}

// Example: (1, 3, nothing, 5) gives {1, 3, kNoLevel, kNoLevel}; level3 is ignored because level2
// is hidden.
LevelKey levelsFromLists(int kontoeinteilung, std::optional<int> level1, std::optional<int> level2,
                         std::optional<int> level3)
{
    LevelKey key{kontoeinteilung, kNoLevel, kNoLevel, kNoLevel};
    if (!level1)
        return key;
    key.ebene1 = *level1;
    if (!level2)
        return key;
    key.ebene2 = *level2;
    if (level3)
        key.ebene3 = *level3;
    return key;
}

} // namespace kx
