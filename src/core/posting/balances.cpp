/*
 * Keeps per-account balance figures in memory in a BalanceBook and recomputes them from BUCHUNG,
 * either as running balances over every posting or as balances of a period. A book loads one set
 * of four KONTEN columns named by BalanceFields, is cleared, and is fed posting by posting through
 * apply. apply splits each posting into debit, credit and VAT movements and passes the movements
 * of debtors and creditors on to the collective accounts. store then writes the figures back.
 * recomputeRunningBalances does this for the running columns inside one transaction, after asking
 * the user. computePeriodBalances does it for the B_ columns, can convert them into another
 * currency, and collects unknown accounts in an ErrorList that starts with a fixed two-line
 * headline.
 */
#include "balances.h"

#include "accounts/creditnature.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace kx {

namespace {

// Rounds to the booked decimals; every movement and every stored value passes through this.
Amount round2(Amount v)
{
    return v.round(bookedDecimals);
}

// The storage boundary: KONTEN and BUCHUNG keep amounts as REAL.
Amount amountOf(const QVariant& v)
{
    return Amount::fromDouble(v.toDouble());
}

// The slot's enum value is its index in Account::values.
constexpr int slotIndex(BalanceBook::Slot s)
{
    return int(s);
}

} // namespace

namespace {
// The first two lines of every period run's ErrorList. hasPeriodFindings counts only the lines
// after them.
const QStringList kPeriodHeadline = {QStringLiteral("Saldenberechnung:"), QStringLiteral("=================")};
} // namespace

// The column order is fixed: postingValuesOf reads indexes 0 to 6 and the period loop reads the
// date at 7.
const QString kPostingColumns =
    QStringLiteral("Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum");

// Listed in the order balance, credit, debit, opening. selectAccounts and store use the same
// order, so the columns land in values positions 0 to 3.
BalanceFields BalanceFields::running()
{
    return {QStringLiteral("Saldo"), QStringLiteral("Haben"), QStringLiteral("Soll"), QStringLiteral("ASaldo")};
}

BalanceFields BalanceFields::period()
{
    return {QStringLiteral("B_Saldo"), QStringLiteral("B_Haben"), QStringLiteral("B_Soll"), QStringLiteral("B_VSaldo")};
}

BalanceBook::BalanceBook(qint64 receivablesCollective, qint64 payablesCollective)
    : receivables_(receivablesCollective), payables_(payablesCollective)
{
}

namespace {

// Column names pass through quoteName. The four value columns follow the account number and its
// three levels, at query positions 4 to 7.
QString selectAccounts(const BalanceFields& f)
{
    return QStringLiteral("SELECT Kontonummer, Ebene0, Ebene1, Ebene2, %1, %2, %3, %4 FROM KONTEN")
        .arg(quoteName(f.balance), quoteName(f.credit), quoteName(f.debit), quoteName(f.opening));
}

} // namespace

// Replaces the whole book with every row of KONTEN.
bool BalanceBook::load(Database& db, const BalanceFields& f)
{
    accounts_.clear();
    return db.forEachRow(selectAccounts(f), {}, [this](const QSqlQuery& q) { addRow(q); });
}

// Skips 0 and repeated numbers: {5, 0, 5, 7} binds 5 and 7 as IN (?,?). A list that ends up empty
// leaves the book empty and returns true without a query.
bool BalanceBook::loadAccounts(Database& db, const BalanceFields& f, const QList<qint64>& numbers)
{
    accounts_.clear();
    QStringList marks;
    QVariantList binds;
    for (qint64 k : numbers) {
        if (k == 0 || binds.contains(k))
            continue;
        marks.append(QStringLiteral("?"));
        binds.append(k);
    }
    if (binds.isEmpty())
        return true;
    return db.forEachRow(selectAccounts(f) + QStringLiteral(" WHERE Kontonummer IN (") + marks.join(QLatin1Char(','))
                             + QLatin1Char(')'),
                         binds, [this](const QSqlQuery& q) { addRow(q); });
}

// Credit nature comes from the account's three levels, and ebene0 is kept for the collective and
// opening-balance rules.
void BalanceBook::addRow(const QSqlQuery& q)
{
    Account a;
    a.ebene0 = q.value(1).toInt();
    a.creditNatured = isCreditNatured(a.ebene0, q.value(2).toInt(), q.value(3).toInt());
    for (int i = 0; i < 4; ++i)
        a.values[size_t(i)] = amountOf(q.value(4 + i));
    accounts_.insert(q.value(0).toLongLong(), a);
}

// Each value is rounded to two places before writing. Writing stops at the first failed UPDATE and
// returns false, leaving the rows before it written.
bool BalanceBook::store(Database& db, const BalanceFields& f) const
{
    const QString statement = QStringLiteral("UPDATE KONTEN SET %1 = ?, %2 = ?, %3 = ?, %4 = ? WHERE Kontonummer = ?")
                                  .arg(quoteName(f.balance), quoteName(f.credit), quoteName(f.debit), quoteName(f.opening));
    for (auto it = accounts_.constBegin(); it != accounts_.constEnd(); ++it) {
        QVariantList values;
        for (int i = 0; i < 4; ++i)
            values.append(round2(it->values[size_t(i)]).toDouble());
        values.append(it.key());
        if (!db.execDirect(statement, values))
            return false;
    }
    return true;
}

// Zeroes the figures but keeps every account with its kind and nature, so postings can be summed
// from scratch.
void BalanceBook::clear()
{
    for (Account& a : accounts_)
        a.values.fill(Amount());
}

void BalanceBook::addAccount(qint64 number, int ebene0, bool creditNatured)
{
    Account a;
    a.ebene0 = ebene0;
    a.creditNatured = creditNatured;
    accounts_.insert(number, a);
}

const BalanceBook::Account* BalanceBook::account(qint64 number) const
{
    const auto it = accounts_.constFind(number);
    return it == accounts_.constEnd() ? nullptr : &*it;
}

// An account not in the book reads as zero, and setValue ignores it.
Amount BalanceBook::value(qint64 number, Slot slot) const
{
    const Account* a = account(number);
    return a ? a->values[size_t(slotIndex(slot))] : Amount();
}

void BalanceBook::setValue(qint64 number, Slot slot, Amount v)
{
    const auto it = accounts_.find(number);
    if (it != accounts_.end())
        it->values[size_t(slotIndex(slot))] = v;
}

// The public entry point allows one pass-on to a collective account.
void BalanceBook::move(qint64 k, std::optional<Slot> turnover, Slot balance, Amount m, Side side, ErrorList& errors)
{
    moveOne(k, turnover, balance, m, side, true, errors);
}

// An unknown account adds a message and moves nothing, including nothing to a collective. Turnover
// always grows by the amount, while the balance moves by its sign: debiting 100 to a
// credit-natured account adds 100 to its debit turnover and −100 to its balance.
void BalanceBook::moveOne(qint64 k, std::optional<Slot> turnover, Slot balance, Amount m, Side side,
                          bool toCollective, ErrorList& errors)
{
    const auto it = accounts_.find(k);
    if (it == accounts_.end()) {
        errors.add(QStringLiteral("Kontonr:") + QString::number(k) + QStringLiteral(" nicht gefunden ?!?!"));
        return;
    }
    const Amount amount = round2(m);
    // A debit raises a debit-natured account and lowers a credit-natured one.
    const bool raises = (side == Side::Debit) != it->creditNatured;
    Amount& b = it->values[size_t(slotIndex(balance))];
    b += raises ? amount : -amount;
    if (turnover)
        it->values[size_t(slotIndex(*turnover))] += amount;

    // The repeated movement stops at the collective account: one that is a
    // debtor or creditor itself would otherwise pass it on to itself forever.
    if (!toCollective || k == receivables_ || k == payables_)
        return;
    // Kind 4 passes the movement to the receivables collective and kind 5 to the payables
    // collective, each only when that number is positive. The inner call has toCollective false,
    // so the amount travels just one level.
    const int kind = it->ebene0;
    if (kind == 4 && receivables_ > 0)
        moveOne(receivables_, turnover, balance, m, side, false, errors);
    else if (kind == 5 && payables_ > 0)
        moveOne(payables_, turnover, balance, m, side, false, errors);
}

// A side with a VAT account books the net amount and its VAT account the tax; a side without one
// books the gross. For example, with gross 119, net 100, tax 19 and only ustSollKonto set, the
// debit account moves 100, ustSollKonto moves 19 and the credit account moves 119.
void BalanceBook::apply(const PostingValues& p, Direction direction, bool carryForward, bool withTurnover,
                        ErrorList& errors)
{
    Amount d = round2(p.ustSollKonto ? p.netto : p.brutto);
    Amount dt = p.ustSollKonto ? round2(p.ustBetrag) : Amount();
    Amount c = round2(p.ustHabenKonto ? p.netto : p.brutto);
    Amount ct = p.ustHabenKonto ? round2(p.ustBetrag) : Amount();
    // Reverse negates all four amounts, so a Reverse apply undoes a Forward apply of the same
    // posting.
    if (direction == Direction::Reverse) {
        d = -d;
        dt = -dt;
        c = -c;
        ct = -ct;
    }
    // An unknown account gets kind −1, so it never counts as an opening-balance account (kind 3).
    const auto kindOf = [this](qint64 k) {
        const Account* a = account(k);
        return a ? a->ebene0 : -1;
    };
    // An opening-balance posting moves no turnover on the other side and
    // carries the tax together with the net amount.
    const bool creditIsOpening = kindOf(p.haben) == 3;
    const bool debitIsOpening = kindOf(p.soll) == 3;
    std::optional<Slot> debitTurnover = withTurnover ? std::optional(Slot::Debit) : std::nullopt;
    std::optional<Slot> creditTurnover = withTurnover ? std::optional(Slot::Credit) : std::nullopt;
    // Against an opening-balance credit account, the debit side takes gross 100 + 19 = 119 with no
    // turnover, and its VAT account moves 0.
    if (creditIsOpening) {
        debitTurnover.reset();
        d = round2(d + dt);
        dt = Amount();
    }
    if (debitIsOpening) {
        creditTurnover.reset();
        c = round2(c + ct);
        ct = Amount();
    }

    // Besides the balance, a side's amount goes into its Opening slot when the posting is carried
    // forward from before the period, or when its counter side is an opening-balance account.
    move(p.soll, debitTurnover, Slot::Balance, d, Side::Debit, errors);
    if (carryForward || debitIsOpening)
        move(p.haben, std::nullopt, Slot::Opening, c, Side::Credit, errors);
    move(p.haben, creditTurnover, Slot::Balance, c, Side::Credit, errors);
    if (carryForward || creditIsOpening)
        move(p.soll, std::nullopt, Slot::Opening, d, Side::Debit, errors);
    // VAT accounts follow the same rule as the two sides: balance with turnover when asked, and
    // Opening when carried forward.
    if (p.ustSollKonto) {
        move(p.ustSollKonto, withTurnover ? std::optional(Slot::Debit) : std::nullopt, Slot::Balance, dt, Side::Debit,
             errors);
        if (carryForward)
            move(p.ustSollKonto, std::nullopt, Slot::Opening, dt, Side::Debit, errors);
    }
    if (p.ustHabenKonto) {
        move(p.ustHabenKonto, withTurnover ? std::optional(Slot::Credit) : std::nullopt, Slot::Balance, ct,
             Side::Credit, errors);
        if (carryForward)
            move(p.ustHabenKonto, std::nullopt, Slot::Opening, ct, Side::Credit, errors);
    }
}

PostingValues postingValuesOf(const QSqlQuery& q)
{
    PostingValues p;
    // Columns in kPostingColumns order. A NULL VAT account reads as 0, which apply treats as no
    // VAT account.
    p.soll = q.value(0).toLongLong();
    p.haben = q.value(1).toLongLong();
    p.brutto = amountOf(q.value(2));
    p.netto = amountOf(q.value(3));
    p.ustBetrag = amountOf(q.value(4));
    p.ustSollKonto = q.value(5).toLongLong();
    p.ustHabenKonto = q.value(6).toLongLong();
    return p;
}

PostingValues postingValuesOf(const DirectRow& row)
{
    PostingValues p;
    // The same layout read from a DirectRow.
    p.soll = row.integer(0);
    p.haben = row.integer(1);
    p.brutto = Amount::fromDouble(row.real(2));
    p.netto = Amount::fromDouble(row.real(3));
    p.ustBetrag = Amount::fromDouble(row.real(4));
    p.ustSollKonto = row.integer(5);
    p.ustHabenKonto = row.integer(6);
    return p;
}

namespace {

// The number a run's progress counts up to: the last row number, read from
// the end of the table at once, where a COUNT(*) would be a pass over all
// postings before the one that matters.
qint64 progressTotal(Database& db)
{
    // An empty table gives NULL, and so 0. In a period run, where only some rows are read, the
    // count still ends at this total because the last step is set to it.
    return db.scalar(QStringLiteral("SELECT MAX(rowid) FROM BUCHUNG")).toLongLong();
}

} // namespace

bool recomputeRunningBalances(Database& db, qint64 receivablesCollective, qint64 payablesCollective,
                              UserQuestions& ui, ErrorList& errors, Progress& progress)
{
    Question q;
    q.kind = Question::Kind::Information;
    q.caption = QStringLiteral("Information");
    q.text = kRecomputeQuestion;
    q.buttons = {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
    q.cancelButton = 1;
    // Any answer but the first button leaves the balances untouched and returns false.
    if (ui.ask(q) != 0)
        return false;
    // Read and written under one write lock: a posting stored by another
    // workstation meanwhile would otherwise be missing from the result.
    Transaction t(db);
    // Without the write lock, nothing is read or changed.
    if (!t.isActive())
        return false;
    const BalanceFields fields = BalanceFields::running();
    BalanceBook book(receivablesCollective, payablesCollective);
    if (!book.load(db, fields))
        return false;
    // Zeroes the loaded sums so each account is rebuilt from the postings alone.
    book.clear();
    progress.setHeadline(QStringLiteral("Kontosalden werden neu berechnet..."));
    const qint64 total = progressTotal(db);
    qint64 done = 0;
    bool cancelled = false;
    // Rows are read in rowid order. Progress and cancelling are checked every 2000 rows only: with
    // 4500 rows, steps are shown at 2000 and 4000, then the final one.
    const bool read = db.forEachRowDirect(QStringLiteral("SELECT ") + kPostingColumns + QStringLiteral(" FROM BUCHUNG ORDER BY rowid"),
                                    {}, [&](const DirectRow& row) {
                                        if (++done % 2000 == 0) {
                                            progress.setStep(done, total);
                                            if (progress.cancelled()) {
                                                cancelled = true;
                                                return false;
                                            }
                                        }
                                        // Running balances: no carry-forward, with turnover.
                                        book.apply(postingValuesOf(row), BalanceBook::Direction::Forward, false, true, errors);
                                        return true;
                                    });
    // On a read error or a cancel, store is never reached, so nothing is written.
    if (!read || cancelled)
        return false;
    progress.setStep(total, total);
    return book.store(db, fields) && t.commit();
}

namespace {

// Skips accounts whose four figures are all zero. It converts opening, debit and credit, each
// rounded, and rebuilds the balance from them instead of converting it, so the balance always
// equals its parts. Opening 10, debit 3 and credit 5 give 12 for a credit-natured account and 8
// for a debit-natured one.
void convertPeriod(BalanceBook& book, const PeriodConversion& c, Progress& progress)
{
    progress.setHeadline(QStringLiteral("die Berechnung wird abgeschlossen ..."));
    using Slot = BalanceBook::Slot;
    const auto convert = [&](Amount v) {
        return convertCurrency(c.currencies, c.euro, c.from, c.to, v).amount.round(bookedDecimals);
    };
    for (auto it = book.accounts().constBegin(); it != book.accounts().constEnd(); ++it) {
        const auto& v = it->values;
        if (std::all_of(v.begin(), v.end(), [](Amount a) { return a.isZero(); }))
            continue;
        const Amount opening = convert(v[size_t(Slot::Opening)]);
        const Amount debit = convert(v[size_t(Slot::Debit)]);
        const Amount credit = convert(v[size_t(Slot::Credit)]);
        book.setValue(it.key(), Slot::Opening, opening);
        book.setValue(it.key(), Slot::Debit, debit);
        book.setValue(it.key(), Slot::Credit, credit);
        book.setValue(it.key(), Slot::Balance,
                      (it->creditNatured ? opening - debit + credit : debit + opening - credit).round(bookedDecimals));
    }
}

} // namespace

// Resets errors to the headline first. The caller's PostingSelection restricts which postings
// count, and either date may be invalid to leave that end open.
bool computePeriodBalances(Database& db, const PostingSelection& postings, const QDate& start, const QDate& end,
                           qint64 receivablesCollective, qint64 payablesCollective, ErrorList& errors,
                           Progress& progress, BalanceBook* result, const PeriodConversion* convert)
{
    errors.clear();
    for (const QString& line : kPeriodHeadline)
        errors.add(line);
    const BalanceFields fields = BalanceFields::period();
    progress.setHeadline(QStringLiteral("die Berechnung wird vorbereitet ..."));
    BalanceBook book(receivablesCollective, payablesCollective);
    if (!book.load(db, fields))
        return false;
    book.clear();

    progress.setHeadline(QStringLiteral("Kontosalden werden berechnet ..."));
    // An invalid start leaves firstText empty, so no posting is carried forward and every read
    // posting counts in the period.
    const QString first = start.isValid() ? start.toString(Qt::ISODate) : QString();
    const QString last = end.isValid() ? end.toString(Qt::ISODate) : QString();
    const QByteArray firstText = first.toUtf8();
    const QByteArray lastText = last.toUtf8();
    // Postings after the period count for nothing, so they are not read: the
    // date index (B_Zeitraum) gives the ones up to its end. A posting without
    // a date counts as one before the period, as in the loop below.
    QStringList conditions;
    QVariantList binds = postings.binds;
    if (!postings.condition.isEmpty())
        conditions.append(QLatin1Char('(') + postings.condition + QLatin1Char(')'));
    if (!last.isEmpty()) {
        conditions.append(QStringLiteral("(Datum IS NULL OR Datum <= ?)"));
        binds.append(last);
    }
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const qint64 total = progressTotal(db);
    qint64 done = 0;
    bool cancelled = false;
    const bool read = db.forEachRowDirect(
        QStringLiteral("SELECT ") + kPostingColumns + QStringLiteral(" FROM BUCHUNG") + where, binds,
        [&](const DirectRow& q) {
            if (++done % 2000 == 0) {
                progress.setStep(done, total);
                if (progress.cancelled()) {
                    cancelled = true;
                    return false;
                }
            }
            const PostingValues p = postingValuesOf(q);
            // ISO dates compare as text.
            const QByteArray date = q.text(7);
            // Postings before the start are carried forward: into balance and Opening, without
            // turnover. Postings up to the end count with turnover. Later dates are skipped here
            // as well as by the query.
            if (!firstText.isEmpty() && date < firstText)
                book.apply(p, BalanceBook::Direction::Forward, true, false, errors);
            else if (lastText.isEmpty() || date <= lastText)
                book.apply(p, BalanceBook::Direction::Forward, false, true, errors);
            return true;
        });
    if (!read || cancelled)
        return false;
    progress.setStep(total, total);
    // Conversion runs once on the finished sums, before anything is stored.
    if (convert)
        convertPeriod(book, *convert, progress);

    Transaction t(db);
    // Only the writing is done under a transaction here, after all postings have been read.
    if (!t.isActive() || !book.store(db, fields) || !t.commit())
        return false;
    // result receives a copy of the book only when everything was stored.
    if (result)
        *result = book;
    return true;
}

bool hasPeriodFindings(const ErrorList& errors)
{
    // True when any line follows the two headline lines, such as an account that was not found.
    return errors.lines().size() > kPeriodHeadline.size();
}

} // namespace kx
