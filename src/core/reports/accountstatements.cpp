/*
 * Builds the account statements print in two passes over the same row query.
 * prepareAccountStatements first derives each listed account's opening balance from the postings
 * before the period, and can write those balances to KONTEN. It then lists the accounts of the
 * range and sums their period lines in one unordered pass over statementRowsQuery. The lines
 * themselves are not kept: AccountStatementReader reads the query again, ordered by account,
 * through its own read-only connection and hands out lines account by account, with appendLines
 * turning each (account, posting) row into one or two lines. StatementRecords passes those lines
 * to the report engine as named texts, and buildAccountStatementJob wraps a shared copy of the
 * result in a print job whose records are opened anew on each request.
 */
#include "accountstatements.h"

#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "posting/balances.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "common/sqlfragment.h"
#include "store/database.h"
#include "store/rowcursor.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

namespace kx {

namespace {

// Amounts are read as doubles and rounded to cents before any sum or comparison.
Amount round2(double v)
{
    return Amount::fromDouble(v).round(2);
}

// An account number typed as text; nothing for anything else.
std::optional<qint64> accountNumberOf(const QString& text)
{
    // Surrounding blanks are dropped; an empty text, a fraction or letters give nothing: " 1200 "
    // gives 1200, "12a" gives none.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// What a statement line reads of a posting.
struct PostingRow {
    // An account number of 0 means no account; the query turns NULL into 0.
    qint64 soll = 0, haben = 0, ustSoll = 0, ustHaben = 0;
    QDate date;
    QString document, text;
    Amount netto, ust;
};

// The lines of one posting on account n.
void appendLines(const PostingRow& p, qint64 n, bool vatSeparate, QList<StatementLine>& out)
{
    StatementLine line;
    line.date = p.date;
    line.document = p.document;
    line.text = p.text;
    // n is the debit or the credit account; when it is both, the debit side wins.
    if (n == p.soll || n == p.haben) {
        const bool debit = n == p.soll;
        const qint64 ownTax = debit ? p.ustSoll : p.ustHaben;
        // The amount is gross when n is itself the VAT account of its own side, or when VAT is not
        // shown separately and that side has no VAT account. Otherwise it is net.
        const Amount amount = (n == ownTax || (!vatSeparate && ownTax == 0)) ? p.netto + p.ust : p.netto;
        line.counterAccount = debit ? p.haben : p.soll;
        (debit ? line.debit : line.credit) = amount.round(2);
        line.debitSide = debit;
        out.append(line);
        // The VAT booked on the other side, as a line of its own.
        const qint64 otherTax = debit ? p.ustHaben : p.ustSoll;
        if (vatSeparate && otherTax != 0) {
            StatementLine vat = line;
            vat.debit = vat.credit = Amount();
            vat.counterAccount = otherTax;
            vat.automatic = true;
            (debit ? vat.debit : vat.credit) = p.ust.round(2);
            out.append(vat);
        }
        return;
    }
    // Here n is only a VAT account, and the line carries just the VAT. For the debit VAT account
    // it is a debit against the credit account; otherwise it is a credit against the debit
    // account.
    line.automatic = true;
    if (n == p.ustSoll) {
        line.counterAccount = p.haben;
        line.debit = p.ust.round(2);
        line.debitSide = true;
    } else {
        line.counterAccount = p.soll;
        line.credit = p.ust.round(2);
    }
    out.append(line);
}


const QString kOpeningHeadline = QStringLiteral("Kontosalden neu berechnet (Dialog)...");

} // namespace

StatementRange statementRangeOf(StatementSelection selection)
{
    // The limits are texts, like a typed range; any other selection gives an empty range.
    switch (selection) {
    case StatementSelection::GeneralLedger: return {QStringLiteral("0"), QStringLiteral("9999")};
    case StatementSelection::Debtors: return {QStringLiteral("10000"), QStringLiteral("69999")};
    case StatementSelection::Creditors: return {QStringLiteral("70000"), QStringLiteral("99999")};
    default: return {};
    }
}

QString statementOrderColumn(StatementOrder order)
{
    switch (order) {
    case StatementOrder::Date: return QStringLiteral("Datum");
    case StatementOrder::CreditAccount: return QStringLiteral("Haben");
    case StatementOrder::DebitAccount: return QStringLiteral("Soll");
    case StatementOrder::Text: return QStringLiteral("Buchungstext");
    // Any other order falls back to BuchungsnummerSort.
    default: return QStringLiteral("BuchungsnummerSort");
    }
}

namespace {

// The statement query's columns: the account the row belongs to, the account
// its line is built for (a debtor's on the collective account), the posting,
// then what orders the rows.
enum StatementColumn {
    // Must match the column order of the SELECT built in statementRowsQuery. After colUst come
    // part, ordered and BuchNr, which are used only for sorting.
    colAccount = 0, colLineAccount, colSoll, colHaben, colUstSoll, colUstHaben, colDatum, colDocument, colText,
    colNetto, colUst
};

PostingRow postingRowOf(const QSqlQuery& q)
{
    PostingRow p;
    p.soll = q.value(colSoll).toLongLong();
    p.haben = q.value(colHaben).toLongLong();
    p.ustSoll = q.value(colUstSoll).toLongLong();
    p.ustHaben = q.value(colUstHaben).toLongLong();
    // Only the first ten characters are parsed as an ISO date; text that does not parse gives an
    // invalid date.
    p.date = QDate::fromString(q.value(colDatum).toString().left(10), Qt::ISODate);
    p.document = q.value(colDocument).toString();
    p.text = q.value(colText).toString();
    p.netto = round2(q.value(colNetto).toDouble());
    p.ust = round2(q.value(colUst).toDouble());
    return p;
}

bool inPeriod(const EvaluationPeriod& period, const QDate& date)
{
    const QDate start = period.range.first;
    const QDate end = period.range.last;
    // A whole-year period accepts every date. Otherwise the date must not lie before the start
    // and, when an end is set, not after it.
    return period.wholeYear() || !(date < start || (end.isValid() && date > end));
}

// Every (account, posting) pair of the statements as one row: a posting
// comes once to each selected account it names (debit, credit, either VAT
// account; 0 is no account), and once more to a selected collective account
// when its debit (else its credit) account is a debtor (creditor). ordered:
// by account, the collective's debtor rows after its own, then the chosen
// column and BuchNr; inPeriodOnly leaves out rows dated outside the period
// (the caller still checks each date as QDate reads it).
// withTexts: document number and text as well (the totals need neither).
SqlFragment statementRowsQuery(const StatementsResult& s, bool ordered, bool inPeriodOnly, bool withTexts)
{
    const StatementRequest& r = s.request;
    const QString orderColumn = statementOrderColumn(r.order);
    QVariantList binds;
    QString common;
    QVariantList commonBinds;
    // The Dialog scope binds Art = 1, the other limited scope Art = 0, and All adds no condition.
    if (r.scope != StatementScope::All) {
        common += QStringLiteral(" AND Art = ?");
        commonBinds << (r.scope == StatementScope::Dialog ? 1 : 0);
    }
    // The dates compare as ISO text on the first ten characters of Datum, where string order
    // equals date order.
    if (inPeriodOnly && !r.period.wholeYear()) {
        if (r.period.range.first.isValid()) {
            common += QStringLiteral(" AND substr(Datum, 1, 10) >= ?");
            commonBinds << r.period.range.first.toString(Qt::ISODate);
        }
        if (r.period.range.last.isValid()) {
            common += QStringLiteral(" AND substr(Datum, 1, 10) <= ?");
            commonBinds << r.period.range.last.toString(Qt::ISODate);
        }
    }
    // %1 is filled per part, 0 for own rows and 1 for a collective's, so ORDER BY part puts a
    // collective's debtor or creditor rows after its own.
    const QString columns = QStringLiteral(", IFNULL(Soll, 0), IFNULL(Haben, 0), IFNULL(USTSollKonto, 0), "
                                           "IFNULL(USTHabenKonto, 0), Datum, ")
                            + (withTexts ? QStringLiteral("Buchungsnummer, Buchungstext") : QStringLiteral("NULL, NULL"))
                            + QStringLiteral(", Netto, USTBetrag, %1 AS part, ")
                            + (ordered ? orderColumn : QStringLiteral("NULL"))
                            + QStringLiteral(" AS ordered, BuchNr FROM BUCHUNG WHERE ");
    // With a numeric range only accounts inside it take rows, and from and to are bound again for
    // each own part.
    const QString selected = s.from ? QStringLiteral("(SELECT Kontonummer FROM KONTEN WHERE Kontonummer BETWEEN ? AND ?)")
                                    : QStringLiteral("(SELECT Kontonummer FROM KONTEN)");
    QStringList parts;
    // Each own part keeps a row only when the column names an account not named by an earlier
    // column. A posting whose Soll equals its Haben, or whose VAT account equals either, therefore
    // comes once to that account.
    const auto own = [&](const QString& column, const QStringList& before) {
        QString where = QStringLiteral("IFNULL(%1, 0) <> 0").arg(column);
        if (!before.isEmpty()) {
            QStringList others;
            for (const QString& b : before)
                others << QStringLiteral("IFNULL(%1, 0)").arg(b);
            where += QStringLiteral(" AND IFNULL(%1, 0) NOT IN (%2)").arg(column, others.join(QStringLiteral(", ")));
        }
        where += QStringLiteral(" AND %1 IN ").arg(column) + selected;
        // Both leading columns are the column itself: the row belongs to that account, and its
        // lines are built for it.
        parts << QStringLiteral("SELECT %1, %1").arg(column) + columns.arg(0) + where + common;
        // The bind order follows the placeholders: first the two range limits inside selected,
        // then those of common.
        if (s.from)
            binds << *s.from << *s.to;
        binds << commonBinds;
    };
    own(QStringLiteral("Soll"), {});
    own(QStringLiteral("Haben"), {QStringLiteral("Soll")});
    own(QStringLiteral("USTSollKonto"), {QStringLiteral("Soll"), QStringLiteral("Haben")});
    own(QStringLiteral("USTHabenKonto"), {QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("USTSollKonto")});
    // These parts are not limited to the range. A collective is nonzero here only when it was
    // itself listed.
    for (const auto& [collective, kind] : {std::pair{s.receivables, 4}, std::pair{s.payables, 5}}) {
        if (collective == 0)
            continue;
        const QString ofKind = QStringLiteral("(SELECT Kontonummer FROM KONTEN WHERE Ebene0 = %1)").arg(kind);
        // The row belongs to the bound collective number. Its lines are built for the debtor or
        // creditor account: Soll when Soll is of that kind, else Haben.
        parts << QStringLiteral("SELECT ?, CASE WHEN Soll IN %1 THEN IFNULL(Soll, 0) ELSE IFNULL(Haben, 0) END").arg(ofKind)
                     + columns.arg(1) + QStringLiteral("(Soll IN %1 OR Haben IN %1)").arg(ofKind) + common;
        binds << collective << commonBinds;
    }
    QString sql = parts.join(QStringLiteral(" UNION ALL "));
    // The first column, the owning account, leads the order; the reader relies on it to serve
    // every account from one pass.
    if (ordered)
        sql += QStringLiteral(" ORDER BY 1, part, ordered, BuchNr");
    return {sql, binds};
}

} // namespace

std::optional<StatementsResult> prepareAccountStatements(Database& year, const StatementRequest& request,
                                                         ErrorList& errors, Progress& progress, QString* error)
{
    // A cancel leaves an empty error text; a database failure leaves its message.
    const auto fail = [&](const QString& text) -> std::optional<StatementsResult> {
        if (error)
            *error = text;
        return std::nullopt;
    };

    // Opening balances: every posting before the period start, whatever the
    // scope, with the running balances' rule (collective accounts included).
    progress.setHeadline(kOpeningHeadline);
    BalanceBook book(request.receivablesCollective, request.payablesCollective);
    if (!book.load(year, BalanceFields::running()))
        return fail(year.lastError());
    // With a whole-year period or no valid start no posting is applied below, so the openings are
    // what the cleared book holds.
    book.clear();
    const QDate start = request.period.range.first;
    if (!request.period.wholeYear() && start.isValid()) {
        // The count only scales the progress display.
        const qint64 total = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Datum < ?"),
                                         {start.toString(Qt::ISODate)})
                                 .toLongLong();
        qint64 done = 0;
        bool cancelled = false;
        const bool read = year.forEachRow(
            QStringLiteral("SELECT ") + kPostingColumns + QStringLiteral(" FROM BUCHUNG WHERE Datum < ? ORDER BY BuchNr"),
            {start.toString(Qt::ISODate)}, [&](const QSqlQuery& q) {
                // Progress and cancel are checked every 2000 postings; returning false stops
                // forEachRow.
                if (++done % 2000 == 0) {
                    progress.setStep(done, total);
                    if (progress.cancelled()) {
                        cancelled = true;
                        return false;
                    }
                }
                book.apply(postingValuesOf(q), BalanceBook::Direction::Forward, false, false, errors);
                return true;
            });
        if (!read)
            return fail(year.lastError());
        if (cancelled)
            return fail(QString());
    }
    if (request.storeOpeningBalances) {
        Transaction write(year);
        // All opening balances are reset first, so accounts missing from the book or with a zero
        // balance end at 0. The others are written rounded to cents, within one transaction.
        if (!write.isActive() || !year.exec(QStringLiteral("UPDATE KONTEN SET Anfangsbestand = 0")))
            return fail(year.lastError());
        for (auto it = book.accounts().cbegin(); it != book.accounts().cend(); ++it) {
            const Amount v = it->values[size_t(BalanceBook::Slot::Balance)];
            if (v != Amount() &&
                !year.exec(QStringLiteral("UPDATE KONTEN SET Anfangsbestand = ? WHERE Kontonummer = ?"),
                           {v.round(2).toDouble(), it.key()}))
                return fail(year.lastError());
        }
        if (!write.commit())
            return fail(year.lastError());
    }

    // The accounts of the range, in number order.
    StatementsResult result;
    result.request = request;
    QString accountSql = QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN");
    QVariantList accountBinds;
    if (request.range) {
        result.from = accountNumberOf(request.range->from);
        result.to = accountNumberOf(request.range->to);
        // A limit that is not a whole number refuses the range. The result then comes back with no
        // accounts and rangeRefused set, not as a failure.
        if (!result.from || !result.to) {
            result.from.reset();
            result.to.reset();
            result.rangeRefused = true;
            return result;
        }
        accountSql += QStringLiteral(" WHERE Kontonummer BETWEEN ? AND ?");
        accountBinds << *result.from << *result.to;
    }
    accountSql += QStringLiteral(" ORDER BY Kontonummer");
    QList<AccountStatement> accounts;
    QHash<qint64, qsizetype> indexOf;
    // The accounts are in number order, which the reader's ordered query follows; indexOf maps a
    // number to its place in the list.
    if (!year.forEachRow(accountSql, accountBinds, [&](const QSqlQuery& q) {
            AccountStatement s;
            s.number = q.value(0).toLongLong();
            s.name = q.value(1).toString();
            // An account the book does not know keeps a zero opening and the default nature.
            if (const BalanceBook::Account* a = book.account(s.number)) {
                s.creditNatured = a->creditNatured;
                s.opening = a->values[size_t(BalanceBook::Slot::Balance)].round(2);
            }
            indexOf.insert(s.number, accounts.size());
            accounts.append(s);
        }))
        return fail(year.lastError());
    // A collective outside the listed accounts becomes 0 and adds no part to the row query.
    result.receivables = indexOf.contains(request.receivablesCollective) ? request.receivablesCollective : 0;
    result.payables = indexOf.contains(request.payablesCollective) ? request.payablesCollective : 0;

    // The totals: every row of the statements once, unordered, summing the
    // lines of the period per account. Only the sums are kept; the lines are
    // read again, in their order, as they are written.
    const SqlFragment rows = statementRowsQuery(result, false, false, false);
    // Rows can outnumber the postings, because one posting comes to several accounts, so the
    // progress step is capped at the total.
    const qint64 total = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).toLongLong();
    qint64 read = 0;
    bool cancelled = false;
    QList<StatementLine> lines;
    if (!year.forEachRow(rows.sql, rows.binds, [&](const QSqlQuery& q) {
            if (++read % 2000 == 0) {
                progress.setStep(std::min(read, total), total);
                if (progress.cancelled()) {
                    cancelled = true;
                    return false;
                }
            }
            const auto at = indexOf.constFind(q.value(colAccount).toLongLong());
            if (at == indexOf.cend())
                return true;
            AccountStatement& s = accounts[*at];
            // hasPostings is set before the period check, so a row dated outside the period still
            // counts.
            s.hasPostings = true;
            const PostingRow p = postingRowOf(q);
            if (!inPeriod(request.period, p.date))
                return true;
            lines.clear();
            // The lines are built the same way the reader builds them later, so the totals match
            // the printed lines.
            appendLines(p, q.value(colLineAccount).toLongLong(), request.vatSeparate, lines);
            for (const StatementLine& l : std::as_const(lines)) {
                s.debitTotal += l.debit;
                s.creditTotal += l.credit;
            }
            return true;
        }))
        return fail(year.lastError());
    if (cancelled)
        return fail(QString());

    for (AccountStatement& s : accounts) {
        // Unless zeroAccounts is set, an account is left out only when its opening is zero and no
        // row at all names it.
        if (!request.zeroAccounts && s.opening == Amount() && !s.hasPostings)
            continue;
        // Example: an opening of 500 with debits of 100 and credits of 300 ends at 700 for a
        // credit-natured account and at 300 otherwise.
        s.newBalance = s.creditNatured ? s.opening - s.debitTotal + s.creditTotal
                                       : s.opening + s.debitTotal - s.creditTotal;
        result.accounts.append(std::move(s));
    }
    return result;
}

// The reader's own read-only connection and its cursor over the ordered query. A held row has been
// fetched but belongs to a later account, and waits until that account asks.
struct AccountStatementReader::Rows {
    Database year;
    std::unique_ptr<RowCursor> cursor;
    bool held = false; // the cursor stands on a row not yet taken
    bool ended = false;
    explicit Rows(const QString& directory) : year(directory, Database::Mode::ReadOnly) {}
    ~Rows()
    {
        // The cursor is finished before the connection it reads from is destroyed.
        if (cursor)
            cursor->finish();
    }
};

AccountStatementReader::AccountStatementReader(const QString& yearDirectory, const StatementsResult& statements)
    : statements_(statements), yearDirectory_(yearDirectory)
{
}

AccountStatementReader::~AccountStatementReader() = default;

bool AccountStatementReader::nextAccount()
{
    // nextAccount stays false past the last account or after an error. Each call drops the lines
    // left over from the previous account; that account's remaining rows are skipped later by
    // owner.
    if (!error_.isEmpty() || account_ >= statements_.accounts.size())
        return false;
    pending_.clear();
    return ++account_ < statements_.accounts.size();
}

const AccountStatement& AccountStatementReader::account() const
{
    // Valid only after nextAccount has returned true.
    return statements_.accounts[account_];
}

const StatementLine& AccountStatementReader::line() const
{
    return line_;
}

const QString& AccountStatementReader::error() const
{
    return error_;
}

bool AccountStatementReader::nextLine()
{
    // A current account from nextAccount is required; before the first call, or past the end, no
    // lines are given.
    if (!error_.isEmpty() || account_ < 0 || account_ >= statements_.accounts.size())
        return false;
    const qint64 number = statements_.accounts[account_].number;
    // A row may give no line, for example when its date falls outside the period, so rows are read
    // until one gives lines or the account's rows end.
    while (pending_.isEmpty()) {
        if (!rows_) {
            // Opened with the first line asked for, so a job opened twice
            // (counting run, then print) reads twice.
            rows_ = std::make_unique<Rows>(yearDirectory_);
            if (!rows_->year.isOpen()) {
                error_ = rows_->year.lastError();
                return false;
            }
            const SqlFragment rows = statementRowsQuery(statements_, true, true, true);
            rows_->cursor = std::make_unique<RowCursor>(rows_->year, rows.sql, rows.binds);
            if (rows_->cursor->failed()) {
                error_ = rows_->cursor->error();
                return false;
            }
        }
        // Once the cursor has run out, every later account gets no lines.
        if (rows_->ended)
            return false;
        if (!rows_->held) {
            if (!rows_->cursor->next()) {
                rows_->ended = true;
                if (rows_->cursor->failed())
                    error_ = rows_->cursor->error();
                return false;
            }
            rows_->held = true;
        }
        const QSqlQuery& q = rows_->cursor->row();
        const qint64 owner = q.value(colAccount).toLongLong();
        // Example: accounts 1200 and 1400 are listed and the rows belong to 1000, 1200 and 1400.
        // For 1200, the 1000 row is skipped, the 1200 row gives lines, and the 1400 row is held
        // while false is returned. After nextAccount, the held row serves 1400.
        if (owner > number)
            return false; // a later account's row: kept for it
        rows_->held = false;
        if (owner < number)
            continue; // an account not shown
        const PostingRow p = postingRowOf(q);
        if (inPeriod(statements_.request.period, p.date))
            appendLines(p, q.value(colLineAccount).toLongLong(), statements_.request.vatSeparate, pending_);
    }
    // appendLines can give two lines for one row; the second waits in pending_ for the next call.
    line_ = pending_.takeFirst();
    return true;
}

namespace {

// The records of the statements: one per line, an account without lines as
// one record that prints its header and footer only. The lines come from
// the reader as they print.
class StatementRecords : public ReportRecords {
public:
    // statements_ is declared before reader_, so the shared copy exists when the reader is built
    // from it and lives as long as these records.
    StatementRecords(const QString& yearDirectory, std::shared_ptr<const StatementsResult> statements)
        : statements_(std::move(statements)), reader_(yearDirectory, *statements_)
    {
    }

    bool next() override
    {
        // Each pass either returns a record or closes an account and moves on to the next one.
        for (;;) {
            if (!inAccount_) {
                if (!reader_.nextAccount())
                    return false;
                inAccount_ = true;
                linesOfAccount_ = 0;
                accountNames(reader_.account());
            }
            if (reader_.nextLine()) {
                ++linesOfAccount_;
                fill(&reader_.line());
                detail_ = true;
                return true;
            }
            // A reader error ends the records, and error() then reports it.
            if (!reader_.error().isEmpty())
                return false;
            inAccount_ = false;
            // An account without lines still gives one record, with empty line names and detail
            // false, so its header and footer print.
            if (linesOfAccount_ == 0) {
                fill(nullptr);
                detail_ = false;
                return true;
            }
        }
    }
    const NameList& names() const override { return names_; }
    QString error() const override { return reader_.error(); }
    bool detail() const override { return detail_; }

private:
    // The account's names once per account; each line adds its own.
    void accountNames(const AccountStatement& s)
    {
        accountNames_ = NameList();
        accountNames_.set(QStringLiteral("AUSZUG.KONTONUMMER"), QString::number(s.number));
        accountNames_.set(QStringLiteral("AUSZUG.KONTOBEZEICHNUNG"), s.name);
        accountNames_.set(QStringLiteral("AUSZUG.SALDO_ALT"), reportDecimalText(s.opening));
        accountNames_.set(QStringLiteral("AUSZUG.SOLL_SUMME"), reportDecimalText(s.debitTotal));
        accountNames_.set(QStringLiteral("AUSZUG.HABEN_SUMME"), reportDecimalText(s.creditTotal));
        accountNames_.set(QStringLiteral("AUSZUG.SALDO_NEU"), reportDecimalText(s.newBalance));
        // The column heads only over an account that has postings.
        const QStringList heads = {QStringLiteral("Datum"), QStringLiteral("Belegnummer"), QStringLiteral("Buchungstext"),
                                   QStringLiteral("Gegenkonto"), QStringLiteral("Auto"), QStringLiteral("Soll:"),
                                   QStringLiteral("Haben:")};
        const QStringList headNames = {QStringLiteral("DATUM"), QStringLiteral("BELEGNUMMER"), QStringLiteral("BUCHUNGSTEXT"),
                                       QStringLiteral("GEGENKONTO"), QStringLiteral("AUTO"), QStringLiteral("SOLL"),
                                       QStringLiteral("HABEN")};
        // hasPostings also counts rows outside the period, so an account whose postings all lie
        // outside the period gets column heads but no lines.
        for (int i = 0; i < heads.size(); ++i)
            accountNames_.set(QStringLiteral("AUSZUG.KOPF_") + headNames[i], s.hasPostings ? heads[i] : QString());
    }

    // line: none for the record of an account without lines.
    void fill(const StatementLine* line)
    {
        // Each record starts from the account's names. set replaces the line names in place, so
        // every record keeps the same order of names.
        names_ = accountNames_;
        const StatementLine l = line ? *line : StatementLine();
        names_.set(QStringLiteral("AUSZUG.DATUM"), l.date.isValid() ? l.date.toString(Qt::ISODate) : QString());
        names_.set(QStringLiteral("AUSZUG.BELEGNUMMER"), l.document);
        names_.set(QStringLiteral("AUSZUG.BUCHUNGSTEXT"), l.text);
        names_.set(QStringLiteral("AUSZUG.GEGENKONTO"), l.counterAccount ? QString::number(l.counterAccount) : QString());
        names_.set(QStringLiteral("AUSZUG.AUTO"), l.automatic ? QStringLiteral("X") : QString());
        // Only one of SOLL and HABEN is filled for a line, chosen by debitSide; the record without
        // a line leaves both empty.
        names_.set(QStringLiteral("AUSZUG.SOLL"), line && l.debitSide ? reportDecimalText(l.debit) : QString());
        names_.set(QStringLiteral("AUSZUG.HABEN"), line && !l.debitSide ? reportDecimalText(l.credit) : QString());
    }

    std::shared_ptr<const StatementsResult> statements_;
    AccountStatementReader reader_;
    bool inAccount_ = false;
    qint64 linesOfAccount_ = 0;
    bool detail_ = false;
    NameList accountNames_;
    NameList names_;
};

} // namespace

std::optional<PrintJob> buildAccountStatementJob(const ReportContext& context, const StatementsResult& statements,
                                                 const QString& periodText, bool newPage, QString* error)
{
    // Without the company names no job is built.
    auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    company->set(QStringLiteral("ZEITRAUM"), periodText);
    PrintJob job;
    job.projectFile = kStatementProject;
    job.type = ProjectType::List;
    job.kind = printkind::Posting;
    job.variables = *company;
    job.groupStartsPage = newPage;
    // The job outlives this call: it keeps its own copy of the accounts
    // (their totals, not their lines).
    const auto kept = std::make_shared<const StatementsResult>(statements);
    // The shared copy and the directory are captured by value. Each call builds new records with a
    // new reader and connection, so every opening of the job reads from the start.
    job.openRecords = [kept, directory = context.yearDirectory]() -> std::unique_ptr<ReportRecords> {
        return std::make_unique<StatementRecords>(directory, kept);
    };
    return job;
}

} // namespace kx
