#pragma once
#include "evaluationperiod.h"

#include "common/amount.h"
#include "common/dates.h"
#include "posting/balances.h"
#include "reportdata/printjob.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kx {

class Database;
class ErrorList;
class Progress;
struct CompanyState;

// The business analysis ("BWA"): every account feeds at most one line
// through its field BWA; the analysis sums the accounts' period balances
// into those lines and totals them. Entry n (1..99) holds the period,
// entry 100 + n the same line from the first day of the fiscal year up to
// the period's last day.
struct BwaTable {
    static constexpr int size = 200;
    static constexpr int cumulativeOffset = 100;
    // Empty: the entry is not computed (lines 20..29, 41..79, ...).
    std::array<std::optional<Amount>, size> entries{};

    std::optional<Amount> entry(int n) const { return n >= 0 && n < size ? entries[size_t(n)] : std::nullopt; }
    // The line table as the reports read it: "1234.50" for a computed
    // entry, empty otherwise.
    QStringList texts() const;
};

// What the analysis reads of one account: its line, its nature and its
// period balance (B_Saldo, in the account's natural sign).
struct BwaAccount {
    int line = 0;
    bool creditNatured = false;
    Amount balance;
};

// Fills the entries offset + 1 .. offset + 93 from the accounts: the line
// values (revenue positive, costs of lines 6..19 shown positive) and the
// totals 80, 85, 87, 90, 93. Accounts of lines that are not computed are
// left out.
void fillBwaLines(BwaTable& table, const QList<BwaAccount>& accounts, int offset);

// The lines that the analysis computes (1..5, 6..19, 30..40, 80, 85, 87,
// 90, 93), in ascending order.
const QList<int>& bwaComputedLines();

struct BwaRequest {
    EvaluationPeriod period;
    DateRange fiscalYear;
    qint64 receivablesCollective = 0;
    qint64 payablesCollective = 0;
    // "Auswertung in Euro": the balances converted into the other currency.
    std::optional<PeriodConversion> convert;
    // The currency the values are in, for "Auswertung in " + currency.
    QString currencyName;
};

struct BwaResult {
    BwaTable table;
    QString period;     // "ZEITRAUM"
    QString evaluation; // "AUSWERTUNG"
};

// Computes the analysis in the year's file: the period balances of the
// postings inside the period (every selected posting counts as inside),
// then again of the postings from the fiscal year's first day to the
// period's end. For the whole fiscal year both are the same computation,
// which then runs once. The period fields of KONTEN are left holding the
// last computation. Missing accounts are listed in errors; nothing (and the
// database's text in *error, empty when cancelled) on failure.
std::optional<BwaResult> computeBwa(Database& year, const BwaRequest& request, ErrorList& errors, Progress& progress,
                                    QString* error);

// What an analysis of the open year needs besides its period: read once
// when a window opens or a command runs.
struct BwaSetup {
    DateRange fiscalYear;
    qint64 receivablesCollective = 0;
    qint64 payablesCollective = 0;
    PeriodConversion conversion; // book currency -> the other one
    QString bookCurrency;        // short names, "EUR", "DM"
    QString otherCurrency;
    QString projectFile;         // bwaProjectFile of the company's chart
};
std::optional<BwaSetup> readBwaSetup(const CompanyState& state, QString* error);
// The request for a period; convert: "Auswertung in Euro", into the other currency.
BwaRequest bwaRequest(const BwaSetup& setup, const EvaluationPeriod& period, bool convert);

// Puts the analysis into the program-wide report values: the line table,
// "ZEITRAUM", "AUSWERTUNG".
void storeBwa(ReportValues& values, const BwaResult& result);

// The print job of kind 20 over the values of context.
std::optional<PrintJob> buildBwaJob(const ReportContext& context, const QString& projectFile, QString* error);

// The BWA project of the company: "BWAVerein.lst" when its chart of
// accounts names the club chart ("Vereinskontenrahmen", any case), else
// "BWA.LST".
QString bwaProjectFile(const QString& chartOfAccounts);

} // namespace kx
