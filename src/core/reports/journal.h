#pragma once
#include "common/amount.h"
#include "common/dates.h"
#include "common/sqlfragment.h"
#include "posting/balances.h"
#include "posting/postingpages.h"
#include "posting/postingrecord.h"
#include "reportdata/printjob.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kx {

class Database;
class Progress;

// The journals of the open year: every posting (Buchungsjournal), the
// postings of one account with its debit, credit and balance (Kontenjournal),
// and the postings of one cost centre or cost unit.

// Recapitulative: the recapitulative statement (reports/recapitulative.h),
// which the journal window shows with its own list.
enum class JournalMode { Postings = 0, Account = 1, CostCentre = 2, CostUnit = 3, Recapitulative = 4 };
// Which postings: every one, batch postings (Art 0) or dialog postings (Art 1).
enum class JournalScope { All = -1, Batch = 0, Dialog = 1 };

// The journal's orders. Without a choice the journal runs by date (Date);
// every order ends with the posting number (BuchNr), so postings of one day
// stand in the order they were entered.
enum class JournalOrder { PostingNumber, DocumentNumber, Date, Credit, Debit, Text, Gross, Net, Tax };
// "nach Belegnummer" ... "nach MwStbetrag": the entries of both order lists.
QStringList journalOrderNames();
// Entry index of the list (-1: no choice gives Date).
JournalOrder journalOrderOf(int index);
int journalOrderIndex(JournalOrder order); // -1 for PostingNumber
// The column the order sorts by; the only texts that reach ORDER BY.
QString journalOrderColumn(JournalOrder order);
// A column name as the command line takes it (any case); none when unknown.
std::optional<JournalOrder> journalOrderFromColumn(const QString& column);

// Debtors (4) or creditors (5) when the journal of a collective account
// lists every posting that touches an account of that kind.
enum class CollectiveMode { None = 0, Debtors = 4, Creditors = 5 };

struct JournalFilter {
    JournalMode mode = JournalMode::Postings;
    JournalScope scope = JournalScope::All;
    qint64 account = 0;     // modes 0 and 1; 0: none entered
    QString costNumber;     // modes 2 and 3: the cost centre's Nummer
    std::optional<DateRange> period; // none: the whole fiscal year
    JournalOrder first = JournalOrder::Date;
    std::optional<JournalOrder> second;
    qint64 receivablesCollective = 0; // the company's collective accounts; 0: none
    qint64 payablesCollective = 0;
};

// The pieces of the list's statement; every value typed by the user is bound.
struct JournalQuery {
    QString source;        // "SELECT ... FROM BUCHUNG b"
    SqlFragment where;     // " WHERE ..." or empty
    // Run when the list comes back empty or fails: the postings on which the
    // account is only the VAT account. Empty when it equals where.
    std::optional<SqlFragment> fallback;
    QString orderBy;       // " ORDER BY b...."
    CollectiveMode collective = CollectiveMode::None;
};
JournalQuery journalQuery(const JournalFilter& filter);

// The account a journal reports on and how its postings count.
struct JournalAccount {
    qint64 number = 0;
    bool creditNatured = false;
    CollectiveMode collective = CollectiveMode::None;
};

enum class JournalSide { None, Debit, Credit };
struct JournalAmount {
    JournalSide side = JournalSide::None;
    Amount amount; // rounded to cents
};
// What one posting counts for the account: its own side (net when the side
// carries tax, else gross), else the tax when the account is a VAT account
// of the posting. A collective account counts the side of the personal
// account (number above 9999).
JournalAmount journalAmount(const PostingValues& posting, const JournalAccount& account);

// The running debit, credit and balance of an account journal.
class JournalRunningTotals {
public:
    explicit JournalRunningTotals(JournalAccount account) : account_(account) {}
    void add(const PostingValues& posting);
    Amount debit() const { return debit_; }
    Amount credit() const { return credit_; }
    // credit - debit for a credit-natured account, else debit - credit.
    Amount balance() const;

private:
    JournalAccount account_;
    Amount debit_;
    Amount credit_;
};

PostingValues postingValuesOf(const PostingRecord& posting);

// The totals under the list: with an account its debit, credit and balance,
// without the sums of gross amounts and of VAT.
struct JournalTotals {
    bool withAccount = false;
    Amount debit, credit, balance; // "Soll:", "Haben:", "Saldo aus der Buchungsliste:"
    Amount gross, tax;             // "Gesamtbrutto:", "MwSt-Summe:"
};

struct JournalAccountInfo {
    qint64 number = 0;
    QString name;
    bool creditNatured = false;
};

struct JournalList {
    QList<PostingRecord> rows;
    // The statement that gave the rows (the fallback's when it was used).
    SqlFragment statement;
    CollectiveMode collective = CollectiveMode::None;
    // The entered account when KONTEN knows it.
    std::optional<JournalAccountInfo> account;
    // None for an empty list.
    std::optional<JournalTotals> totals;
    bool usedFallback = false;
    // The statement gives at least one row (rows may be left unread).
    bool anyRow = false;

    // "Konto" of the printed journal: number and name of a known account.
    QString accountText() const;
    // The account the running totals count for; none without a known account.
    std::optional<JournalAccount> journalAccount() const;
};

// Reads the list, the account and the totals. Nothing, with the German text
// in error, when neither statement could be read.
std::optional<JournalList> readJournal(Database& year, const JournalFilter& filter, Progress* progress,
                                       QString* error);

// The journal without its rows, for a reader that takes them one at a time:
// the statement that gives them (the fallback's when the list's own gives
// none), whether there is any row, and the account. Nothing, with the
// German text, when neither statement could be read.
std::optional<JournalList> readJournalHead(Database& year, const JournalFilter& filter, QString* error);
// Hands the rows of a journal's statement to row in their order, keeping
// none, and then sets the list's totals (none for an empty list). False,
// with the German text, when a row could not be read.
bool streamJournal(Database& year, JournalList& list, const std::function<void(const PostingRecord&)>& row,
                   Progress* progress, QString* error);

// The journal for a window that reads its records a page at a time: the
// head with its totals, and the numbers of the listed postings in their
// order in *numbers (none for an empty list). Nothing, with the German
// text, when the list could not be read.
std::optional<JournalList> readJournalNumbers(Database& year, const JournalFilter& filter, QVector<qint64>* numbers,
                                              QString* error);

// The journal's print project: KOST_JOUR.LST for cost journals, KO_JOUR.LST
// with an account, else BU_JOUR.LST.
QString journalProject(const JournalFilter& filter);
inline const QString kChooseCostCentre = QStringLiteral("Bitte eine Kostenstelle wählen!");

// The print job of a listed journal (kind 1, the listed postings as records,
// running "Soll", "Haben", "Saldo" per record). Nothing with kChooseCostCentre
// for a cost journal without a cost number, and with empty error for an
// empty list, which prints nothing.
std::optional<PrintJob> buildJournalPrintJob(const ReportContext& context, const JournalFilter& filter,
                                             const JournalList& list, QString* error);

// The eight columns of "Suchen nach:" (as the order lists).
QStringList journalSearchColumns();
// The text of a posting's column the search compares (dates dd.mm.yyyy,
// amounts as shown).
QString journalSearchText(const PostingRecord& posting, int column);
// The next row from start (excluded) whose column contains the term, any
// case; with fromFirst the search starts at the first row. Pages are read
// as the search goes. -1: none, or a page could not be read (error says).
int findInJournal(Database& year, PostingPages& rows, int column, const QString& term, int start, bool fromFirst,
                  QString* error = nullptr);

// The posting text with a leading "*" (mark) or without it (unmark); a text
// already (not) marked stays as it is.
QString markedText(const QString& text, bool mark);
// Marks or unmarks the posting in one write transaction; the text written,
// or nothing with a German error (a posting that is gone included).
std::optional<QString> markPosting(Database& year, qint64 buchNr, bool mark, QString* error);

} // namespace kx
