/*
 * Holds what one command run shares: the parsed command line, output, questions, settings, company
 * state and the data session built over them. The constructor wires the session to Context's own
 * sign-on. signOn checks the password against the start configuration before any command but init.
 * Commands then read each option through option, call rejectUnusedOptions, and start the data root
 * with start or openCurrentYear. Every failure passes through fail, which prints a German message
 * on stderr and returns the exit code, so handlers can write return c.fail(...).
 */
#include "context.h"

#include "commandhelp.h"

#include "books/passwordupgrade.h"
#include "store/fileops.h"
#include "store/paths.h"
#include "books/startconfig.h"
#include "access/auditorrole.h"

#include <QDir>
#include <QTextStream>

namespace kx::cli {

// The members are built in their declared order, so state_, ui_ and settings_ exist before
// session_ receives references to them. The sign-on callback captures this; session_ is a member
// and cannot outlive the Context it calls back into.
Context::Context(const CommandLine& line, const Clock& clock)
    : line_(line), out_(line.global.json), ui_(line.global.answers), clock_(clock),
      session_(std::make_unique<DataSession>(state_, ui_, settings_))
{
    // The sign-on may rewrite FIBU5.CFG before the session starts.
    restrictNewFilesToOwnerAndGroup();
    session_->setSignOn([this] { return signOnAtOpening(); });
}

// --password comes before the environment variable. A variable that is set but empty still counts
// as given and yields an empty entry.
std::optional<QString> Context::password() const
{
    if (line_.global.password)
        return line_.global.password;
    if (qEnvironmentVariableIsSet("KONTORIX_PASSWORD"))
        return qEnvironmentVariable("KONTORIX_PASSWORD");
    return std::nullopt;
}

// Returns empty on success. Asking is skipped when the stored passwords already grant access.
// Otherwise a missing entry, or one neither role accepts, gives the message. Weak hashes are
// renewed only after an entered password matched. The read-only switch follows the last role even
// when no password was asked, and an auditor is then limited to auditorMayRun.
QString Context::signOnProblem(CompanyState& state)
{
    const SignOnPasswords passwords = readSignOnPasswords(state);
    if (!signOn_.grantedWithoutAsking(passwords)) {
        const auto entry = password();
        if (!entry)
            return QStringLiteral("Der Passwortschutz ist eingeschaltet: Geben Sie das Passwort mit --password oder "
                                  "in der Umgebungsvariablen KONTORIX_PASSWORD an.");
        if (!signOn_.signOnEitherRole(*entry, passwords))
            return kWrongPasswordText;
        signOn_.renewWeakHashes(state);
    }
    // The auditor's session writes nothing, whatever the command.
    const bool auditor = signOn_.lastRole() == SignOnRole::Auditor;
    session_->setReadOnly(auditor);
    if (auditor && !auditorMayRun(line_.words))
        return auditorRefusal(line_.words);
    return {};
}

// Checks against a separate probe state read straight from the start configuration, so state_ is
// not touched before a command starts. init skips the check entirely, and so does a root without
// Passwortschutz.
int Context::signOn()
{
    if (line_.words.value(0) == QLatin1String("init"))
        return Success;
    CompanyState probe;
    probe.Programmverzeichnis = QDir::cleanPath(resolveDataRoot(line_.global.dataDir));
    readStartConfigFile(probe.Programmverzeichnis, probe);
    if (!probe.Passwortschutz)
        return Success;
    // Converts stored passwords to the current form before signOnProblem compares the entry
    // against them.
    upgradeStartConfigPasswords(probe.Programmverzeichnis);
    const QString problem = signOnProblem(probe);
    return problem.isEmpty() ? Success : fail(Refused, problem);
}

// Keeps the reason, so opened can report the real cause of SignOnFailed instead of the general
// wrong-password text.
bool Context::signOnAtOpening()
{
    signOnProblem_ = signOnProblem(state_);
    return signOnProblem_.isEmpty();
}

int Context::fail(int code, const QString& message)
{
    QTextStream err(stderr);
    err << "MELDUNG: " << message << Qt::endl;
    // A usage error says where the help of this command is.
    if (code == Usage)
        err << usageHint(line_.words) << Qt::endl;
    return code;
}

namespace {

// The commands that only read, and so run on a read-only data root.
bool onlyReads(const QStringList& words, const QSet<QString>& flags)
{
    const QString command = words.value(0);
    const QString sub = words.value(1);
    if (command == QLatin1String("state") || command == QLatin1String("accounts") || command == QLatin1String("sql")
        || command == QLatin1String("postings") || command == QLatin1String("statements"))
        return true;
    if (command == QLatin1String("balances"))
        return !flags.contains(QStringLiteral("recompute"));
    if (command == QLatin1String("check"))
        return false; // even the quick check converts what it finds outdated
    return (command == QLatin1String("company") && sub == QLatin1String("list"))
           || (command == QLatin1String("account") && sub == QLatin1String("show"))
           || (command == QLatin1String("vatkey") && (sub == QLatin1String("list") || sub == QLatin1String("rate")))
           || (command == QLatin1String("costcentre") && sub == QLatin1String("list"))
           || (command == QLatin1String("year") && sub == QLatin1String("list"))
           || (command == QLatin1String("posting") && sub == QLatin1String("show"))
           || (command == QLatin1String("op") && sub == QLatin1String("list"))
           || (command == QLatin1String("template") && sub == QLatin1String("list"))
           || (command == QLatin1String("range") && sub == QLatin1String("list"));
}

} // namespace

// createRoot lets init start on a directory that is not a data root yet. The read-only check comes
// after the session starts, because the session reports whether the root can be written.
int Context::start(bool createRoot)
{
    const QString root = resolveDataRoot(line_.global.dataDir);
    if (!createRoot && !isDataRoot(root))
        return fail(DataError, QStringLiteral("In ") + QDir::toNativeSeparators(root)
                                   + QStringLiteral(" gibt es kein Datenverzeichnis. Legen Sie es mit "
                                                    "\"kontorix-cli --data ")
                                   + QDir::toNativeSeparators(root) + QStringLiteral(" init\" an."));
    if (!session_->start(root, resolveShareDir()))
        return fail(DataError, session_->problem());
    if (session_->dataRootReadOnly() && !onlyReads(line_.words, line_.flags))
        return fail(DataError, QStringLiteral("Das Datenverzeichnis ") + QDir::toNativeSeparators(root)
                                   + QStringLiteral(" ist schreibgeschützt: Es kann nur gelesen werden."));
    return Success;
}

int Context::openCurrentYear()
{
    if (const int rc = start(); rc != Success)
        return rc;
    // A false result with no problem text means no company is open yet; with one, the session has
    // already printed the cause.
    if (!session_->readStartConfiguration()) {
        if (!session_->problem().isEmpty())
            return DataError; // the session has said which file failed
        return fail(Refused, QStringLiteral("Es ist kein Mandant geöffnet. Öffnen Sie einen Mandanten mit "
                                            "\"kontorix-cli company open NUMMER\"."));
    }
    return opened(session_->openCompanyYear(state_.Jahrverzeichnis));
}

int Context::opened(const OpenedYear& result)
{
    // Any status other than the three named ones ends as DataError.
    switch (result.status) {
    case OpenedYear::Status::Opened:
        return Success;
    case OpenedYear::Status::SignOnFailed:
        return fail(Refused, signOnProblem_.isEmpty() ? kWrongPasswordText : signOnProblem_);
    case OpenedYear::Status::Refused:
        return fail(Refused, result.problem);
    default:
        return fail(DataError, result.problem);
    }
}

// Only output options with a value are checked, and the first problem stops the check. --png is a
// single file for chart and a directory for any other command; --dir is checked only for elster.
int Context::checkOutputTargets()
{
    const QString command = line_.words.value(0);
    for (const auto& [name, value] : line_.options) {
        if (value.isEmpty())
            continue; // the command names the missing value itself
        QString problem;
        if (name == QLatin1String("pdf") || name == QLatin1String("html") || name == QLatin1String("xml")
            || name == QLatin1String("csv") || (name == QLatin1String("png") && command == QLatin1String("chart")))
            problem = outputFileProblem(value);
        else if (name == QLatin1String("png") || (name == QLatin1String("dir") && command == QLatin1String("elster")))
            problem = outputDirectoryProblem(value);
        if (!problem.isEmpty())
            return fail(DataError, problem);
    }
    return Success;
}

// If an option is repeated, the last value wins. Every match is marked used, so a later
// rejectUnusedOptions accepts it. An option given with an empty value yields an empty string
// rather than no value.
std::optional<QString> Context::option(const QString& name)
{
    std::optional<QString> value;
    for (const auto& [n, v] : line_.options)
        if (n == name) {
            value = v;
            used_.insert(n);
        }
    return value;
}

// used_ builds up across all option calls so far, so this must come after the command has read
// every option it takes; the first unread option is the one reported.
int Context::rejectUnusedOptions()
{
    for (const auto& [n, v] : line_.options)
        if (!used_.contains(n))
            return fail(Usage, QStringLiteral("Unbekannte Option: --") + n);
    return Success;
}

} // namespace kx::cli
