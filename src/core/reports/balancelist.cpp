/*
 * Builds the balance list from the period balance columns B_VSaldo, B_Soll, B_Haben and B_Saldo of
 * KONTEN, which computeBalanceListBalances has computePeriodBalances work out, so it runs before
 * any list is read. balanceListQuery turns the typed range, filter and order into one bound query.
 * readBalanceList and the print job's dataset both use that query, so the printed records and the
 * totals come from the same rows. Each account's carry-forward and balance go to the debit or
 * credit column by its nature, and totals are summed per part (general ledger, debtors,
 * creditors). Each collective account is also compared with the sum of its personal accounts, and
 * any difference becomes a German note.
 */
#include "balancelist.h"

#include "accounts/creditnature.h"
#include "posting/balances.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace kx {

namespace {

// A balance counts as zero within 0.009, so a rounding rest never lists an account.
const QString kWithBalance = QStringLiteral("(B_Saldo<-0.009 or B_Saldo>0.009)");
// Also lists an account that has only a carry-forward, e.g. B_VSaldo 100 with B_Saldo 0, which
// kWithBalance would drop.
const QString kWithBalanceOrCarry =
    QStringLiteral("(B_Saldo<-0.009 or B_Saldo>0.009 or B_VSaldo<-0.009 or B_VSaldo>0.009 )");

// The text is trimmed first, so " 1000 " gives 1000; "", "10a" or a number beyond qint64 makes
// toLongLong fail and gives nothing.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A NULL level is read as 9999, the value BalanceListRow gives ebene1..3 by default; a non-numeric
// text becomes 0 through toInt.
int levelOf(const QVariant& v)
{
    return v.isNull() ? 9999 : v.toInt();
}

// A value in the debit or the credit column by the account's nature: a
// debit-natured account's positive value is debit, a credit-natured one's
// credit; a negative value goes to the other column, negated.
struct SplitValue {
    bool toDebit = true;
    Amount amount; // two decimals, never negative
};

// Rounds to two decimals before taking the sign, so -0.004 becomes zero and counts as positive. A
// credit-natured value of -50.00 is not positive, so it goes to debit as 50.00.
SplitValue splitByNature(bool creditNatured, Amount value)
{
    const Amount v = value.round(2);
    const bool positive = v >= Amount();
    return {creditNatured ? !positive : positive, positive ? v : -v};
}

// The unused column gets the text "0", so both columns always carry a value.
void split(bool creditNatured, Amount value, QString& debit, QString& credit)
{
    const SplitValue s = splitByNature(creditNatured, value);
    const QString text = reportDecimalText(s.amount);
    debit = s.toDebit ? text : QStringLiteral("0");
    credit = s.toDebit ? QStringLiteral("0") : text;
}

// The nature comes from the first three levels only; ebene3 plays no part in it.
bool creditNaturedRow(const BalanceListRow& row)
{
    return isCreditNatured(row.ebene0, row.ebene1, row.ebene2);
}

// A balance in debit-minus-credit terms, whatever the account's nature.
Amount debitMinusCredit(const BalanceListRow& row, Amount value)
{
    return creditNaturedRow(row) ? -value : value;
}

// Adds one row to a part's sums. For example, a credit-natured row with vSaldo 200 and saldo -30
// adds 200 to ebHaben and 30 to saldoSoll; turnover is added rounded, whatever the nature.
void addTo(BalanceListSums& sums, const BalanceListRow& row)
{
    const bool credit = creditNaturedRow(row);
    ++sums.accounts;
    const SplitValue eb = splitByNature(credit, row.vSaldo);
    (eb.toDebit ? sums.ebSoll : sums.ebHaben) += eb.amount;
    sums.soll += row.soll.round(2);
    sums.haben += row.haben.round(2);
    const SplitValue saldo = splitByNature(credit, row.saldo);
    (saldo.toDebit ? sums.saldoSoll : sums.saldoHaben) += saldo.amount;
}

// A debit-minus-credit amount as "1.234,50 Soll" or "1.234,50 Haben".
QString sideText(Amount debitMinusCredit)
{
    // Zero is shown without a side, so a difference of nothing never reads as "Soll" or "Haben".
    if (debitMinusCredit.isZero())
        return reportGroupedText(Amount());
    return debitMinusCredit > Amount() ? reportGroupedText(debitMinusCredit) + QStringLiteral(" Soll")
                                       : reportGroupedText(-debitMinusCredit) + QStringLiteral(" Haben");
}

// What a collective account holds against the sum of its personal
// accounts: carry-forward and balance in debit-minus-credit terms, turnover.
struct LedgerFigures {
    Amount eb, soll, haben;
    bool any = false; // a personal account moved at all
};

// Compares one collective account with all its personal accounts. The
// period balances pass every movement of a personal account on to its
// collective account, so the two differ only by what was posted on the
// collective account itself.
void compareCollective(const QList<BalanceListRow>& allAccounts, qint64 collective, int personalLevel,
                       const CollectiveAccounts& collectives, const QString& partName, QStringList& notes)
{
    // Sums every personal account of the level, in debit-minus-credit terms, and picks out the
    // collective row in the same pass.
    LedgerFigures personal;
    const BalanceListRow* collectiveRow = nullptr;
    for (const BalanceListRow& row : allAccounts) {
        // The collective > 0 test keeps an account numbered 0 from being taken for a missing
        // collective account.
        if (collective > 0 && row.kontonummer == collective) {
            collectiveRow = &row;
            continue;
        }
        // Both collective accounts are skipped even when their own Ebene0 is 4 or 5, so a
        // collective account is never summed as one of its own personal accounts.
        if (row.ebene0 != personalLevel || row.kontonummer == collectives.receivables
            || row.kontonummer == collectives.payables)
            continue;
        personal.eb += debitMinusCredit(row, row.vSaldo.round(2));
        personal.soll += row.soll.round(2);
        personal.haben += row.haben.round(2);
        // Only rounded values count, so personal accounts that hold nothing but rounding rests
        // raise no note below.
        personal.any = personal.any || !row.vSaldo.round(2).isZero() || !row.soll.round(2).isZero()
                       || !row.haben.round(2).isZero();
    }
    // With no collective account set, a note appears only if some personal account moved;
    // otherwise there is nothing missing from the general ledger.
    if (collective <= 0) {
        if (personal.any)
            notes.append(QStringLiteral("Für die %1 ist kein Sammelkonto eingetragen: ihre Beträge fehlen in den "
                                        "Sachkonten.")
                             .arg(partName));
        return;
    }
    // The configured number names no row of allAccounts.
    if (!collectiveRow) {
        if (personal.any)
            notes.append(QStringLiteral("Das Sammelkonto %1 der %2 gibt es nicht: ihre Beträge fehlen in den "
                                        "Sachkonten.")
                             .arg(collective)
                             .arg(partName));
        return;
    }
    // What the collective account holds beyond its personal accounts. For example, a collective
    // carry-forward of 1000 debit against personal accounts summing to 900 debit gives eb 100,
    // printed as "100,00 Soll".
    const Amount eb = debitMinusCredit(*collectiveRow, collectiveRow->vSaldo.round(2)) - personal.eb;
    const Amount soll = collectiveRow->soll.round(2) - personal.soll;
    const Amount haben = collectiveRow->haben.round(2) - personal.haben;
    // Equal on all three figures: the collective account holds exactly its personal accounts and
    // no note is written.
    if (eb.isZero() && soll.isZero() && haben.isZero())
        return;
    notes.append(QStringLiteral("Das Sammelkonto %1 weicht von der Summe der %2 ab, weil direkt darauf gebucht "
                                "wurde: Differenz EB-Wert %3, Soll %4, Haben %5.")
                     .arg(collective)
                     .arg(partName, sideText(eb), reportGroupedText(soll), reportGroupedText(haben)));
}

void setSumNames(NameList& names, const QString& part, const BalanceListSums& sums)
{
    // Gives names such as "SALDEN.DEBITOREN_EB_SOLL" and "SALDEN.SACHKONTEN_ANZAHL".
    const QString prefix = QStringLiteral("SALDEN.") + part + QLatin1Char('_');
    names.set(prefix + QStringLiteral("ANZAHL"), QString::number(sums.accounts));
    names.set(prefix + QStringLiteral("EB_SOLL"), reportDecimalText(sums.ebSoll));
    names.set(prefix + QStringLiteral("EB_HABEN"), reportDecimalText(sums.ebHaben));
    names.set(prefix + QStringLiteral("SOLL"), reportDecimalText(sums.soll));
    names.set(prefix + QStringLiteral("HABEN"), reportDecimalText(sums.haben));
    names.set(prefix + QStringLiteral("SALDO_SOLL"), reportDecimalText(sums.saldoSoll));
    names.set(prefix + QStringLiteral("SALDO_HABEN"), reportDecimalText(sums.saldoHaben));
}

// Every account of the year, whatever its number.
BalanceListRequest everyAccount()
{
    // The bounds are qint64's own limits written out, so they pass wholeNumber and take in every
    // account number; filter stays None, so no account is left out for a zero balance.
    BalanceListRequest r;
    r.fromText = QString::number(std::numeric_limits<qint64>::min());
    r.toText = QString::number(std::numeric_limits<qint64>::max());
    return r;
}

} // namespace

const QStringList& orderNames()
{
    // The positions follow BalanceListOrder, so entry i names the order BalanceListOrder(i).
    static const QStringList names{QStringLiteral("nach Kontonummer"),   QStringLiteral("nach Kontobezeichnung"),
                                   QStringLiteral("nach Saldenvortrag"), QStringLiteral("nach Soll"),
                                   QStringLiteral("nach Haben"),         QStringLiteral("nach Kontosaldo")};
    return names;
}

QString orderColumn(BalanceListOrder order)
{
    switch (order) {
    case BalanceListOrder::Kontonummer:
        return QStringLiteral("Kontonummer");
    case BalanceListOrder::Kontobezeichnung:
        return QStringLiteral("Kontobezeichnung");
    case BalanceListOrder::Saldenvortrag:
        return QStringLiteral("B_VSaldo");
    case BalanceListOrder::Soll:
        return QStringLiteral("B_Soll");
    case BalanceListOrder::Haben:
        return QStringLiteral("B_Haben");
    case BalanceListOrder::Saldo:
        return QStringLiteral("B_Saldo");
    }
    // Reached only by a value outside the enumerators; it falls back to the account order.
    return QStringLiteral("Kontonummer");
}

std::optional<SqlFragment> balanceListQuery(const BalanceListRequest& request)
{
    const auto from = wholeNumber(request.fromText);
    const auto to = wholeNumber(request.toText);
    if (!from || !to)
        return std::nullopt;
    // The range is inclusive at both ends and bound as parameters, never pasted into the text.
    QString sql = QStringLiteral("SELECT * FROM KONTEN  WHERE (Kontonummer>=? and Kontonummer<=?) ");
    if (request.filter == BalanceListFilter::WithBalanceOrCarry)
        sql += QStringLiteral(" AND ") + kWithBalanceOrCarry;
    else if (request.filter == BalanceListFilter::WithBalance)
        sql += QStringLiteral(" AND ") + kWithBalance;
    // Ties (equal balances) keep the account order, so a list never shuffles.
    sql += QStringLiteral(" ORDER BY ") + orderColumn(request.order);
    if (request.order != BalanceListOrder::Kontonummer)
        sql += QStringLiteral(", Kontonummer");
    // The binds follow the two placeholders in order: from, then to.
    return SqlFragment{sql, {*from, *to}};
}

std::optional<QList<BalanceListRow>> readBalanceList(Database& year, const BalanceListRequest& request,
                                                     QString* error)
{
    QList<BalanceListRow> rows;
    const auto query = balanceListQuery(request);
    // A non-numeric range yields an empty list, not nothing, so a caller can tell it apart from a
    // database failure.
    if (!query)
        return rows;
    // Each row's money columns arrive as doubles and become Amounts; the levels pass through
    // levelOf.
    const bool ok = year.forEachRow(query->sql, query->binds, [&](const QSqlQuery& q) {
        const QSqlRecord r = q.record();
        BalanceListRow row;
        row.kontonummer = r.value(QStringLiteral("Kontonummer")).toLongLong();
        row.kontobezeichnung = r.value(QStringLiteral("Kontobezeichnung")).toString();
        row.vSaldo = Amount::fromDouble(r.value(QStringLiteral("B_VSaldo")).toDouble());
        row.soll = Amount::fromDouble(r.value(QStringLiteral("B_Soll")).toDouble());
        row.haben = Amount::fromDouble(r.value(QStringLiteral("B_Haben")).toDouble());
        row.saldo = Amount::fromDouble(r.value(QStringLiteral("B_Saldo")).toDouble());
        row.ebene0 = levelOf(r.value(QStringLiteral("Ebene0")));
        row.ebene1 = levelOf(r.value(QStringLiteral("Ebene1")));
        row.ebene2 = levelOf(r.value(QStringLiteral("Ebene2")));
        row.ebene3 = levelOf(r.value(QStringLiteral("Ebene3")));
        rows.append(row);
    });
    // Rows read before the failure are dropped with the list.
    if (!ok) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    return rows;
}

// The two collective accounts are passed on so that the period balances carry personal accounts'
// movements onto them.
bool computeBalanceListBalances(Database& year, const EvaluationPeriod& period, qint64 receivablesCollective,
                                qint64 payablesCollective, const PeriodConversion* convert, ErrorList& errors,
                                Progress& progress)
{
    // The whole fiscal year takes every posting of the year, also one dated
    // outside its bounds; a part of it puts what lies before into the carry-forward.
    const QDate start = period.wholeYear() ? QDate() : period.range.first;
    // Null dates set no limit; a part of the year passes its first and last day.
    const QDate end = period.wholeYear() ? QDate() : period.range.last;
    return computePeriodBalances(year, {}, start, end, receivablesCollective, payablesCollective, errors, progress,
                                 nullptr, convert);
}

AccountPrintValues accountPrintValues(qint64 kontonummer, int ebene0, bool creditNatured, Amount vSaldo,
                                      Amount saldo)
{
    AccountPrintValues v;
    // Ebene0 4 and 5 print as the personal ledgers; any other account prints as the first two
    // digits of its number padded to five, e.g. 1200 becomes "01200" and gives "01", 84000 gives
    // "84", 123456 gives "12".
    if (ebene0 == 4)
        v.klasse = QStringLiteral("Debitoren");
    else if (ebene0 == 5)
        v.klasse = QStringLiteral("Kreditoren");
    else
        v.klasse = QString::number(kontonummer).rightJustified(5, QLatin1Char('0')).left(2);
    // "1" marks a credit-natured account, "0" a debit-natured one.
    v.art = creditNatured ? QStringLiteral("1") : QStringLiteral("0");
    split(creditNatured, vSaldo, v.ebSoll, v.ebHaben);
    split(creditNatured, saldo, v.saldoSoll, v.saldoHaben);
    return v;
}

AccountPrintValues accountPrintValues(const BalanceListRow& row)
{
    return accountPrintValues(row.kontonummer, row.ebene0, creditNaturedRow(row), row.vSaldo, row.saldo);
}

// Same split as the printed KONTO values, but as amounts; the column not chosen keeps its
// default-constructed Amount.
AccountColumnAmounts accountColumnAmounts(const BalanceListRow& row)
{
    const bool creditNatured = creditNaturedRow(row);
    const SplitValue carry = splitByNature(creditNatured, row.vSaldo);
    const SplitValue balance = splitByNature(creditNatured, row.saldo);
    AccountColumnAmounts out;
    (carry.toDebit ? out.ebSoll : out.ebHaben) = carry.amount;
    (balance.toDebit ? out.saldoSoll : out.saldoHaben) = balance.amount;
    return out;
}

BalanceListPart balanceListPartOf(const BalanceListRow& row, const CollectiveAccounts& collectives)
{
    // Checked before the levels, so a collective account with Ebene0 4 or 5 still goes to the
    // general ledger.
    if (row.kontonummer == collectives.receivables || row.kontonummer == collectives.payables)
        return BalanceListPart::GeneralLedger;
    if (row.ebene0 == 4)
        return BalanceListPart::Debtors;
    if (row.ebene0 == 5)
        return BalanceListPart::Creditors;
    return BalanceListPart::GeneralLedger;
}

BalanceListTotals balanceListTotals(const QList<BalanceListRow>& listed, const QList<BalanceListRow>& allAccounts,
                                    const CollectiveAccounts& collectives)
{
    BalanceListTotals totals;
    // Only the listed rows are summed, so a range or a balance filter changes the sums.
    for (const BalanceListRow& row : listed) {
        switch (balanceListPartOf(row, collectives)) {
        case BalanceListPart::GeneralLedger:
            addTo(totals.generalLedger, row);
            break;
        case BalanceListPart::Debtors:
            addTo(totals.debtors, row);
            break;
        case BalanceListPart::Creditors:
            addTo(totals.creditors, row);
            break;
        }
    }
    // The comparisons use allAccounts, so the notes are the same whatever range or filter the list
    // has.
    compareCollective(allAccounts, collectives.receivables, 4, collectives, QStringLiteral("Debitoren"),
                      totals.notes);
    compareCollective(allAccounts, collectives.payables, 5, collectives, QStringLiteral("Kreditoren"), totals.notes);
    return totals;
}

std::optional<BalanceListTotals> readBalanceListTotals(Database& year, const QList<BalanceListRow>& listed,
                                                       const CollectiveAccounts& collectives, QString* error)
{
    // Reads every account with no balance filter, ordered by number, over the same connection as
    // the list.
    const auto all = readBalanceList(year, everyAccount(), error);
    if (!all)
        return std::nullopt;
    return balanceListTotals(listed, *all, collectives);
}

void setAccountPrintValues(NameList& names, const AccountPrintValues& v)
{
    names.set(QStringLiteral("KONTO.KLASSE"), v.klasse);
    names.set(QStringLiteral("KONTO.ART"), v.art);
    names.set(QStringLiteral("KONTO.EB_SOLL"), v.ebSoll);
    names.set(QStringLiteral("KONTO.EB_HABEN"), v.ebHaben);
    names.set(QStringLiteral("KONTO.SALDO_SOLL"), v.saldoSoll);
    names.set(QStringLiteral("KONTO.SALDO_HABEN"), v.saldoHaben);
}

std::optional<PrintJob> balanceListPrintJob(const ReportContext& context, const BalanceListRequest& request,
                                            const CollectiveAccounts& collectives, QString* error)
{
    // The query is built before any database is opened, so a non-numeric range fails with a
    // message naming both texts.
    const auto query = balanceListQuery(request);
    if (!query) {
        if (error)
            *error = QStringLiteral("Der Kontenbereich ist keine Kontonummer: von %1 bis %2")
                         .arg(request.fromText, request.toText);
        return std::nullopt;
    }
    // The totals of the same list the records print, from the same balances.
    Database year(context.yearDirectory, Database::Mode::ReadOnly);
    if (!year.isOpen()) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    // Holds the error of whichever read fails; the totals are read only once the list has been
    // read.
    QString problem;
    const auto listed = readBalanceList(year, request, &problem);
    const auto totals = listed ? readBalanceListTotals(year, *listed, collectives, &problem) : std::nullopt;
    if (!totals) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    ListJobRequest list;
    list.kind = kBalanceListPrintKind;
    list.projectFile = kBalanceListReportFile;
    // The dataset repeats the list's query and binds, so the records printed are the rows the
    // totals were summed from, as long as the balances are not recomputed in between.
    list.dataset = ReportDataset{context.yearDirectory, query->sql, query->binds};
    // Reads only the columns the print values need: number, carry-forward, balance and the three
    // levels that give the nature.
    list.perRecord = [](const QSqlRecord& r, NameList& names) {
        BalanceListRow row;
        row.kontonummer = r.value(QStringLiteral("Kontonummer")).toLongLong();
        row.vSaldo = Amount::fromDouble(r.value(QStringLiteral("B_VSaldo")).toDouble());
        row.saldo = Amount::fromDouble(r.value(QStringLiteral("B_Saldo")).toDouble());
        row.ebene0 = levelOf(r.value(QStringLiteral("Ebene0")));
        row.ebene1 = levelOf(r.value(QStringLiteral("Ebene1")));
        row.ebene2 = levelOf(r.value(QStringLiteral("Ebene2")));
        setAccountPrintValues(names, accountPrintValues(row));
    };
    // On failure buildListJob has set *error itself.
    auto job = buildListJob(context, list, error);
    if (!job)
        return std::nullopt;
    // The sums go in as variables after the job exists, one set per part.
    setSumNames(job->variables, QStringLiteral("SACHKONTEN"), totals->generalLedger);
    setSumNames(job->variables, QStringLiteral("DEBITOREN"), totals->debtors);
    setSumNames(job->variables, QStringLiteral("KREDITOREN"), totals->creditors);
    // One note per line; empty when every collective account matches its personal accounts.
    job->variables.set(QStringLiteral("SALDEN.HINWEIS"), totals->notes.join(QLatin1Char('\n')));
    return job;
}

} // namespace kx
