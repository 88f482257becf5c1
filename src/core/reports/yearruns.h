#pragma once
#include "accountstatements.h"
#include "bwa.h"
#include "chartseries.h"
#include "statementrun.h"

#include <QString>
#include <optional>

namespace kx {

class ErrorList;
class Progress;

// The evaluations a window starts, each on a connection of its own to the
// year directory, opened for the one run and closed after it: the window
// holds no connection between runs, and a command may call the same.
// Each behaves as the function of the same name on a connection; a year
// that cannot be opened gives the database's text in *error.

bool prepareStatementOfYear(const QString& yearDir, const StatementBalances& request, StatementData& out,
                            ErrorList& errors, Progress& progress, QString* error);

std::optional<BwaResult> computeBwaOfYear(const QString& yearDir, const BwaRequest& request, ErrorList& errors,
                                          Progress& progress, QString* error);

// Read-only: the charts never write.
std::optional<AccountMonths> readAccountMonthsOfYear(const QString& yearDir, qint64 account,
                                                     qint64 receivablesCollective, qint64 payablesCollective,
                                                     QString* error);
std::optional<ProfitAndLossFigures> readProfitAndLossOfYear(const QString& yearDir, const DateRange& fiscalYear,
                                                            qint64 receivablesCollective, qint64 payablesCollective,
                                                            ErrorList& errors, QString* error);

// The statements; when the opening balances are to be kept but the year
// cannot be written (read-only files, an auditor's session), the run is
// repeated on a read-only connection without keeping them, so such a year
// still gets its statements. A cancelled run is not repeated.
std::optional<StatementsResult> prepareAccountStatementsOfYear(const QString& yearDir, StatementRequest request,
                                                               ErrorList& errors, Progress& progress, QString* error);

} // namespace kx
