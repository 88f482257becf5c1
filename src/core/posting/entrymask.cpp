/*
 * Implements the entry mask's rules against the year's KONTEN and open-item tables. Typed text
 * becomes an account in two ways: lookUpMaskAccount reads the full row for labels, and
 * resolveTypedAccount yields only a number and a status for storing. typedAccountRefusal turns
 * that status into the message. balanceLabels formats the saldo in the book currency and,
 * converted, in a second currency; openItemFill reuses lookUpMaskAccount to choose the payment
 * side. cashDirectionIsExpense, cashBookEntryOf, discountedAmount and the "~#~" text helpers touch
 * no database.
 */
#include "entrymask.h"

#include "currencyconversion.h"
#include "openitem.h"
#include "postingamounts.h"
#include "postingsettings.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

// The column order is the index order accountOf reads, 0 Kontonummer through 5 Saldo; callers
// append only the WHERE condition.
const QString kAccountColumns =
    QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Ebene0, Ebene2, Geld, Saldo FROM KONTEN WHERE ");

MaskAccount accountOf(const QSqlQuery& q)
{
    MaskAccount a;
    a.number = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.ebene0 = q.value(2).toInt();
    a.ebene2 = q.value(3).toInt();
    a.geld = q.value(4).toInt();
    a.saldo = Amount::fromDouble(q.value(5).toDouble());
    return a;
}

// An unknown currency number gives an empty short name, so the label then ends in a bare space.
QString shortName(const PostingSettings& s, int currency)
{
    const Currency* c = s.currencies.find(currency);
    return c ? c->kurzbezeichnung : QString();
}

} // namespace

std::optional<MaskAccount> lookUpMaskAccount(Database& year, const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 n = t.toLongLong(&isNumber);
    // Up to two rows: a second row with the same name makes the name
    // ambiguous, and an ambiguous name is no account.
    QList<MaskAccount> found;
    const auto take = [&](const QSqlQuery& q) { found.append(accountOf(q)); };
    // A number needs one row by Kontonummer; a name fetches a second row only to detect that the
    // name is ambiguous.
    const bool ok = isNumber
        ? year.forEachRow(kAccountColumns + QStringLiteral("Kontonummer = ? LIMIT 1"), {n}, take)
        : year.forEachRow(kAccountColumns + QStringLiteral("Kontobezeichnung = ? COLLATE NOCASE LIMIT 2"), {t}, take);
    // A failed read, an unknown name and an ambiguous one all give nothing; callers tell a read
    // failure apart only through year.failed(), as openItemFill does.
    if (!ok || found.size() != 1)
        return std::nullopt;
    return found.first();
}

TypedAccount resolveTypedAccount(Database& year, const QString& typed)
{
    TypedAccount r;
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return r;
    bool isNumber = false;
    const qint64 n = t.toLongLong(&isNumber);
    // Unlike lookUpMaskAccount, a number is taken without reading KONTEN, so "99999" resolves even
    // when no such account exists.
    if (isNumber) {
        r.status = TypedAccount::Status::Number;
        r.number = n;
        return r;
    }
    QList<qint64> numbers;
    const bool ok =
        year.forEachRow(QStringLiteral("SELECT Kontonummer FROM KONTEN WHERE Kontobezeichnung = ? COLLATE NOCASE LIMIT 2"),
                        {t}, [&](const QSqlQuery& q) { numbers.append(q.value(0).toLongLong()); });
    if (!ok) {
        r.status = TypedAccount::Status::Failed;
        r.error = year.lastError();
    } else if (numbers.isEmpty()) {
        r.status = TypedAccount::Status::Unknown;
    } else if (numbers.size() > 1) {
        r.status = TypedAccount::Status::Ambiguous;
    } else {
        r.status = TypedAccount::Status::Named;
        r.number = numbers.first();
    }
    return r;
}

QString typedAccountRefusal(const QString& side, const QString& typed, const TypedAccount& resolved)
{
    // Empty, Number and Named give an empty text, which means no refusal; otherwise the trimmed
    // input is quoted, e.g. "Das Sollkonto: Bank existiert nicht!".
    switch (resolved.status) {
    case TypedAccount::Status::Unknown:
        return side + typed.trimmed() + QStringLiteral(" existiert nicht!");
    case TypedAccount::Status::Ambiguous:
        return side + typed.trimmed()
               + QStringLiteral(" ist nicht eindeutig! Mehrere Konten tragen diese Bezeichnung, bitte die Kontonummer eingeben.");
    case TypedAccount::Status::Failed:
        return resolved.error;
    default:
        return {};
    }
}

BalanceLabels balanceLabels(const std::optional<MaskAccount>& account, const PostingSettings& s)
{
    BalanceLabels l;
    // Without an account both balances show zero, in the book and the other currency.
    if (!account) {
        l.name = kUnknownAccount;
        l.balance = amountText(2, 0) + QLatin1Char(' ') + shortName(s, s.bookCurrency);
        l.balance2 = amountText(2, 0) + QLatin1Char(' ') + shortName(s, s.otherCurrency);
        return l;
    }
    l.name = account->name;
    l.balance = amountText(2, account->saldo.toDouble()) + QLatin1Char(' ') + shortName(s, s.bookCurrency);
    // With book currency 1, Geld 3 shows the second balance in currency 3; Geld 0 or Geld 1 falls
    // back to otherCurrency.
    const int second = account->geld > 0 && account->geld != s.bookCurrency ? account->geld : s.otherCurrency;
    const Conversion c = convertCurrency(s.currencies, s.euroCurrency, s.bookCurrency, second, account->saldo);
    l.balance2 = amountText(2, c.amount.toDouble()) + QLatin1Char(' ') + shortName(s, second);
    return l;
}

bool offersOpenItemPick(int ebene0, bool debitSide)
{
    return debitSide ? ebene0 == 5 : ebene0 == 4;
}

std::optional<OpenItemFill> openItemFill(Database& year, qint64 nummer, QString* error)
{
    // *error is overwritten with readError in every case, so a text left from an earlier call does
    // not survive a successful read.
    QString readError;
    const std::optional<OpenItem> item = openitemtable::read(year, nummer, &readError);
    if (error)
        *error = readError;
    if (!item)
        return std::nullopt;
    OpenItemFill fill{item->bezeichnung, item->offen, item->kontonummer, false};
    const auto account = lookUpMaskAccount(year, QString::number(item->kontonummer));
    // A missing account is no error here; only a failed read of KONTEN drops the fill.
    if (year.failed()) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    // offersOpenItemPick(ebene0, true) holds just for a creditor, so a creditor's account goes to
    // the debit side and a debtor's to the credit side. Without Ebene0 4 or 5 the number decides:
    // 70010 goes to the debit side, 12000 to the credit side.
    if (account && (account->ebene0 == 4 || account->ebene0 == 5))
        fill.accountOnDebitSide = offersOpenItemPick(account->ebene0, true);
    else
        fill.accountOnDebitSide = item->kontonummer >= 70000;
    return fill;
}

std::optional<bool> cashDirectionIsExpense(int ebene2)
{
    switch (ebene2) {
    case 1:
    case 3:
    case 8:
    case 10:
        return false;
    case 4:
    case 5:
    case 7:
    case 9:
    case 11:
        return true;
    default:
        return std::nullopt;
    }
}

CashBookEntry cashBookEntryOf(const PostingRecord& p, qint64 cashAccount)
{
    CashBookEntry e;
    e.cashAccount = cashAccount;
    // With cash account 1600, Soll 1600 and Haben 8400 is income against 8400; Soll 4900 and Haben
    // 1600 is an expense against 4900.
    if (p.soll == cashAccount) {
        e.expense = false;
        e.counterAccount = p.haben;
    } else {
        e.expense = true;
        // A Soll of 0 or below on the expense side becomes counter account 0.
        e.counterAccount = p.soll > 0 ? p.soll : 0;
    }
    return e;
}

Amount discountedAmount(Amount amount, Amount percent)
{
    // amount - amount * percent / 100 in millionths, exact before rounding.
    const __int128 a = amount.units();
    const __int128 pct = percent.units();
    const __int128 scale = 1000000;
    // With units in millionths, 100.00 at 2 % is 100000000 × 2000000 / 100000000 = 2000000,
    // leaving 98.00. The 128-bit product cannot overflow as a 64-bit one could, and the division
    // truncates toward zero before round(2).
    const __int128 reduction = a * pct / (scale * 100);
    return Amount::fromWideUnits(a - reduction).round(2);
}

std::optional<QList<CashAccount>> listCashAccounts(Database& year, QString* error)
{
    QList<CashAccount> list;
    const bool ok = year.forEachRow(
        QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Belegnummer FROM KONTEN WHERE Ebene2 = 17 ORDER BY Kontonummer"),
        {}, [&](const QSqlQuery& q) {
            list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
        });
    // A failed read gives nothing instead of an empty list, so an empty list always means no
    // financial accounts.
    if (!ok) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    return list;
}

QString cashBookText(const QString& name, const QString& range)
{
    // The separator is three characters long, which is why the readers below skip at + 3.
    return name + QStringLiteral("~#~") + range;
}

QString cashBookRangeOf(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("~#~"));
    // The split is at the first "~#~": "Kasse~#~K" gives "K"; text without the separator has no
    // range.
    return at < 0 ? QString() : text.mid(at + 3);
}

QString cashBookNameOf(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("~#~"));
    // Without the separator the whole text is the name.
    return at < 0 ? text : text.left(at);
}

} // namespace kx
