#pragma once
#include "common/amount.h"
#include "postingengine.h"

#include <QList>
#include <QString>
#include <optional>

namespace kx {

class Database;
struct PostingSettings;

// The rules of the posting window's entry mask that are not part of the
// store itself: account look-up, balance labels, the cash book's direction,
// the discount calculator and the financial accounts one can post on.

inline const QString kUnknownAccount = QStringLiteral("unbekanntes Konto");

// A typed account: a whole number (or "0") is an account number, any other
// text an exact Kontobezeichnung (case as the St_Satz index compares,
// without case). Nothing when there is no such account.
struct MaskAccount {
    qint64 number = 0;
    QString name;
    int ebene0 = 0;
    int ebene2 = 0;
    int geld = 0;
    Amount saldo;
};
// A name that several accounts carry names none of them.
std::optional<MaskAccount> lookUpMaskAccount(Database& year, const QString& typed);

// A typed account as a store takes it. A whole number is the account
// number (whether the account exists is the posting check's question); any
// other text must be the exact Kontobezeichnung of exactly one account, as
// lookUpMaskAccount reads it. Every mask that stores an account (posting,
// split and template windows) resolves its fields through this, so a name
// never becomes account 0.
struct TypedAccount {
    enum class Status { Empty, Number, Named, Unknown, Ambiguous, Failed };
    Status status = Status::Empty;
    qint64 number = 0; // Number and Named; 0 otherwise
    QString error;     // Failed: the database's text
    bool refused() const { return status == Status::Unknown || status == Status::Ambiguous || status == Status::Failed; }
};
TypedAccount resolveTypedAccount(Database& year, const QString& typed);

// The message a mask shows before it stores nothing because a typed name
// names no account or several: side is kDebitAccountLabel or
// kCreditAccountLabel. Failed gives the database's text.
inline const QString kDebitAccountLabel = QStringLiteral("Das Sollkonto: ");
inline const QString kCreditAccountLabel = QStringLiteral("Das Habenkonto: ");
QString typedAccountRefusal(const QString& side, const QString& typed, const TypedAccount& resolved);

// The texts of the name and both balance labels of one account field. The
// second balance is in the account's own currency (KONTEN Geld), or in the
// other currency when it has none or the book currency.
struct BalanceLabels {
    QString name;
    QString balance;  // book currency, "1.234,56 EUR"
    QString balance2; // second currency
};
BalanceLabels balanceLabels(const std::optional<MaskAccount>& account, const PostingSettings& settings);

// Leaving TKasse in the cash book: Ebene2 1, 3, 8, 10 mean "Einnahme", 4, 5,
// 7, 9, 11 "Ausgabe"; any other keeps the choice.
std::optional<bool> cashDirectionIsExpense(int ebene2);

// Leaving an account field offers the open items to settle when the account
// is a creditor (Ebene0 5) on the debit side or a debtor (Ebene0 4) on the
// credit side: the payment side of a personal account.
bool offersOpenItemPick(int ebene0, bool debitSide);

// What picking an open item to settle puts into the entry mask: its
// Bezeichnung as the posting text, its Offen as the amount, and its own
// account for the payment side (a debtor's on the credit side, a creditor's
// on the debit side, as offersOpenItemPick offers the pick). The kind is the
// account's Ebene0 (4 debtor, 5 creditor), else its number range (10000 to
// 69999 debtors, 70000 and above creditors). Nothing when the item cannot be
// read: *error holds the database's text, or is empty for a missing item.
struct OpenItemFill {
    QString text;
    Amount amount;
    qint64 account = 0;
    bool accountOnDebitSide = false;
};
std::optional<OpenItemFill> openItemFill(Database& year, qint64 nummer, QString* error);

// The cash-book fields of a stored posting: Soll equal to the cash account
// is "Einnahme" with Haben as counter account; otherwise "Ausgabe" with Soll.
CashBookEntry cashBookEntryOf(const PostingRecord& posting, qint64 cashAccount);

// "Skontorechner": (1 - percent / 100) x amount, rounded to 2 places.
Amount discountedAmount(Amount amount, Amount percent);

// The financial accounts (Ebene2 17) with their default document range.
struct CashAccount {
    qint64 number = 0;
    QString name;
    QString range; // Belegnummer
};
std::optional<QList<CashAccount>> listCashAccounts(Database& year, QString* error);

// The text the cash-book window is opened with: name + "~#~" + range, and back.
QString cashBookText(const QString& name, const QString& range);
QString cashBookRangeOf(const QString& text);
QString cashBookNameOf(const QString& text);

// What a new record of the mask starts with when the last stored entry is
// repeated ("Buchungsmaske immer leeren" off and something stored since
// the window opened); otherwise only the date and amount are cleared.
struct LastEntry {
    QString dateText;
    QString soll;
    QString haben;
    QString kosten1;
    QString kosten2;
    QString text;
    QString amountText;
    EntryMode mode = EntryMode::Gross;
    bool storedSinceOpen = false;
};

} // namespace kx
