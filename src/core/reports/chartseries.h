#pragma once
#include "common/amount.h"
#include "common/dates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kx {

class Database;
class ErrorList;

// The figures the charts of the fiscal year draw. Twelve monthly values are
// indexed by the calendar month of the posting date (January first), so a
// fiscal year that starts in July draws its January postings of the next
// calendar year at January.
using MonthlyAmounts = std::array<Amount, 12>;

// One drawn series: the chart's title lines, the x labels and the values
// (rounded to two decimals when drawn).
struct ChartSeries {
    QString title;    // first title line
    QString subtitle; // second title line, may be empty
    QString name = QStringLiteral("Buchjahr");
    QStringList labels;
    QList<Amount> values;
};

// "Jan", "Feb", "Mär", ... "Dez".
const QStringList& monthAbbreviations();

// An account's movements month by month.
struct AccountMonths {
    qint64 number = 0;
    QString name;
    bool found = false; // false: "unbekanntes Konto", twelve zeros
    MonthlyAmounts months{};
};

// Every posting on the account (as debit or credit account, then as VAT
// account) adds its amount for the account to the month of its date: debit
// amount the net when the posting has a debit VAT account, else the gross;
// credit likewise; as VAT account the tax. The sign follows the account's
// nature (credit-natured: credit positive). The collective account of
// debtors (or creditors) also adds every posting that touches a debtor (or
// creditor), counting the side whose account number is above 9999. A posting
// counts once even when it meets the account in more than one of these ways.
// Nothing, with the database's text in *error, on a read failure.
std::optional<AccountMonths> readAccountMonths(Database& year, qint64 account, qint64 receivablesCollective,
                                               qint64 payablesCollective, QString* error);

// The running sum of the months ("&Gesamtsaldo").
MonthlyAmounts runningSums(const MonthlyAmounts& months);

// Revenue (credit-natured P&L accounts) and expense (the other P&L accounts)
// as the period balances of the accounts with Ebene0 = 0 give them.
struct RevenueAndExpense {
    Amount revenue;
    Amount expense;
    Amount profit() const { return revenue - expense; }
};

// The whole year from all postings, and each calendar month of the fiscal
// year from that month's postings, in one pass over the postings. Missing
// accounts are listed in errors.
struct ProfitAndLossFigures {
    RevenueAndExpense year;
    std::array<RevenueAndExpense, 12> months{}; // by calendar month
};
std::optional<ProfitAndLossFigures> readProfitAndLoss(Database& year, const DateRange& fiscalYear,
                                                      qint64 receivablesCollective, qint64 payablesCollective,
                                                      ErrorList& errors, QString* error);

// The series the window draws.
ChartSeries accountSeries(const AccountMonths& account, bool running);
// "Einnahmen", "Ausgaben" and "Gewinn" (revenue - expense when positive) or
// "Verlust" (expense - revenue).
ChartSeries yearFiguresSeries(const RevenueAndExpense& year);
enum class MonthlyFigure { Profit, Revenue, Expense };
ChartSeries monthlySeries(const ProfitAndLossFigures& figures, MonthlyFigure figure);

} // namespace kx
