/*
 * Produces the series for the month and year charts. readAccountMonths sums one account's postings
 * per calendar month in up to three disjoint queries. readProfitAndLoss replays every posting into
 * a whole-year BalanceBook and into twelve monthly copies, then splits the level-0 balances of
 * each into revenue and expense. The series builders turn these figures into titled, labelled
 * lists of values rounded to two decimals. The row callbacks and signedAmount read the BUCHUNG
 * columns by position in kColumns order, so that list and those indices must change together.
 */
#include "chartseries.h"

#include "accounts/creditnature.h"
#include "common/errorlist.h"
#include "posting/balances.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

constexpr int kDecimals = 2;

// Goes through a double, then rounds to two decimals.
Amount rounded(const QVariant& v)
{
    return Amount::fromDouble(v.toDouble()).round(kDecimals);
}

// The month index (0..11) of a stored date "YYYY-MM-DD"; -1 when unreadable.
int monthIndex(const QString& isoDate)
{
    // Reads characters 5 and 6, the month of an ISO date. A short or non-numeric text, or a month
    // outside 1..12, gives -1.
    bool ok = false;
    const int m = isoDate.mid(5, 2).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m - 1 : -1;
}

// Columns: Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum.
const QString kColumns =
    QStringLiteral("b.Soll, b.Haben, b.Brutto, b.Netto, b.USTBetrag, b.USTSollKonto, b.USTHabenKonto, b.Datum");

// The amount of a posting for account n: positive for a debit, negative for a
// credit. collective: the side above 9999 counts.
Amount signedAmount(const QSqlQuery& q, qint64 n, bool collective)
{
    // The debit and credit sides are checked before the VAT accounts. For a gross of 119.00, a net
    // of 100.00 and VAT of 19.00 with USTSollKonto set, the debit account gets 100.00 and that VAT
    // account gets 19.00.
    const qint64 soll = q.value(0).toLongLong();
    const qint64 haben = q.value(1).toLongLong();
    const bool debitTax = q.value(5).toLongLong() >= 1;
    const bool creditTax = q.value(6).toLongLong() >= 1;
    // With collective set, any account number above 9999 on a side counts as the account itself.
    if (soll == n || (collective && soll > 9999))
        return rounded(debitTax ? q.value(3) : q.value(2));
    if (haben == n || (collective && haben > 9999))
        return -rounded(creditTax ? q.value(3) : q.value(2));
    if (q.value(5).toLongLong() == n)
        return rounded(q.value(4));
    if (q.value(6).toLongLong() == n)
        return -rounded(q.value(4));
    // A row matching no rule adds zero.
    return {};
}


RevenueAndExpense profitAndLossOf(const BalanceBook& book)
{
    RevenueAndExpense out;
    for (auto it = book.accounts().constBegin(); it != book.accounts().constEnd(); ++it) {
        if (it->ebene0 != 0)
            continue;
        const Amount b = it->values[size_t(BalanceBook::Slot::Balance)].round(kDecimals);
        (it->creditNatured ? out.revenue : out.expense) += b;
    }
    return out;
}

} // namespace

const QStringList& monthAbbreviations()
{
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
        QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return names;
}

std::optional<AccountMonths> readAccountMonths(Database& year, qint64 account, qint64 receivablesCollective,
                                               qint64 payablesCollective, QString* error)
{
    AccountMonths out;
    out.number = account;
    bool creditNatured = false;
    const auto fail = [&]() -> std::optional<AccountMonths> {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    };
    if (!year.forEachRow(QStringLiteral("SELECT Kontobezeichnung, Ebene0, Ebene1, Ebene2 FROM KONTEN WHERE Kontonummer = ?"),
                         {account}, [&](const QSqlQuery& q) {
                             // An unknown account returns found = false and all-zero months rather
                             // than an error.
                             out.found = true;
                             out.name = q.value(0).toString();
                             creditNatured = isCreditNatured(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
                         }))
        return fail();
    if (!out.found)
        return out;

    // Builds one row callback per pass, capturing out, account and creditNatured by reference. A
    // credit-natured account is flipped, so a credit of 200.00 on a revenue account adds 200.00.
    const auto add = [&](bool collective) {
        return [&, collective](const QSqlQuery& q) {
            const int m = monthIndex(q.value(7).toString());
            if (m < 0)
                return;
            const Amount a = signedAmount(q, account, collective);
            out.months[size_t(m)] += creditNatured ? -a : a;
        };
    };
    // As debit or credit account, then only as VAT account: each posting once.
    // Unset VAT accounts are NULL, which a plain NOT (... = ?) would drop.
    const QString select = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM BUCHUNG b WHERE ");
    if (!year.forEachRow(select + QStringLiteral("(b.Soll = ? OR b.Haben = ?)"), {account, account}, add(false)))
        return fail();
    if (!year.forEachRow(select + QStringLiteral("(b.USTSollKonto = ? OR b.USTHabenKonto = ?) "
                                                 "AND NOT (IFNULL(b.Soll, 0) = ? OR IFNULL(b.Haben, 0) = ?)"),
                         {account, account, account, account}, add(false)))
        return fail();
    // The value is matched against KONTEN.Ebene0 of either posting side. A collective number of 0
    // never matches, so no third pass runs.
    int personalKind = 0;
    if (account == receivablesCollective && receivablesCollective != 0)
        personalKind = 4;
    else if (account == payablesCollective && payablesCollective != 0)
        personalKind = 5;
    // The third pass takes postings whose debit or credit account has that Ebene0 and that do not
    // already touch the account. It sums them with collective set, so the side above 9999 counts.
    if (personalKind != 0
        && !year.forEachRow(select + QStringLiteral("EXISTS (SELECT 1 FROM KONTEN k WHERE k.Ebene0 = ? AND "
                                                    "(k.Kontonummer = b.Haben OR k.Kontonummer = b.Soll)) "
                                                    "AND NOT (IFNULL(b.Soll, 0) = ? OR IFNULL(b.Haben, 0) = ? "
                                                    "OR IFNULL(b.USTSollKonto, 0) = ? OR IFNULL(b.USTHabenKonto, 0) = ?)"),
                            {personalKind, account, account, account, account}, add(true)))
        return fail();
    return out;
}

MonthlyAmounts runningSums(const MonthlyAmounts& months)
{
    // Monthly values of 10, -5 and 20 give 10, 5 and 25.
    MonthlyAmounts out{};
    Amount sum;
    for (size_t i = 0; i < months.size(); ++i) {
        sum += months[i];
        out[i] = sum;
    }
    return out;
}

std::optional<ProfitAndLossFigures> readProfitAndLoss(Database& year, const DateRange& fiscalYear,
                                                      qint64 receivablesCollective, qint64 payablesCollective,
                                                      ErrorList& errors, QString* error)
{
    BalanceBook whole(receivablesCollective, payablesCollective);
    // The period fields are loaded and the book is cleared before it is copied, so each of the
    // twelve month books starts in the same state as the year book.
    if (!whole.load(year, BalanceFields::period())) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    whole.clear();
    std::array<BalanceBook, 12> months{whole, whole, whole, whole, whole, whole,
                                       whole, whole, whole, whole, whole, whole};
    const QString first = fiscalYear.first.toString(Qt::ISODate);
    const QString last = fiscalYear.last.toString(Qt::ISODate);
    // Every posting counts in the year; in its month when it lies in the fiscal year.
    if (!year.forEachRow(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM BUCHUNG b"), {},
                         [&](const QSqlQuery& q) {
                             const PostingValues p = postingValuesOf(q);
                             whole.apply(p, BalanceBook::Direction::Forward, false, true, errors);
                             const QString date = q.value(7).toString();
                             const int m = monthIndex(date);
                             // Every posting goes into the year book. A month book takes it only
                             // when its month is readable and its date lies in the fiscal year,
                             // compared as ISO text. An invalid fiscal year lets every readable
                             // date count.
                             if (m >= 0 && (!fiscalYear.isValid() || (date >= first && date <= last))) {
                                 ErrorList again; // already listed by the year's pass
                                 months[size_t(m)].apply(p, BalanceBook::Direction::Forward, false, true, again);
                             }
                         })) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    ProfitAndLossFigures out;
    out.year = profitAndLossOf(whole);
    for (size_t m = 0; m < months.size(); ++m)
        out.months[m] = profitAndLossOf(months[m]);
    return out;
}

ChartSeries accountSeries(const AccountMonths& account, bool running)
{
    ChartSeries s;
    s.title = QStringLiteral("Diagramm von Konto : %1 %2").arg(account.number).arg(account.name);
    s.subtitle = running ? QStringLiteral("Jahresverlauf des Kontensaldos")
                         : QStringLiteral("Saldo eines jeden Monats einzeln");
    s.labels = monthAbbreviations();
    const MonthlyAmounts values = running ? runningSums(account.months) : account.months;
    for (const Amount& v : values)
        s.values.append(v.round(kDecimals));
    return s;
}

ChartSeries yearFiguresSeries(const RevenueAndExpense& year)
{
    ChartSeries s;
    s.title = QStringLiteral("Gewinn und Verlustrechnung Jahreszahlen");
    // The third bar is always non-negative: a result of -300.00 shows as "Verlust" 300.00.
    const Amount result = year.profit();
    s.labels = {QStringLiteral("Einnahmen"), QStringLiteral("Ausgaben"),
                result >= Amount() ? QStringLiteral("Gewinn") : QStringLiteral("Verlust")};
    s.values = {year.revenue.round(kDecimals), year.expense.round(kDecimals),
                (result >= Amount() ? result : -result).round(kDecimals)};
    return s;
}

ChartSeries monthlySeries(const ProfitAndLossFigures& figures, MonthlyFigure figure)
{
    ChartSeries s;
    switch (figure) {
    case MonthlyFigure::Profit:
        s.title = QStringLiteral("Gewinn und Verlustrechnung Monatsverlauf");
        break;
    case MonthlyFigure::Revenue:
        s.title = QStringLiteral("Einnahmen (Monatsverlauf)");
        break;
    case MonthlyFigure::Expense:
        s.title = QStringLiteral("Ausgaben (Monatsverlauf)");
        break;
    }
    s.labels = monthAbbreviations();
    // Month m of the figures pairs with label m, so index 0 is "Jan".
    for (const RevenueAndExpense& m : figures.months) {
        const Amount v = figure == MonthlyFigure::Profit    ? m.profit()
                         : figure == MonthlyFigure::Revenue ? m.revenue
                                                            : m.expense;
        s.values.append(v.round(kDecimals));
    }
    return s;
}

} // namespace kx
