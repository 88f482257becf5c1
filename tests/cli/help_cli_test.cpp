// The help of each command, the two lines of a usage error, and a print
// whose stderr holds nothing but our own messages.
#include "clirunner.h"

#include "arguments.h"
#include "cliapp.h"
#include "commandhelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kx::cli;
using namespace kx::test;

namespace {

// Every example is a call the command line reads, and it shows the command
// whose help carries it: a renamed option or command shows up here.
TEST(CommandHelp, EveryExampleIsACallOfItsOwnCommand)
{
    // The option sets come from the command line's own tables, so each example is parsed exactly
    // as a real call would be; values holds the options that take an argument.
    const QSet<QString> flags = flagOptions();
    const QSet<QString> values = valueOptions();
    const QString usage = fullUsage();
    for (const CommandHelp& h : commandTable()) {
        // Every example must begin with the program name and a space, because the name is dropped
        // before parsing.
        ASSERT_TRUE(h.example.startsWith(QStringLiteral("kontorix-cli "))) << h.name.toStdString();
        // splitCommand keeps a quoted argument such as "Hilfe GmbH" as one word, and mid(1)
        // removes the program name so the parser sees only what follows it.
        const QStringList args = QProcess::splitCommand(h.example).mid(1);
        QString problem;
        // problem receives the parser's message, which is printed when an example does not parse.
        const auto line = parseCommandLine(args, flags, &problem, &values);
        ASSERT_TRUE(line.has_value()) << h.example.toStdString() << ": " << problem.toStdString();
        // helpTopic maps the parsed words to a help entry, so an example of op settle must resolve
        // to the entry op settle and not to op or to another command.
        EXPECT_EQ(helpTopic(line->words), h.name) << h.example.toStdString();
        // A description must be a single line.
        EXPECT_FALSE(h.description.contains(QLatin1Char('\n'))) << h.name.toStdString();
        // Each synopsis line must appear verbatim in the full usage, which ties the full usage to
        // the same table.
        for (const QString& s : h.synopsis)
            EXPECT_TRUE(usage.contains(s)) << "the full usage is built from the same table: " << s.toStdString();
    }
}

TEST(CliHelp, ACommandsHelpShowsItsOptionsAndAnExample)
{
    CliRunner cli(CliRunner::Root::Missing);
    // shows lists text the help must print, and leavesOut lists text from neighbouring commands
    // that it must not print, so each help stays on its own command.
    struct Case {
        QStringList args;
        QStringList shows;
        QStringList leavesOut;
    };
    const QList<Case> cases = {
        {{"state", "--help"}, {"kontorix-cli state\n", "Beispiel: kontorix-cli state"}, {"company list", "post --debit"}},
        {{"help", "state"}, {"Beispiel: kontorix-cli state"}, {"company list"}},
        {{"op", "settle", "--help"},
         {"op settle OP [Optionen wie post]", "Optionen wie post: --debit KONTO", "Beispiel: kontorix-cli op settle"},
         {"op list", "op dun"}},
        {{"help", "op", "settle"}, {"op settle OP", "Beispiel: kontorix-cli op settle"}, {"op list"}},
        {{"op", "--help"}, {"op list", "op create", "op settle", "op dun", "op remove"}, {"template list"}},
        {{"company", "create", "--help"}, {"--firma1 NAME", "Beispiel: kontorix-cli company create"}, {"company open"}},
        {{"report", "JOURNAL.LST", "--help"}, {"report list", "report PROJEKT"}, {"journal [--mode"}},
        {{"accounts", "--help"}, {"--tree", "account add --class"}, {"account show"}},
        // Help wins over a fault elsewhere on the line.
        {{"op", "settle", "--bogus", "--help"}, {"Beispiel: kontorix-cli op settle"}, {"MELDUNG"}},
    };
    // Every help call must exit with 0 and an empty stderr, including the last case, whose line
    // also carries an unknown option.
    for (const Case& c : cases) {
        const auto r = cli.run(c.args);
        const std::string call = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 0) << call << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << call << r.err.toStdString();
        for (const QString& s : c.shows)
            EXPECT_TRUE(r.out.contains(s)) << call << " lacks " << s.toStdString() << "\n" << r.out.toStdString();
        for (const QString& s : c.leavesOut)
            EXPECT_FALSE(r.out.contains(s)) << call << " shows " << s.toStdString();
    }
    EXPECT_FALSE(QDir(cli.data()).exists()) << "help prepares no data root";
}

// A usage error is one line naming the fault and one naming the help to
// read, never the whole usage above it.
TEST(CliHelp, AUsageErrorIsOneLineAndWhereItsHelpIs)
{
    CliRunner cli;
    // The company is created and opened first, so post, op and journal fail on their arguments
    // rather than on the lack of an open company.
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Hilfe GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    struct Case {
        QStringList args;
        QString fault;
        QString hint;
    };
    const QList<Case> cases = {
        {{}, "Es fehlt der Befehl.", "siehe: kontorix-cli --help"},
        {{"frobnicate"}, "Unbekannter Befehl: frobnicate", "siehe: kontorix-cli --help"},
        {{"help", "frobnicate"}, "Unbekannter Befehl: frobnicate", "siehe: kontorix-cli --help"},
        {{"--bogus", "state"}, "Unbekannte Option: --bogus", "siehe: kontorix-cli state --help"},
        {{"state", "--bogus"}, "Unbekannte Option: --bogus", "siehe: kontorix-cli state --help"},
        {{"post", "--debit", "1200", "--amount"}, "Der Option --amount fehlt ihr Wert.", "siehe: kontorix-cli post --help"},
        {{"post", "--debit", "1200", "--credit", "8400", "--amount", "zehn"}, "--amount erwartet einen Betrag: zehn",
         "siehe: kontorix-cli post --help"},
        {{"post", "--debit", "1200", "--credit", "8400", "--amount", "10", "--date", "31.02.2009"},
         "Das Datum ist ungültig", "siehe: kontorix-cli post --help"},
        {{"op", "frob"}, "op erwartet", "siehe: kontorix-cli op --help"},
        {{"op", "settle", "x"}, "Erwartet wird eine Nummer: x", "siehe: kontorix-cli op settle --help"},
        {{"company", "open", "eins"}, "Die Nummer des Mandanten ist keine Zahl: eins",
         "siehe: kontorix-cli company open --help"},
        {{"journal", "--month", "13"}, "--month erwartet", "siehe: kontorix-cli journal --help"},
        {{"--format", "xml", "state"}, "--format kennt nur text und json.", "siehe: kontorix-cli state --help"},
    };
    for (const Case& c : cases) {
        const auto r = cli.run(c.args);
        const std::string call = c.args.join(' ').toStdString();
        // A usage error exits with 2 and writes nothing to stdout.
        EXPECT_EQ(r.exitCode, 2) << call;
        EXPECT_TRUE(r.out.isEmpty()) << call << r.out.toStdString();
        // For example, "MELDUNG: X\nsiehe: Y\n" splits into three parts, the last one empty after
        // the final newline; any extra line, such as the full usage, would make more than three
        // parts.
        const QStringList lines = r.err.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << call << "\n" << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("MELDUNG: ") && lines[0].contains(c.fault)) << call << ": " << lines[0].toStdString();
        EXPECT_EQ(lines[1], c.hint) << call;
        EXPECT_TRUE(lines[2].isEmpty()) << call;
    }
}

// A company with a posting, for the prints below.
struct PrintCli : ::testing::Test {
    CliRunner cli;
    // out is the temporary directory that holds the print targets and, in one test, stands in for
    // TMPDIR.
    TempDir out;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Druck GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        r = cli.run({"post", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400", "--amount", "119"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

// Without a session's runtime directory (cron, ssh) the toolkit used to warn
// on every print; stderr is ours alone.
TEST_F(PrintCli, APrintWithoutARuntimeDirectoryLeavesStderrEmpty)
{
    // With XDG_RUNTIME_DIR removed and TMPDIR pointing into out, the run must find its runtime
    // directory under out.
    cli.setEnvironment("XDG_RUNTIME_DIR", std::nullopt);
    cli.setEnvironment("TMPDIR", out.path());
    // A directory of the name left open by someone's mask is closed again.
    const QString runtime = out.filePath("kontorix-runtime-" + QString::number(::getuid()));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    const QList<QStringList> prints = {
        {"balance-list", "--pdf", out.filePath("susa.pdf")},
        {"journal", "--pdf", out.filePath("journal.pdf")},
        {"chart", "--kind", "saldo", "--account", "1200", "--png", out.filePath("saldo.png")},
    };
    for (const QStringList& args : prints) {
        const auto r = cli.run(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << r.err.toStdString();
        // The comparison is with an empty QString, so a single stray line on stderr fails the
        // case.
        EXPECT_EQ(r.err, QString()) << args.join(' ').toStdString();
        // A file that was never written has size 0, so a size greater than zero shows the target
        // really was written.
        EXPECT_GT(QFileInfo(args.last()).size(), 0) << args.join(' ').toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700);
}

// A target that takes no file is named in German before anything is printed,
// and nothing of the toolkit follows.
TEST_F(PrintCli, AnUnwritableTargetIsNamedInGermanBeforeThePrint)
{
    const QString missingDir = out.filePath("fehlt/susa.pdf");
    // A directory named like a PDF file tests a target name that is taken by a directory.
    ASSERT_TRUE(QDir().mkpath(out.filePath("ein-verzeichnis.pdf")));
    QFile protectedFile(out.filePath("geschuetzt.pdf"));
    ASSERT_TRUE(protectedFile.open(QIODevice::WriteOnly));
    protectedFile.close();
    // Only the owner may read the file, and nobody may write it.
    ASSERT_TRUE(protectedFile.setPermissions(QFileDevice::ReadOwner));
    struct Case {
        QStringList args;
        QString message;
    };
    const QList<Case> cases = {
        {{"balance-list", "--pdf", "/proc/susa.pdf"},
         "Die Datei \"/proc/susa.pdf\" kann nicht geschrieben werden: Im Verzeichnis \"/proc\" darf keine Datei angelegt werden."},
        {{"journal", "--pdf", missingDir},
         "Die Datei \"" + missingDir + "\" kann nicht geschrieben werden: Das Verzeichnis \"" + out.filePath("fehlt")
             + "\" gibt es nicht."},
        {{"bwa", "--pdf", out.filePath("ein-verzeichnis.pdf")}, "Unter diesem Namen steht ein Verzeichnis."},
        {{"zm", "--quarter", "2", "--xml", "/proc/zm.xml"}, "Die Datei \"/proc/zm.xml\" kann nicht geschrieben werden"},
        {{"chart", "--kind", "saldo", "--account", "1200", "--png", "/proc/saldo.png"},
         "Die Datei \"/proc/saldo.png\" kann nicht geschrieben werden"},
        {{"statements", "--png", "/proc/auszuege"}, "In das Verzeichnis \"/proc/auszuege\" kann nicht geschrieben werden"},
    };
    for (const Case& c : cases) {
        const auto r = cli.run(c.args);
        const std::string call = c.args.join(' ').toStdString();
        // A target that cannot be written exits with 3, which is kept apart from the 2 used for
        // usage errors.
        EXPECT_EQ(r.exitCode, 3) << call;
        // SkipEmptyParts drops the empty part after the final newline, so exactly one message line
        // must remain.
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << call << "\n" << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("MELDUNG: ") && lines[0].contains(c.message)) << call << "\n" << lines[0].toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << call;
    }
    // The missing directory of the journal case must still be missing after the refusal.
    EXPECT_FALSE(QDir(out.filePath("fehlt")).exists());
    // A write-protected file is refused only where the user cannot replace
    // it: root may, and then the print goes through.
    const auto r = cli.run({"balance-list", "--pdf", protectedFile.fileName()});
    // With an effective uid of 0 the print must succeed; any other user must get exit code 3 and
    // the German message about write protection.
    if (::geteuid() == 0) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    } else {
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.err.contains("Die Datei ist schreibgeschützt.")) << r.err.toStdString();
    }
}

} // namespace
