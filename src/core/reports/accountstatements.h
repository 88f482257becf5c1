#pragma once
#include "evaluationperiod.h"

#include "common/amount.h"
#include "reportdata/printjob.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kx {

class Database;
class ErrorList;
class Progress;

// Account statements ("Konto-Auszug"): for each account of a range the
// balance before the period, every posting of the period that touches it
// with its counter-account, the debit and credit totals and the new balance.

// "alle Konten", "Sachkonten", "Debitoren", "Kreditoren" as the main window
// opens the window (0..3), and the user's own range.
enum class StatementSelection { All = 0, GeneralLedger = 1, Debtors = 2, Creditors = 3, Own = 4 };

// The range texts ("von", "bis") a selection presets; both empty for all
// accounts and for the user's own range.
struct StatementRange {
    QString from, to;
};
StatementRange statementRangeOf(StatementSelection selection);

// "alle Buchungen", "nur Stapelbuchungen" (Art 0), "nur Dialogbuchungen" (Art 1).
enum class StatementScope { All = 0, Batch = 1, Dialog = 2 };

// "nach Belegnummer", "nach Datum", "nach Habenkonto", "nach Sollkonto",
// "nach Buchungstext": the column the lines of each account follow.
enum class StatementOrder { DocumentNumber = 0, Date = 1, CreditAccount = 2, DebitAccount = 3, Text = 4 };
QString statementOrderColumn(StatementOrder order);

struct StatementRequest {
    EvaluationPeriod period;
    // Empty: every account; else the typed "von" and "bis" texts. A text
    // that is no account number gives an empty statement.
    std::optional<StatementRange> range;
    StatementScope scope = StatementScope::All;
    // By date unless the user chose another order; postings of one day
    // stand in the order they were entered (BuchNr).
    StatementOrder order = StatementOrder::Date;
    bool zeroAccounts = false; // "auch Null-Konten ausgeben"
    bool vatSeparate = false;  // "MwSt Werte separat ausgeben"
    qint64 receivablesCollective = 0; // SammelkontoForderungen, 0: none
    qint64 payablesCollective = 0;    // SammelkontoVerbindlichkeiten, 0: none
    // Also keep the opening balances in KONTEN.Anfangsbestand (one write
    // transaction); a reader without write access leaves it.
    bool storeOpeningBalances = true;
};

struct StatementLine {
    QDate date;
    QString document; // Buchungsnummer
    QString text;     // Buchungstext
    qint64 counterAccount = 0;
    bool automatic = false; // "Auto": a VAT amount ("X")
    bool debitSide = false; // the amount stands in the debit column
    Amount debit, credit;   // the one of its side is set
};

// One account's statement without its lines: those are read one at a time
// by AccountStatementReader, so a year's statements never sit in memory.
struct AccountStatement {
    qint64 number = 0;
    QString name;
    bool creditNatured = false;
    Amount opening; // "Saldo alt:", the natural sign
    // The posting selection found something (whatever the period): the
    // column heads are printed.
    bool hasPostings = false;
    Amount debitTotal, creditTotal, newBalance; // "Soll:", "Haben:", "Saldo neu:"
};

struct StatementsResult {
    // The accounts shown, in number order, with their opening balances and
    // totals.
    QList<AccountStatement> accounts;
    // The range was no pair of account numbers: the statement is empty.
    bool rangeRefused = false;
    // What the lines are read with: the request, its range as numbers and
    // the collective accounts that are among the accounts.
    StatementRequest request;
    std::optional<qint64> from, to;
    qint64 receivables = 0, payables = 0;
};

// Prepares the statements: the opening balances (postings dated before the
// period start, with the balance rule of the running balances, collective
// accounts included; none for the whole fiscal year), then the accounts of
// the range in number order with their totals (one more read of the
// postings, keeping a sum per account). Missing accounts named by postings
// are listed in errors. Nothing on a database error or when cancelled
// (error set, empty when cancelled).
std::optional<StatementsResult> prepareAccountStatements(Database& year, const StatementRequest& request,
                                                         ErrorList& errors, Progress& progress, QString* error);

// The lines of prepared statements, account by account in number order and
// in each account in the chosen order (a collective account's own postings
// first, then its debtors' or creditors'). One ordered read of the postings
// on a read-only connection of its own to the year directory; a line is
// kept only until the next is read, so memory does not grow with the year.
class AccountStatementReader {
public:
    AccountStatementReader(const QString& yearDirectory, const StatementsResult& statements);
    ~AccountStatementReader();
    AccountStatementReader(const AccountStatementReader&) = delete;
    AccountStatementReader& operator=(const AccountStatementReader&) = delete;

    // Moves to the next account of statements.accounts; false at the end and
    // on a failure (error()).
    bool nextAccount();
    const AccountStatement& account() const;
    // Moves to the current account's next line; false after its last and on
    // a failure (error()).
    bool nextLine();
    const StatementLine& line() const;
    // Empty, or the German text of the failure that ended the reading.
    const QString& error() const;

private:
    struct Rows;
    const StatementsResult& statements_;
    QString yearDirectory_;
    std::unique_ptr<Rows> rows_;
    qsizetype account_ = -1;
    QList<StatementLine> pending_; // the lines of one posting not yet handed out
    StatementLine line_;
    QString error_;
};

inline const QString kStatementProject = QStringLiteral("KONTOAUSZ.LST");

// The print job of the statements on "KONTOAUSZ.LST": the company's names
// and "ZEITRAUM" as variables, one record per line grouped by the account
// ("AUSZUG.KONTONUMMER"); an account without lines is one record without a
// detail line. newPage: "pro Konto eine neue Seite". The records read the
// lines from context.yearDirectory as they print (AccountStatementReader).
std::optional<PrintJob> buildAccountStatementJob(const ReportContext& context, const StatementsResult& statements,
                                                 const QString& periodText, bool newPage, QString* error);

} // namespace kx
