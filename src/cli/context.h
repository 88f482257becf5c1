#pragma once
#include "arguments.h"
#include "cliquestions.h"
#include "common/clock.h"
#include "books/companystate.h"
#include "books/datasession.h"
#include "store/database.h"
#include "store/settingsstore.h"
#include "access/signon.h"
#include "output.h"

#include <memory>

namespace kx::cli {

// Exit codes of kontorix-cli.
enum ExitCode { Success = 0, Refused = 1, Usage = 2, DataError = 3 };

// What every command works with: the data root, the questions, the company
// state and the data session, as the desktop program holds them. It is the
// command line's connection holder: the one command header that includes
// the store's connection (store/database.h). A command opens its
// connection (kx::Database) on the directory the session names and hands it
// to core calls; it runs no statement of its own.
class Context {
public:
    // The clock is the one source of "now" for every command (tests fix it).
    Context(const CommandLine& line, const Clock& clock);

    const CommandLine& line() const { return line_; }
    const Output& out() const { return out_; }
    CliQuestions& ui() { return ui_; }
    CompanyState& state() { return state_; }
    DataSession& session() { return *session_; }
    const Clock& clock() const { return clock_; }
    const SettingsStore& settings() const { return settings_; }
    QString programDir() const { return state_.Programmverzeichnis; }

    // Prepares the data root as the main window does; DataError when it cannot,
    // when there is none (only init, with createRoot, makes one) and when a
    // writing command meets a read-only one.
    int start(bool createRoot = false);
    // Start, then the company-year of the start configuration; Refused when none.
    int openCurrentYear();

    // With Passwortschutz on, before any command but init: the password of
    // --password or KONTORIX_PASSWORD signs on to the company of the start
    // configuration, and an auditor may run only the reading commands.
    int signOn();

    // The exit code of an opening; failures are reported.
    int opened(const OpenedYear& result);
    // A German message on stderr and the code to return.
    int fail(int code, const QString& message);

    // Where the command writes its print or export (a file; a directory of
    // page images or ELSTER data), checked before it works: DataError with
    // the German reason when the target takes nothing, so that no work is
    // done for it and nothing half-done is left.
    int checkOutputTargets();

    // The value of an option, or empty; taken marks it as used.
    std::optional<QString> option(const QString& name);
    bool flag(const QString& name) const { return line_.flags.contains(name); }
    // Usage when an option was given that the command did not take.
    int rejectUnusedOptions();

private:
    // The session's sign-on when a protected company opens.
    bool signOnAtOpening();
    std::optional<QString> password() const;
    // The problem of a sign-on that failed, or empty.
    // Renews cheap hashes after a successful entry and makes the auditor's
    // session read-only.
    QString signOnProblem(CompanyState& state);

    CommandLine line_;
    Output out_;
    CliQuestions ui_;
    SettingsStore settings_;
    CompanyState state_;
    const Clock& clock_;
    std::unique_ptr<DataSession> session_;
    QSet<QString> used_;
    SignOn signOn_;
    QString signOnProblem_;
};

int runInit(Context& c);
int runCompany(Context& c);
int runState(Context& c);
int runAccounts(Context& c);
int runAccount(Context& c);
int runCheck(Context& c);
int runSql(Context& c);
int runVatKey(Context& c);
int runCostCentre(Context& c);
int runRange(Context& c);
int runPost(Context& c);
int runPosting(Context& c);
int runPostings(Context& c);
int runReverse(Context& c);
int runBalances(Context& c);
int runPeriodBalances(Context& c);
int runTransferBatch(Context& c);
int runSplit(Context& c);
int runTemplate(Context& c);
int runOp(Context& c);
int runReport(Context& c);
int runJournal(Context& c);
int runBalanceList(Context& c);
int runBalanceSheet(Context& c);
int runProfitAndLoss(Context& c);
int runCashBasis(Context& c);
int runBwa(Context& c);
int runVatReturn(Context& c);
int runChart(Context& c);
int runStatements(Context& c);
int runZm(Context& c);
int runElster(Context& c);

} // namespace kx::cli
