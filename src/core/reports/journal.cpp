/*
 * Builds and runs the journal lists of the open year from a filter. journalQuery assembles the
 * SELECT, the WHERE clause (with a VAT-account fallback) and the ORDER BY, binding every user
 * value. readJournalHead then probes which statement gives rows and looks up the account, and
 * streamJournal, readJournal or readJournalNumbers read the rows in that statement's order and set
 * the totals. Running debit, credit and balance come from journalAmount applied row by row through
 * JournalRunningTotals; without a known account the totals are SUMs over the same clause. The
 * print job reruns the list's statement, and helpers search paged rows and mark a posting's text
 * with a leading "*".
 */
#include "journal.h"

#include "accounts/accountrecord.h"
#include "accounts/creditnature.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "posting/postingtable.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

struct OrderEntry {
    JournalOrder order;
    const char* name;
    const char* column;
};

// The list entries in their order, each with the one column it may put into
// ORDER BY.
constexpr OrderEntry kOrders[] = {
    {JournalOrder::DocumentNumber, "nach Belegnummer", "BuchungsnummerSort"},
    {JournalOrder::Date, "nach Datum", "Datum"},
    {JournalOrder::Credit, "nach Habenkonto", "Haben"},
    {JournalOrder::Debit, "nach Sollkonto", "Soll"},
    {JournalOrder::Text, "nach Buchungstext", "Buchungstext"},
    {JournalOrder::Gross, "nach Bruttobetrag", "Brutto"},
    {JournalOrder::Net, "nach Nettobetrag", "Netto"},
    {JournalOrder::Tax, "nach MwStbetrag", "UStBetrag"},
};

// Lets every function here accept a null error pointer.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The columns of a posting row, qualified for the statements that join KONTEN.
QString postingColumnsOfB()
{
    QStringList out;
    // A column list "Soll,Haben" becomes "b.Soll, b.Haben"; the trim drops spaces around each
    // name.
    for (const QString& c : postingtable::kColumns.split(QLatin1Char(',')))
        out.append(QStringLiteral("b.") + c.trimmed());
    return out.join(QStringLiteral(", "));
}

// The period: dates may carry a time, so the last day counts to its end.
SqlFragment periodClause(const DateRange& range)
{
    // The range is half-open on the day after the last: 2009-03-01..2009-03-31 binds "2009-03-01"
    // and "2009-04-01", so a posting at 18:00 on 31 March still counts.
    return {QStringLiteral("b.Datum >= ? AND b.Datum < ?"),
            {range.first.toString(Qt::ISODate), range.last.addDays(1).toString(Qt::ISODate)}};
}

SqlFragment joined(const SqlFragment& a, const QString& glue, const SqlFragment& b)
{
    // Binds are appended in the same order as the SQL text, which keeps each placeholder matched
    // to its value.
    return {a.sql + glue + b.sql, a.binds + b.binds};
}

SqlFragment whereOf(const SqlFragment& clause)
{
    // An empty clause yields no " WHERE " at all, so the statement lists every posting.
    if (clause.isEmpty())
        return {};
    return {QStringLiteral(" WHERE ") + clause.sql, clause.binds};
}

// " FROM BUCHUNG b ..." of a list's statement, with or without its order.
QString statementFromTable(const QString& statement, bool withOrder = true)
{
    // Relies on the statement journalQuery built, which contains " FROM BUCHUNG b".
    const qsizetype from = statement.indexOf(QStringLiteral(" FROM BUCHUNG b"));
    if (withOrder)
        return statement.mid(from);
    // Dropping ORDER BY keeps the binds valid, since the order part never has a placeholder; only
    // the WHERE part carries binds.
    return statement.mid(from, statement.lastIndexOf(QStringLiteral(" ORDER BY ")) - from);
}

QString amountValue(Amount a)
{
    return reportDecimalText(a.round(2));
}

} // namespace

QStringList journalOrderNames()
{
    QStringList out;
    for (const OrderEntry& e : kOrders)
        out.append(QString::fromUtf8(e.name));
    return out;
}

JournalOrder journalOrderOf(int index)
{
    // Negative or too-large indexes, including -1 for "no choice", give Date.
    if (index < 0 || index >= int(std::size(kOrders)))
        return JournalOrder::Date;
    return kOrders[index].order;
}

int journalOrderIndex(JournalOrder order)
{
    for (int i = 0; i < int(std::size(kOrders)); ++i)
        if (kOrders[i].order == order)
            return i;
    return -1;
}

QString journalOrderColumn(JournalOrder order)
{
    const int i = journalOrderIndex(order);
    // An order that has no list entry, i.e. PostingNumber, sorts by "Buchungsnummer".
    return i < 0 ? QStringLiteral("Buchungsnummer") : QString::fromLatin1(kOrders[i].column);
}

std::optional<JournalOrder> journalOrderFromColumn(const QString& column)
{
    const QString c = column.trimmed();
    // "Buchungsnummer" is checked first because kOrders has no entry for it.
    if (c.compare(QLatin1String("Buchungsnummer"), Qt::CaseInsensitive) == 0)
        return JournalOrder::PostingNumber;
    for (const OrderEntry& e : kOrders)
        if (c.compare(QLatin1String(e.column), Qt::CaseInsensitive) == 0)
            return e.order;
    return std::nullopt;
}

JournalQuery journalQuery(const JournalFilter& filter)
{
    JournalQuery q;
    q.source = QStringLiteral("SELECT ") + postingColumnsOfB() + QStringLiteral(" FROM BUCHUNG b");
    // First = Date and second = Debit gives " ORDER BY b.Datum,Soll,b.BuchNr".
    q.orderBy = QStringLiteral(" ORDER BY b.") + journalOrderColumn(filter.first);
    if (filter.second)
        q.orderBy += QLatin1Char(',') + journalOrderColumn(*filter.second);
    // Equal keys keep the order in which the postings were stored.
    q.orderBy += QStringLiteral(",b.BuchNr");

    SqlFragment scope;
    // The scope's int value (0 batch, 1 dialog) is bound for Art; All adds no condition.
    if (filter.scope != JournalScope::All)
        scope = {QStringLiteral("b.Art=?"), {int(filter.scope)}};
    // The scope always comes first, so its bind precedes the clause's binds.
    const auto withScope = [&scope](const SqlFragment& clause) {
        if (scope.isEmpty())
            return clause;
        return clause.isEmpty() ? scope : joined(scope, QStringLiteral(" AND "), clause);
    };
    const std::optional<SqlFragment> period =
        filter.period ? std::optional(periodClause(*filter.period)) : std::nullopt;

    const bool accountModes = filter.mode == JournalMode::Postings || filter.mode == JournalMode::Account;
    // Requires account > 0 so that a zero collective number (none configured) never matches. When
    // both collective numbers are equal, receivables wins and the mode is Debtors.
    if (accountModes && filter.account > 0
        && (filter.account == filter.receivablesCollective || filter.account == filter.payablesCollective)) {
        // The collective account stands for all debtors (creditors): every
        // posting that touches one of them, each listed once.
        q.collective = filter.account == filter.receivablesCollective ? CollectiveMode::Debtors
                                                                     : CollectiveMode::Creditors;
        // The mode's value (4 or 5) is bound as Ebene0, so a posting counts when either its debit
        // or its credit account has that Ebene0. EXISTS lists each posting once even when both
        // sides match.
        SqlFragment clause{QStringLiteral("EXISTS (SELECT 1 FROM KONTEN k WHERE k.Ebene0=? AND "
                                          "(k.Kontonummer=b.Haben OR k.Kontonummer=b.Soll))"),
                           {int(q.collective)}};
        clause = withScope(clause);
        // The period is wrapped in parentheses; this branch returns without a fallback.
        if (period)
            clause = joined(clause, QStringLiteral(" AND ("), SqlFragment{period->sql + QLatin1Char(')'), period->binds});
        q.where = whereOf(clause);
        return q;
    }

    SqlFragment account;
    std::optional<SqlFragment> vatAccount;
    switch (filter.mode) {
    // These modes add no account condition; only scope and period filter them.
    case JournalMode::Postings:
    case JournalMode::Recapitulative:
        break;
    case JournalMode::Account:
        // An Account journal with account 0 gets no account clause and lists every posting in
        // scope and period.
        if (filter.account > 0) {
            account = {QStringLiteral("(b.Soll=? OR b.Haben=?)"), {filter.account, filter.account}};
            vatAccount = SqlFragment{QStringLiteral("(b.USTSollKonto=? OR b.USTHabenKonto=?)"),
                                     {filter.account, filter.account}};
        }
        break;
    case JournalMode::CostCentre:
        // The cost number is bound as the entered text.
        account = {QStringLiteral("(b.Kosten1=?)"), {filter.costNumber}};
        break;
    case JournalMode::CostUnit:
        account = {QStringLiteral("(b.Kosten2=?)"), {filter.costNumber}};
        break;
    }
    // When there is no account clause but a scope, account becomes the scope alone, so the
    // branches below still apply it.
    account = withScope(account);
    // A batch or dialog journal stays one even when it falls back to the
    // postings on which the account is the VAT account.
    if (vatAccount)
        vatAccount = withScope(*vatAccount);

    // The four cases: account with period, account alone, period alone, or neither, which leaves
    // where empty and selects everything. A fallback exists only in the Account mode with an
    // account.
    if (!account.isEmpty() && period) {
        q.where = whereOf(joined(account, QStringLiteral(" AND "), *period));
        if (vatAccount)
            q.fallback = whereOf(joined(*vatAccount, QStringLiteral(" AND ("),
                                        SqlFragment{period->sql + QLatin1Char(')'), period->binds}));
    } else if (!account.isEmpty()) {
        q.where = whereOf(account);
        if (vatAccount)
            q.fallback = whereOf(*vatAccount);
    } else if (period) {
        q.where = whereOf(*period);
    }
    return q;
}

JournalAmount journalAmount(const PostingValues& p, const JournalAccount& a)
{
    const bool collective = a.collective != CollectiveMode::None;
    JournalAmount out;
    // The checks are taken in order, so a posting with the account on both sides counts only as
    // debit, and the VAT account role counts only when the account is on neither side. Brutto 119,
    // Netto 100, USTBetrag 19 with a debit VAT account gives debit 100; without one, debit 119.
    if (p.soll == a.number || (collective && p.soll > 9999)) {
        out.side = JournalSide::Debit;
        out.amount = p.ustSollKonto >= 1 ? p.netto : p.brutto;
    } else if (p.haben == a.number || (collective && p.haben > 9999)) {
        out.side = JournalSide::Credit;
        out.amount = p.ustHabenKonto >= 1 ? p.netto : p.brutto;
    } else if (p.ustSollKonto == a.number) {
        out.side = JournalSide::Debit;
        out.amount = p.ustBetrag;
    } else if (p.ustHabenKonto == a.number) {
        out.side = JournalSide::Credit;
        out.amount = p.ustBetrag;
    }
    // Rounded to cents here, so the running totals sum rounded amounts.
    out.amount = out.amount.round(2);
    return out;
}

void JournalRunningTotals::add(const PostingValues& posting)
{
    const JournalAmount a = journalAmount(posting, account_);
    // A posting that does not meet the account (side None) changes neither total.
    if (a.side == JournalSide::Debit)
        debit_ += a.amount;
    else if (a.side == JournalSide::Credit)
        credit_ += a.amount;
}

Amount JournalRunningTotals::balance() const
{
    // Debit 150 and credit 100 give 50 for a debit-natured account and -50 for a credit-natured
    // one.
    return account_.creditNatured ? credit_ - debit_ : debit_ - credit_;
}

PostingValues postingValuesOf(const PostingRecord& p)
{
    return {p.soll, p.haben, p.brutto, p.netto, p.ustBetrag, p.ustSollKonto, p.ustHabenKonto};
}

QString JournalList::accountText() const
{
    return account ? QString::number(account->number) + QLatin1Char(' ') + account->name : QString();
}

std::optional<JournalAccount> JournalList::journalAccount() const
{
    if (!account)
        return std::nullopt;
    return JournalAccount{account->number, account->creditNatured, collective};
}

std::optional<JournalList> readJournalHead(Database& year, const JournalFilter& filter, QString* error)
{
    const JournalQuery q = journalQuery(filter);
    JournalList list;
    list.collective = q.collective;

    // Whether a statement gives any row: one step, no order, nothing kept.
    const auto probe = [&](const SqlFragment& where) {
        // The statement is set on each probe, so after a fallback probe the list keeps the
        // fallback's statement even when it also gives no row.
        list.statement = {q.source + where.sql + q.orderBy, where.binds};
        // Only existence is tested: no ORDER BY and LIMIT 1, with the same WHERE and binds as the
        // list. An invalid result means no row.
        const QVariant first = year.scalar(QStringLiteral("SELECT 1 FROM BUCHUNG b") + where.sql
                                               + QStringLiteral(" LIMIT 1"),
                                           where.binds);
        list.anyRow = first.isValid();
        return !year.failed();
    };
    bool ok = probe(q.where);
    // The fallback runs when the main statement failed or gave nothing. usedFallback is set even
    // if the fallback is also empty.
    if ((!ok || !list.anyRow) && q.fallback) {
        // An account used only as the VAT account of postings.
        const QString firstError = year.lastError();
        ok = probe(*q.fallback);
        list.usedFallback = true;
        if (!ok && !firstError.isEmpty())
            setError(error, firstError);
    }
    if (!ok) {
        // Only fills an error not yet set, so the first statement's text is not overwritten.
        if (error && error->isEmpty())
            *error = year.lastError();
        return std::nullopt;
    }

    // The account is looked up only in the modes that take one. A read failure aborts, while an
    // unknown account just leaves list.account empty, and then no running totals are kept.
    if (filter.account > 0 && (filter.mode == JournalMode::Postings || filter.mode == JournalMode::Account)) {
        const auto name = accountName(year, filter.account);
        if (year.failed()) {
            setError(error, year.lastError());
            return std::nullopt;
        }
        if (name) {
            // Errors from the nature lookup are dropped; only the returned flag is used.
            ErrorList ignored;
            list.account = JournalAccountInfo{filter.account, *name,
                                              isCreditNaturedAccount(year, filter.account, ignored)};
        }
    }
    return list;
}

namespace {

// The totals under a list that gave rows: the running totals of its
// account, else the sums straight from the table over the list's clause.
bool setTotals(Database& year, JournalList& list, const std::optional<JournalRunningTotals>& running, QString* error)
{
    JournalTotals totals;
    if (running) {
        totals.withAccount = true;
        totals.debit = running->debit();
        totals.credit = running->credit();
        totals.balance = running->balance();
    } else {
        // Same clause and binds as the list, without its ORDER BY. Each sum is converted to cents;
        // a NULL sum reads as 0.
        const QString sums = QStringLiteral("SELECT SUM(b.Brutto) AS Summe1,SUM(b.USTBetrag) AS Summe2")
                             + statementFromTable(list.statement.sql, false);
        bool summed = false;
        const bool sumsOk = year.forEachRow(sums, list.statement.binds, [&](const QSqlQuery& q) {
            totals.gross = Amount::fromDouble(q.value(0).toDouble()).round(2);
            totals.tax = Amount::fromDouble(q.value(1).toDouble()).round(2);
            summed = true;
        });
        // Called only for a list that gave rows, so the aggregate must hand back a row; no row is
        // treated as a read failure with the database's text.
        if (!sumsOk || !summed) {
            setError(error, year.lastError());
            return false;
        }
    }
    list.totals = totals;
    return true;
}

} // namespace

bool streamJournal(Database& year, JournalList& list, const std::function<void(const PostingRecord&)>& row,
                   Progress* progress, QString* error)
{
    // Totals are cleared first, so an empty or failed read never leaves the totals of an earlier
    // run.
    list.totals.reset();
    // A head that found no row is not read again.
    if (!list.anyRow)
        return true;
    const std::optional<JournalAccount> account = list.journalAccount();
    std::optional<JournalRunningTotals> running;
    if (account) {
        running.emplace(*account);
        if (progress)
            progress->setHeadline(QStringLiteral("Berechnung, bitte warten ..."));
    }
    qint64 count = 0;
    const bool read = year.forEachRow(list.statement.sql, list.statement.binds, [&](const QSqlQuery& q) {
        const PostingRecord posting = postingtable::fromRow(q);
        // Each row is added to the running totals before it is handed on, in the statement's
        // order, so the final totals are those of the last row.
        if (running)
            running->add(postingValuesOf(posting));
        row(posting);
        ++count;
        // The progress step is reported every 500 rows, with 0 as its second value.
        if (progress && count % 500 == 0)
            progress->setStep(count, 0);
    });
    if (!read) {
        setError(error, year.lastError());
        return false;
    }
    // Rows gone since the head was read: an empty list, without totals.
    if (count == 0) {
        list.anyRow = false;
        return true;
    }
    return setTotals(year, list, running, error);
}

std::optional<JournalList> readJournalNumbers(Database& year, const JournalFilter& filter, QVector<qint64>* numbers,
                                              QString* error)
{
    // Cleared first, so every early return leaves no stale numbers.
    numbers->clear();
    auto list = readJournalHead(year, filter, error);
    if (!list || !list->anyRow)
        return list;
    const std::optional<JournalAccount> account = list->journalAccount();
    std::optional<JournalRunningTotals> running;
    if (account)
        running.emplace(*account);
    // The number and, for the running totals, the values of each row: the
    // list's own statement with fewer columns, in the same order.
    const QString columns = running ? QStringLiteral("SELECT b.BuchNr, b.Soll, b.Haben, b.Brutto, b.Netto, b.USTBetrag, "
                                                     "b.USTSollKonto, b.USTHabenKonto")
                                    : QStringLiteral("SELECT b.BuchNr");
    // statementFromTable keeps the ORDER BY, so the numbers come in the list's order.
    const bool read = year.forEachRow(columns + statementFromTable(list->statement.sql), list->statement.binds,
                                      [&](const QSqlQuery& q) {
                                          numbers->append(q.value(0).toLongLong());
                                          if (!running)
                                              return;
                                          const auto amount = [&q](int i) { return Amount::fromDouble(q.value(i).toDouble()); };
                                          running->add({q.value(1).toLongLong(), q.value(2).toLongLong(), amount(3),
                                                        amount(4), amount(5), q.value(6).toLongLong(),
                                                        q.value(7).toLongLong()});
                                      });
    if (!read) {
        // A failed read discards partial numbers so that callers never page through an incomplete
        // list.
        numbers->clear();
        setError(error, year.lastError());
        return std::nullopt;
    }
    // Recomputed from what was read, since rows may have gone since the head's probe.
    list->anyRow = !numbers->isEmpty();
    if (list->anyRow && !setTotals(year, *list, running, error)) {
        numbers->clear();
        return std::nullopt;
    }
    return list;
}

std::optional<JournalList> readJournal(Database& year, const JournalFilter& filter, Progress* progress,
                                       QString* error)
{
    auto list = readJournalHead(year, filter, error);
    if (!list)
        return std::nullopt;
    QList<PostingRecord> rows;
    // streamJournal already handles the empty head and the read errors; the rows are only
    // collected here.
    if (!streamJournal(year, *list, [&rows](const PostingRecord& p) { rows.append(p); }, progress, error))
        return std::nullopt;
    list->rows = std::move(rows);
    list->anyRow = !list->rows.isEmpty();
    if (!list->anyRow)
        list->totals.reset();
    return list;
}

QString journalProject(const JournalFilter& filter)
{
    if (filter.mode == JournalMode::CostCentre || filter.mode == JournalMode::CostUnit)
        return QStringLiteral("KOST_JOUR.LST");
    // The account is tested whatever the mode, so a Postings journal with an account also gets
    // KO_JOUR.LST.
    return filter.account > 0 ? QStringLiteral("KO_JOUR.LST") : QStringLiteral("BU_JOUR.LST");
}

std::optional<PrintJob> buildJournalPrintJob(const ReportContext& context, const JournalFilter& filter,
                                             const JournalList& list, QString* error)
{
    const bool costs = filter.mode == JournalMode::CostCentre || filter.mode == JournalMode::CostUnit;
    // The cost number is checked first, so it is refused even when the list is empty.
    if (costs && readWholeNumber(filter.costNumber) == 0) {
        setError(error, kChooseCostCentre);
        return std::nullopt;
    }
    // Empty: no row read and none known to exist (a head read without its rows).
    if (!list.anyRow && list.rows.isEmpty()) {
        // An empty error text marks "nothing to print" as opposed to a read failure.
        setError(error, QString());
        return std::nullopt;
    }
    ReportContext c = context;
    c.costCentre = costs ? filter.costNumber.trimmed() : QString();
    ListJobRequest request;
    request.kind = printkind::Posting;
    request.projectFile = journalProject(filter);
    // The print job runs the list's own statement, the fallback's included, so the printed records
    // match the listed ones.
    request.dataset = ReportDataset{context.yearDirectory, list.statement.sql, list.statement.binds};
    if (const auto account = list.journalAccount()) {
        // Each run of the records starts from a copy of these totals, so a
        // second run (preview, then print) counts from zero again.
        request.perRecord = [running = JournalRunningTotals(*account)](const QSqlRecord& row,
                                                                       NameList& names) mutable {
            const auto amount = [&row](const char* field) {
                return Amount::fromDouble(row.value(QLatin1String(field)).toDouble());
            };
            const auto number = [&row](const char* field) { return row.value(QLatin1String(field)).toLongLong(); };
            // Each record is read by field name in the same order as PostingValues, and after it
            // is added the running figures are published for that record.
            running.add({number("Soll"), number("Haben"), amount("Brutto"), amount("Netto"), amount("USTBetrag"),
                         number("USTSollKonto"), number("USTHabenKonto")});
            names.set(QStringLiteral("Soll"), amountValue(running.debit()));
            names.set(QStringLiteral("Haben"), amountValue(running.credit()));
            names.set(QStringLiteral("Saldo"), amountValue(running.balance()));
        };
    }
    return buildListJob(c, request, error);
}

QStringList journalSearchColumns()
{
    // The order and the texts match kOrders' names, and the positions are the columns
    // journalSearchText takes.
    return {QStringLiteral("Belegnummer"), QStringLiteral("Datum"),     QStringLiteral("Habenkonto"),
            QStringLiteral("Sollkonto"),   QStringLiteral("Buchungstext"), QStringLiteral("Bruttobetrag"),
            QStringLiteral("Nettobetrag"), QStringLiteral("MwStbetrag")};
}

QString journalSearchText(const PostingRecord& p, int column)
{
    // Column 2 is Habenkonto and column 3 Sollkonto, matching the list above; an unknown column
    // gives an empty text.
    switch (column) {
    case 0:
        return p.buchungsnummer;
    case 1:
        return shortDateText(p.datum);
    case 2:
        return QString::number(p.haben);
    case 3:
        return QString::number(p.soll);
    case 4:
        return p.buchungstext;
    case 5:
        return amountText(2, p.brutto.toDouble());
    case 6:
        return amountText(2, p.netto.toDouble());
    case 7:
        return amountText(2, p.ustBetrag.toDouble());
    default:
        return {};
    }
}

int findInJournal(Database& year, PostingPages& rows, int column, const QString& term, int start, bool fromFirst,
                  QString* error)
{
    // The term and each text are upper-cased, so the match ignores case.
    const QString wanted = term.toUpper();
    // Starting at start + 1 skips the current hit, so repeated calls step to the next one; start
    // -1 also begins at row 0.
    for (int i = fromFirst ? 0 : start + 1; i < rows.size(); ++i) {
        QString readError;
        const PostingRecord* p = rows.at(year, i, &readError);
        // A page that cannot be read ends the search with -1, the same result as no match, and
        // error tells them apart.
        if (!readError.isEmpty()) {
            setError(error, readError);
            return -1;
        }
        // A null record is skipped without ending the search.
        if (p && journalSearchText(*p, column).toUpper().contains(wanted))
            return i;
    }
    return -1;
}

QString markedText(const QString& text, bool mark)
{
    // "Miete" marked gives "*Miete"; "*Miete" unmarked gives "Miete"; "**X" unmarked gives "*X",
    // since only one asterisk is removed.
    const bool marked = text.startsWith(QLatin1Char('*'));
    if (mark)
        return marked ? text : QLatin1Char('*') + text;
    return marked ? text.mid(1) : text;
}

std::optional<QString> markPosting(Database& year, qint64 buchNr, bool mark, QString* error)
{
    Transaction t(year);
    if (!t.isActive()) {
        setError(error, year.lastError());
        return std::nullopt;
    }
    // The text is read inside the transaction, so the change is based on the stored text and not
    // on a copy the window holds.
    const QVariant stored =
        year.scalar(QStringLiteral("SELECT Buchungstext FROM BUCHUNG WHERE BuchNr=?"), {buchNr});
    if (year.failed()) {
        setError(error, year.lastError());
        return std::nullopt;
    }
    // An invalid value with no failure means the row no longer exists.
    if (!stored.isValid()) {
        setError(error, QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(buchNr));
        return std::nullopt;
    }
    const QString text = markedText(stored.toString(), mark);
    // An unchanged text is not written, yet the transaction is still committed and the text is
    // returned.
    if (text != stored.toString()) {
        if (!year.exec(QStringLiteral("UPDATE BUCHUNG SET Buchungstext=? WHERE BuchNr=?"), {text, buchNr})) {
            setError(error, year.lastError());
            return std::nullopt;
        }
    }
    if (!t.commit()) {
        setError(error, year.lastError());
        return std::nullopt;
    }
    return text;
}

} // namespace kx
