/*
 * Each function opens its own Database on the year directory for one call, runs the function of
 * the same name on it, and lets the connection close when it goes out of scope. Statement, BWA and
 * account-statement runs open with ExistingOnly. The two chart readers open ReadOnly. The
 * account-statement run may repeat itself on a second, read-only connection.
 */
#include "yearruns.h"

#include "common/errorlist.h"
#include "store/database.h"

namespace kx {

namespace {

// error may be null. The result is the connection's open state, and on failure the database's text
// is copied.
bool opened(const Database& year, QString* error)
{
    if (!year.isOpen() && error)
        *error = year.lastError();
    return year.isOpen();
}

} // namespace

bool prepareStatementOfYear(const QString& yearDir, const StatementBalances& request, StatementData& out,
                            ErrorList& errors, Progress& progress, QString* error)
{
    Database year(yearDir, Database::Mode::ExistingOnly);
    // The && stops early, so prepareStatement never runs on a connection that failed to open.
    return opened(year, error) && prepareStatement(year, request, out, errors, progress, error);
}

std::optional<BwaResult> computeBwaOfYear(const QString& yearDir, const BwaRequest& request, ErrorList& errors,
                                          Progress& progress, QString* error)
{
    Database year(yearDir, Database::Mode::ExistingOnly);
    if (!opened(year, error))
        return std::nullopt;
    return computeBwa(year, request, errors, progress, error);
}

std::optional<AccountMonths> readAccountMonthsOfYear(const QString& yearDir, qint64 account,
                                                     qint64 receivablesCollective, qint64 payablesCollective,
                                                     QString* error)
{
    Database year(yearDir, Database::Mode::ReadOnly);
    if (!opened(year, error))
        return std::nullopt;
    return readAccountMonths(year, account, receivablesCollective, payablesCollective, error);
}

std::optional<ProfitAndLossFigures> readProfitAndLossOfYear(const QString& yearDir, const DateRange& fiscalYear,
                                                            qint64 receivablesCollective, qint64 payablesCollective,
                                                            ErrorList& errors, QString* error)
{
    Database year(yearDir, Database::Mode::ReadOnly);
    if (!opened(year, error))
        return std::nullopt;
    return readProfitAndLoss(year, fiscalYear, receivablesCollective, payablesCollective, errors, error);
}

std::optional<StatementsResult> prepareAccountStatementsOfYear(const QString& yearDir, StatementRequest request,
                                                               ErrorList& errors, Progress& progress, QString* error)
{
    QString problem;
    // The inner block closes the first connection before any second one is opened on the same
    // directory.
    std::optional<StatementsResult> result;
    {
        // A run that keeps nothing reads only, so a read-only year opens too.
        Database year(yearDir, request.storeOpeningBalances ? Database::Mode::ExistingOnly : Database::Mode::ReadOnly);
        if (opened(year, &problem))
            result = prepareAccountStatements(year, request, errors, progress, &problem);
    }
    // The run is repeated only when the first attempt failed with a text (a cancel leaves problem
    // empty) and opening balances were to be stored. The repeat stores none.
    if (!result && !problem.isEmpty() && request.storeOpeningBalances) {
        request.storeOpeningBalances = false;
        Database readOnly(yearDir, Database::Mode::ReadOnly);
        // The errors and problem text of the first attempt are dropped, so the caller sees only
        // those of the repeat.
        errors.clear();
        problem.clear();
        if (opened(readOnly, &problem))
            result = prepareAccountStatements(readOnly, request, errors, progress, &problem);
    }
    // *error gets the text of the last attempt made.
    if (!result && error)
        *error = problem;
    return result;
}

} // namespace kx
