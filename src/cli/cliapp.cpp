/*
 * Parses one command line, deals with help, version and usage faults before any sign-on, and then
 * sends the first word to its run function through a Context. flagOptions and valueOptions give
 * the parser the names that are switches and the names that take a value. Company fields from the
 * delivered layout are added as value options, so company create accepts any --FELD WERT. The line
 * is parsed twice so that only ustva treats --text as a switch. An AmountOverflow thrown by any
 * command becomes a DataError with its message.
 */
#include "cliapp.h"

#include "commandhelp.h"
#include "context.h"
#include "yearcommands.h"

#include "common/amount.h"
#include "books/companies.h"

#include <QDir>
#include <QTextStream>

namespace kx::cli {

// Options that take no value, whatever the command.
QSet<QString> flagOptions()
{
    // The parser treats each name here as a switch that never takes the next argument as its
    // value. run adds "text" to this set only for its first, ustva-specific parse.
    return {QStringLiteral("euro"), QStringLiteral("national-currency"), QStringLiteral("tree"),
            QStringLiteral("full"), QStringLiteral("help"),
            QStringLiteral("version"), QStringLiteral("reopen"),
            QStringLiteral("recompute"), QStringLiteral("all"),
            QStringLiteral("only-balance"), QStringLiteral("with-carry"),
            QStringLiteral("all-accounts"),
            QStringLiteral("corrected"), QStringLiteral("documents"), QStringLiteral("zero-blank"), QStringLiteral("json"),
            QStringLiteral("new-page"), QStringLiteral("zero-accounts"), QStringLiteral("vat-separate"),
            QStringLiteral("test"), QStringLiteral("offset"), QStringLiteral("revoke-debit")};
}

// The company's fields follow from the delivered layout of the company list.
QSet<QString> valueOptions()
{
    // These names always take a value. The lines below extend the set, and the delivered company
    // layout adds its fields.
    QSet<QString> names = {QStringLiteral("chart"),        QStringLiteral("year"),
                           QStringLiteral("start-month"),  QStringLiteral("ust-art"),
                           QStringLiteral("ab-art"),       QStringLiteral("land"),
                           QStringLiteral("sammel-forderungen"), QStringLiteral("sammel-verbindlichkeiten"),
                           QStringLiteral("group"),        QStringLiteral("name"),
                           QStringLiteral("class"),        QStringLiteral("vat-key"),
                           QStringLiteral("ust-pos"),      QStringLiteral("function"),
                           QStringLiteral("bwa"),          QStringLiteral("ear"),
                           QStringLiteral("kind"),         QStringLiteral("nummer"),
                           QStringLiteral("kostenstelle"), QStringLiteral("aktiv"),
                           QStringLiteral("carry-account"), QStringLiteral("equity-account"),
                           QStringLiteral("filter"),       QStringLiteral("beleg"),
                           QStringLiteral("date"),         QStringLiteral("debit"),
                           QStringLiteral("credit"),       QStringLiteral("amount"),
                           QStringLiteral("mode"),         QStringLiteral("vat-index"),
                           QStringLiteral("text"),         QStringLiteral("doc"),
                           QStringLiteral("range"),        QStringLiteral("cost1"),
                           QStringLiteral("cost2"),        QStringLiteral("currency"),
                           QStringLiteral("op-amount"),    QStringLiteral("from"),
                           QStringLiteral("to"),           QStringLiteral("account"),
                           QStringLiteral("total"),        QStringLiteral("side"),
                           QStringLiteral("view"),         QStringLiteral("sort"),
                           QStringLiteral("pdf"),          QStringLiteral("png"),
                           QStringLiteral("html"),         QStringLiteral("values")};
    names += {QStringLiteral("scope"), QStringLiteral("cost"), QStringLiteral("month"), QStringLiteral("quarter"),
              QStringLiteral("order"), QStringLiteral("depth")};
    names += {QStringLiteral("type")};
    names += {QStringLiteral("xml"), QStringLiteral("csv")};
    names += {QStringLiteral("dir")};
    names += {QStringLiteral("endpoint")};
    // With a delivered layout, each field becomes a value option under the name optionNameForField
    // gives it. A name equal to a fixed one is merged, since a QSet holds each name once. Without
    // a layout, only the fixed names count.
    if (const auto def = deliveredCompanyLayout())
        for (const FieldDef& f : def->fields)
            names.insert(optionNameForField(f.name));
    return names;
}

namespace {

// The usage error's one line and where its help is; nothing else, so that
// the fault is not lost above a page of usage.
int usage(const QString& problem, const QStringList& words)
{
    // Faults go to stderr, so they never mix with output on stdout, and always end with the Usage
    // exit code.
    QTextStream(stderr) << "MELDUNG: " << problem << "\n" << usageHint(words) << "\n";
    return Usage;
}

// "--help", "BEFEHL --help" and "help BEFEHL": the full usage, or the help of
// the command (or sub-command) the words name.
int help(const QStringList& words)
{
    // Help with no words prints the full usage. It exits with Success because help was asked for,
    // not a fault.
    if (words.isEmpty()) {
        QTextStream(stdout) << fullUsage();
        return Success;
    }
    // An empty topic means the first word names no table entry. The fault is reported with an
    // empty word list, so the hint points at the general --help.
    const QString topic = helpTopic(words);
    if (topic.isEmpty())
        return usage(QStringLiteral("Unbekannter Befehl: ") + words.first(), {});
    QTextStream(stdout) << helpText(topic);
    return Success;
}

} // namespace

// Uses the system clock. The overload below lets a caller fix "now", for example in tests.
int run(const QStringList& arguments)
{
    const SystemClock clock;
    return run(arguments, clock);
}

// The order matters: parse, then help, version and unknown-command checks (none of which needs a
// password), then sign-on, output targets, and finally the command itself.
int run(const QStringList& arguments, const Clock& clock)
{
    QString problem;
    const QSet<QString> flags = flagOptions();
    const QSet<QString> values = valueOptions();
    // "ustva --text" is a switch, where every other command's --text takes a text.
    auto line = parseCommandLine(arguments.mid(1), flags + QSet<QString>{QStringLiteral("text")}, &problem, &values);
    // The first parse is kept only if it succeeded and its first word is ustva. Otherwise its
    // problem text is cleared and the line is parsed again with --text taking a value, so the
    // reported fault is the second parse's own. Example: "post --text Miete" first parses Miete as
    // a word; words[0] is post, so it is parsed again.
    if (!line || line->words.value(0) != QLatin1String("ustva")) {
        problem.clear();
        line = parseCommandLine(arguments.mid(1), flags, &problem, &values);
    }
    if (!line) {
        // The words the line would have had name the command whose help
        // fits; help asked for wins over the fault, wherever it stands.
        const QStringList words = commandWords(arguments.mid(1), flags, values);
        // The raw arguments are searched, because no parsed line exists here. Only the exact
        // argument "--help" counts.
        if (arguments.contains(QStringLiteral("--help")))
            return help(words);
        return usage(problem, words);
    }
    // "help op settle" passes {"op","settle"}, which helpTopic turns into the topic "op settle".
    if (line->words.value(0) == QLatin1String("help"))
        return help(line->words.mid(1));
    // "op settle --help" uses the parsed words directly, so it shows the same help as "help op
    // settle".
    if (line->flags.contains(QStringLiteral("help")))
        return help(line->words);
    // --version is checked after --help, so when both are given the help is printed.
    if (line->flags.contains(QStringLiteral("version"))) {
        QTextStream(stdout) << "kontorix-cli " << KONTORIX_VERSION << "\n";
        return Success;
    }
    // A line of only global options has no command word.
    if (line->words.isEmpty())
        return usage(QStringLiteral("Es fehlt der Befehl."), {});
    // Before the sign-on: a mistyped command needs no password to be named.
    if (helpTopic(line->words).isEmpty())
        return usage(QStringLiteral("Unbekannter Befehl: ") + line->words.first(), {});
    // From here on a Context exists. A nonzero code from signOn or checkOutputTargets ends the run
    // unchanged, before any command work starts.
    Context c(*line, clock);
    if (const int rc = c.signOn(); rc != Success)
        return rc;
    if (const int rc = c.checkOutputTargets(); rc != Success)
        return rc;
    const QString command = line->words.first();
    // Every branch below either assigns rc or returns, so the Usage start value is never returned
    // as a command result.
    int rc = Usage;
    // A sum or product beyond Amount's range ends any command with its
    // message instead of a wrapped figure.
    try {
        // A first word the help table knows but this chain lacks falls to the final else and is
        // reported as unknown. A new command therefore needs an entry both here and in the help
        // table.
        if (command == QLatin1String("init"))
            rc = runInit(c);
        else if (command == QLatin1String("company"))
            rc = runCompany(c);
        else if (command == QLatin1String("state"))
            rc = runState(c);
        else if (command == QLatin1String("accounts"))
            rc = runAccounts(c);
        else if (command == QLatin1String("account"))
            rc = runAccount(c);
        else if (command == QLatin1String("check"))
            rc = runCheck(c);
        else if (command == QLatin1String("sql"))
            rc = runSql(c);
        else if (command == QLatin1String("vatkey"))
            rc = runVatKey(c);
        else if (command == QLatin1String("costcentre"))
            rc = runCostCentre(c);
        else if (command == QLatin1String("year"))
            rc = runYear(c);
        else if (command == QLatin1String("post"))
            rc = runPost(c);
        else if (command == QLatin1String("posting"))
            rc = runPosting(c);
        else if (command == QLatin1String("postings"))
            rc = runPostings(c);
        else if (command == QLatin1String("reverse"))
            rc = runReverse(c);
        else if (command == QLatin1String("balances"))
            rc = runBalances(c);
        else if (command == QLatin1String("period-balances"))
            rc = runPeriodBalances(c);
        else if (command == QLatin1String("balance-list"))
            rc = runBalanceList(c);
        else if (command == QLatin1String("transfer-batch"))
            rc = runTransferBatch(c);
        else if (command == QLatin1String("split"))
            rc = runSplit(c);
        else if (command == QLatin1String("template"))
            rc = runTemplate(c);
        else if (command == QLatin1String("op"))
            rc = runOp(c);
        else if (command == QLatin1String("range"))
            rc = runRange(c);
        else if (command == QLatin1String("report"))
            rc = runReport(c);
        else if (command == QLatin1String("journal"))
            rc = runJournal(c);
        else if (command == QLatin1String("balance-sheet"))
            rc = runBalanceSheet(c);
        else if (command == QLatin1String("pl"))
            rc = runProfitAndLoss(c);
        else if (command == QLatin1String("cash-basis"))
            rc = runCashBasis(c);
        else if (command == QLatin1String("bwa"))
            rc = runBwa(c);
        else if (command == QLatin1String("ustva"))
            rc = runVatReturn(c);
        else if (command == QLatin1String("chart"))
            rc = runChart(c);
        else if (command == QLatin1String("statements"))
            rc = runStatements(c);
        else if (command == QLatin1String("zm"))
            rc = runZm(c);
        else if (command == QLatin1String("elster"))
            rc = runElster(c);
        else
            return usage(QStringLiteral("Unbekannter Befehl: ") + command, {});
    } catch (const AmountOverflow& overflow) {
        // The Context is still in scope, so the overflow message goes out through it like any
        // other command fault.
        return c.fail(DataError, overflow.message());
    }
    return rc;
}

} // namespace kx::cli
