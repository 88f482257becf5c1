#pragma once
#include "currencyconversion.h"

#include "common/amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

class QSqlQuery;

namespace kx {

class Database;
class DirectRow;
class ErrorList;
class Progress;

// The four balance fields of an account that one computation fills: the
// running ones (Saldo, Haben, Soll, ASaldo) or the evaluation period's
// (B_Saldo, B_Haben, B_Soll, B_VSaldo).
struct BalanceFields {
    QString balance, credit, debit, opening;
    static BalanceFields running();
    static BalanceFields period();
};

// What one posting moves: the BUCHUNG fields the balance rule reads.
struct PostingValues {
    qint64 soll = 0;
    qint64 haben = 0;
    Amount brutto;
    Amount netto;
    Amount ustBetrag;
    qint64 ustSollKonto = 0;
    qint64 ustHabenKonto = 0;
};

// The balances of a year's accounts held in memory while postings are
// applied to them, then stored in one go. Each account keeps its natural
// sign: a credit-natured account counts credits positive. Values are Amounts;
// they become doubles only where they are read from or written to KONTEN.
class BalanceBook {
public:
    enum class Slot { Balance, Credit, Debit, Opening };
    enum class Side { Debit, Credit };
    enum class Direction { Forward, Reverse };

    struct Account {
        int ebene0 = 0;
        bool creditNatured = false;
        std::array<Amount, 4> values{}; // by Slot
    };

    // Collective accounts of debtors and creditors; 0: none.
    BalanceBook(qint64 receivablesCollective, qint64 payablesCollective);

    // Every account of KONTEN in db with the given fields' current values.
    bool load(Database& db, const BalanceFields& fields);
    // Only these accounts (and nothing else): what one posting touches.
    bool loadAccounts(Database& db, const BalanceFields& fields, const QList<qint64>& numbers);
    // Writes the fields of every account back; the caller holds the transaction.
    bool store(Database& db, const BalanceFields& fields) const;
    void clear(); // every value 0
    qint64 receivablesCollective() const { return receivables_; }
    qint64 payablesCollective() const { return payables_; }

    void addAccount(qint64 number, int ebene0, bool creditNatured);
    const Account* account(qint64 number) const;
    Amount value(qint64 number, Slot slot) const;
    void setValue(qint64 number, Slot slot, Amount v);
    const QHash<qint64, Account>& accounts() const { return accounts_; }

    // One movement of amount m on account k: the balance slot by the account's
    // nature and side, the turnover slot (if any) by m; then the same movement
    // on the collective account of a debtor or creditor. A missing account is
    // reported in errors and skipped. A collective account never passes a
    // movement on, even when it is a debtor or creditor itself.
    void move(qint64 k, std::optional<Slot> turnover, Slot balance, Amount m, Side side, ErrorList& errors);

    // The effect of one posting. With carryForward every movement also reaches
    // the opening slot; without turnover the turnover slots are left alone.
    void apply(const PostingValues& p, Direction direction, bool carryForward, bool withTurnover, ErrorList& errors);

private:
    void addRow(const QSqlQuery& q);
    void moveOne(qint64 k, std::optional<Slot> turnover, Slot balance, Amount m, Side side, bool toCollective,
                 ErrorList& errors);

    QHash<qint64, Account> accounts_;
    qint64 receivables_;
    qint64 payables_;
};

// The BUCHUNG columns the balance rule reads, in the order postingValuesOf
// expects them first in a row.
extern const QString kPostingColumns;
// The posting fields of the current row of a query that selected
// kPostingColumns (or the same columns with a table alias) first.
PostingValues postingValuesOf(const QSqlQuery& q);
PostingValues postingValuesOf(const DirectRow& row);

// Which postings a period computation reads: a WHERE condition on BUCHUNG
// (built from quoted names and "?") with its bound values; empty: all.
struct PostingSelection {
    QString condition;
    QVariantList binds;
};

// The evaluation period's balances of every account of the year in db:
// postings before `start` go into the brought-forward balance, postings after
// `end` are skipped; an invalid start counts every posting as inside, an
// invalid end sets no limit. Writes B_VSaldo, B_Haben, B_Soll, B_Saldo in one
// transaction. Missing accounts are listed in errors after the
// "Saldenberechnung:" headline. False when cancelled or on a database error
// (nothing is written then).
//
// With convert ("Auswertung in Euro"), a closing pass turns B_VSaldo, B_Soll
// and B_Haben of every account that moved into the other currency (2
// decimals) and derives B_Saldo from them by the account's nature.
struct PeriodConversion {
    CurrencyTable currencies;
    int euro = 0; // WaehrungEuro
    int from = 0; // the book currency
    int to = 0;   // the other one
};
bool computePeriodBalances(Database& db, const PostingSelection& postings, const QDate& start, const QDate& end,
                           qint64 receivablesCollective, qint64 payablesCollective, ErrorList& errors,
                           Progress& progress, BalanceBook* result = nullptr,
                           const PeriodConversion* convert = nullptr);

// Whether the list of a period computation holds more than its headline:
// lines the error window ("Hinweisfenster") has to show.
bool hasPeriodFindings(const ErrorList& errors);

class UserQuestions;

inline const QString kRecomputeQuestion =
    QStringLiteral("Möchten Sie die angezeigten Kontensalden neu berechnen lassen?\r\r"
                   "Wenn Sie ein Buchungsjahr gewechselt haben oder Datenimportiert\rhaben empfehlen wir dies!");

// Rebuilds ASaldo, Soll, Haben and Saldo of every account of the year in db
// from all its postings in table order, after asking kRecomputeQuestion;
// false on No, when cancelled or on a database error (nothing is written
// then). One transaction.
bool recomputeRunningBalances(Database& db, qint64 receivablesCollective, qint64 payablesCollective,
                              UserQuestions& ui, ErrorList& errors, Progress& progress);

} // namespace kx
