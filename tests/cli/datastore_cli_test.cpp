#include "clirunner.h"

#include "cliapp.h"
#include "common/clock.h"
#include "store/database.h"
#include "store/versionmarker.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kx::test;

namespace {

QByteArray fileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of FIBU5.CFG changed as given (index from 0), written back.
void changeStartConfig(const QString& root, const QMap<int, QByteArray>& changes)
{
    QList<QByteArray> lines = fileText(root + "/FIBU5.CFG").split('\n');
    ASSERT_GE(lines.size(), 14);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        lines[it.key()] = it.value();
    QFile cfg(root + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(lines.join('\n'));
}

// A company opened in P, with the company's passwords "Buero" and "Pruefer",
// Passwortschutz on and, when asked for, the master password "Chef"; the
// clear values are hashed by one signed-on run.
void protectedCompany(const CliRunner& cli, bool master = true)
{
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Geschützt GmbH", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    {
        kx::Database p(cli.data());
        ASSERT_TRUE(p.exec("UPDATE MANDANT SET PASSUSER = 'Buero', PASSPRUEFER = 'Pruefer'"));
    }
    changeStartConfig(cli.data(), {{11, master ? "Chef" : ""}, {12, ""}, {13, "TRUE"}});
    ASSERT_EQ(cli.run({"--password", master ? "chef" : "pruefer", "company", "list"}).exitCode, 0);
}

// "file: sha256" of every database below root, in name order.
QStringList databaseHashes(const QString& root)
{
    QStringList out;
    // The log counts too: a write may still wait there for its checkpoint.
    // An empty one is what a reader leaves.
    QDirIterator it(root, {"*.db", "*.db-wal"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("-wal") && QFileInfo(file).size() == 0)
            continue;
        out.append(QDir(root).relativeFilePath(file) + ": "
                   + QCryptographicHash::hash(fileText(file), QCryptographicHash::Sha256).toHex());
    }
    out.sort();
    return out;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

QProcess* startCli(const CliRunner& cli, const QStringList& args, QObject* parent)
{
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", cli.home() + "/config");
    if (!env.contains("KONTORIX_SHARE"))
        env.insert("KONTORIX_SHARE", shareDir());
    p->setProcessEnvironment(env);
    p->start(QString::fromUtf8(KONTORIX_CLI_PATH), args);
    return p;
}

// Every process finished; a failure may only be the busy message that names
// another workstation, or the refusal of a record another one holds. Returns
// how many succeeded.
int expectAllDoneOrBusy(const QList<QProcess*>& runs, const char* what)
{
    int done = 0;
    for (QProcess* p : runs) {
        EXPECT_TRUE(p->waitForFinished(120000)) << what;
        const QString err = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << what;
        if (p->exitCode() == 0) {
            ++done;
            continue;
        }
        EXPECT_TRUE(err.contains("an einem anderen Arbeitsplatz geschrieben")
                    || err.contains("Der Datensatz ist von einem anderen Benutzer gesperrt."))
            << what << " " << p->arguments().join(' ').toStdString() << ": " << err.toStdString();
    }
    return done;
}

} // namespace

// `cp -a P P2` and a renumbering in P2 changed P: the absolute paths in
// FIBU5.CFG won while the original existed.
TEST(CliDataStore, ACopyOfTheDataRootWorksOnItsOwnBooks)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Original GmbH", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    // As an older version wrote it: absolute paths.
    changeStartConfig(cli.data(), {{1, (cli.data() + "/MAN1/2009").toUtf8()}, {3, (cli.data() + "/MAN1").toUtf8()}});
    const QString copy = cli.home() + "/P2";
    ASSERT_EQ(QProcess::execute("cp", {"-a", cli.data(), copy}), 0);

    const auto r = cli.run({"--data", copy, "account", "renumber", "1200", "1205"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(cli.run({"account", "show", "1200"}).exitCode, 0) << "the original keeps its account";
    EXPECT_EQ(cli.run({"account", "show", "1205"}).exitCode, 1);
    EXPECT_EQ(cli.run({"--data", copy, "account", "show", "1205"}).exitCode, 0);
}

// With protection on, garbage in line 1 of FIBU5.CFG let every command run
// without a password and the rewritten file had Passwortschutz FALSE.
TEST(CliDataStore, ADamagedStartConfigurationKeepsTheProtection)
{
    CliRunner cli;
    protectedCompany(cli);
    changeStartConfig(cli.data(), {{0, "\x01kaputt"}});

    for (const QStringList& args : {QStringList{"company", "open", "1"}, QStringList{"account", "renumber", "1200", "1205"},
                                    QStringList{"company", "list"}}) {
        const auto r = cli.run(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Passwortschutz")) << r.err.toStdString();
    }
    const auto r = cli.run({"--password", "chef", "company", "open", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("beschädigt")) << r.err.toStdString();
    const QList<QByteArray> lines = fileText(cli.data() + "/FIBU5.CFG").split('\n');
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[13], "TRUE") << "the rewritten file keeps the protection";
    EXPECT_EQ(cli.run({"state"}).exitCode, 1);

    const QString kept = cli.data() + "/FIBU5.CFG.beschaedigt";
    EXPECT_TRUE(fileText(kept).startsWith("\x01kaputt"));
    EXPECT_FALSE(fileText(kept).contains("Chef"));
    EXPECT_EQ(modeOf(kept) & 0777, 0600u);
}

// Databases and FIBU5.CFG were created 0644: readable by every local user.
TEST(CliDataStore, NothingTheProgramCreatesIsOpenToOtherUsers)
{
    CliRunner cli;
    const mode_t old = ::umask(022); // the usual mask of a desktop session
    const auto created = cli.run({"company", "create", "--firma1", "Privat KG", "--year", "2009"});
    const auto opened = cli.run({"company", "open", "1"});
    ::umask(old);
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    ASSERT_EQ(opened.exitCode, 0);

    int files = 0;
    QDirIterator it(cli.data(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    for (const QString& path : QStringList{cli.data()}) {
        EXPECT_EQ(modeOf(path) & S_IRWXO, 0u) << path.toStdString();
    }
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        EXPECT_EQ(modeOf(path) & S_IRWXO, 0u) << path.toStdString();
    }
    EXPECT_GT(files, 20);
    EXPECT_EQ(modeOf(cli.data() + "/FIBU5.CFG") & 0770, 0640u) << "owner and group keep what the mask gives";
    EXPECT_EQ(modeOf(cli.data() + "/MAN1") & 0770, 0750u);
}

// The auditor could run "check", which converts tables. Whatever command the
// auditor gives, no database changes by a single byte.
TEST(CliDataStore, EveryCommandOfTheAuditorLeavesEveryDatabaseUnchanged)
{
    CliRunner cli;
    protectedCompany(cli, false); // fewer hashes to check per sign-on keep the run short
    // A year an older version left behind: a table missing and an older
    // marker, so that any structure check would change the file.
    {
        kx::Database year(cli.data() + "/MAN1/2009");
        ASSERT_TRUE(year.exec("DROP TABLE SCHECKS"));
        // Carried bits that BU_JAHR does not show yet: "year list" completes
        // them for a user, never for the auditor.
        ASSERT_TRUE(year.exec("PRAGMA user_version = 3"));
    }
    ASSERT_TRUE(kx::writeStructureVersion(cli.data() + "/MAN1/2009", 5.01));
    const auto before = databaseHashes(cli.data());
    ASSERT_GE(before.size(), 4);

    const QList<QStringList> commands = {
        {"init"},
        {"company", "list"},
        {"company", "open", "1"},
        {"company", "open", "1", "--year", "2009"},
        {"company", "create", "--firma1", "Neu"},
        {"company", "delete", "1", "--answer", "Mandanten=Löschen", "--answer", "wirklich=Ja"},
        {"state"},
        {"accounts"},
        {"accounts", "--tree"},
        {"account", "show", "1200"},
        {"account", "add", "1205", "--name", "Postbank", "--class", "1,6,17,9999"},
        {"account", "renumber", "1200", "1201"},
        {"account", "delete", "1200"},
        {"check"},
        {"check", "--full"},
        {"sql", "SELECT COUNT(*) FROM KONTEN"},
        {"vatkey", "list"},
        {"vatkey", "rate", "9", "2009-05-01"},
        {"costcentre", "list"},
        {"costcentre", "add", "--kind", "0", "--nummer", "5", "--kostenstelle", "Lager"},
        {"costcentre", "delete", "5"},
        {"year", "list"},
        {"year", "open", "2009"},
        {"year", "create", "2010"},
        {"year", "close-month", "3"},
        {"year", "align-next"},
        {"year", "carry-forward", "--carry-account", "9000", "--equity-account", "0800"},
    };
    int allowed = 0;
    for (const QStringList& command : commands) {
        const auto r = cli.run(QStringList{"--password", "PRUEFER"} + command);
        allowed += r.exitCode == 0;
        if (r.exitCode == 1 && command.first() != "init") {
            EXPECT_TRUE(r.err.contains("Als Betriebsprüfer angemeldet")) << command.join(' ').toStdString() << ": "
                                                                          << r.err.toStdString();
        }
        const QStringList after = databaseHashes(cli.data());
        EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString())
            << "changed by: " << command.join(' ').toStdString();
    }
    EXPECT_GE(allowed, 10) << "the reading commands ran";
}

// Two renumberings on different accounts failed after 30-70 ms with "database
// is locked", and so did parallel first runs on a new data root.
TEST(CliDataStore, ParallelWritersWaitForEachOther)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Parallel AG", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    // Each account moves between two numbers; where it is, the year's table says.
    const QString year = cli.data() + "/MAN1/2009";
    auto where = [&year](const QString& a, const QString& b) {
        kx::Database y(year, kx::Database::Mode::ReadOnly);
        const int found = y.scalar("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = ?", {a}).toInt();
        const int other = y.scalar("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = ?", {b}).toInt();
        EXPECT_EQ(found + other, 1) << a.toStdString() << "/" << b.toStdString() << ": never both, never neither";
        return found == 1 ? QPair(a, b) : QPair(b, a);
    };
    QList<QPair<QString, QString>> moves = {{"1000", "1991"}, {"1200", "1992"}, {"1310", "1993"}};
    for (int round = 0; round < 4; ++round) {
        QObject owner;
        QList<QProcess*> runs;
        for (const auto& [at, other] : moves)
            runs.append(startCli(cli, {"--data", cli.data(), "account", "renumber", at, other}, &owner));
        expectAllDoneOrBusy(runs, "renumber");
        for (auto& move : moves)
            move = where(move.first, move.second);
    }

    for (int round = 0; round < 2; ++round) {
        const QString fresh = cli.home() + "/neu" + QString::number(round);
        QObject owner;
        // Only init makes a data root: three first runs at once.
        QList<QProcess*> inits;
        for (int i = 0; i < 3; ++i)
            inits.append(startCli(cli, {"--data", fresh, "init"}, &owner));
        EXPECT_GE(expectAllDoneOrBusy(inits, "init of a new data root"), 1);
        QList<QProcess*> runs;
        for (int i = 0; i < 3; ++i)
            runs.append(startCli(cli, {"--data", fresh, "company", "create", "--firma1", "Firma " + QString::number(i),
                                       "--year", "2009"},
                                 &owner));
        QProcess* list = startCli(cli, {"--data", fresh, "company", "list"}, &owner);
        const int done = expectAllDoneOrBusy(runs, "new data root");
        expectAllDoneOrBusy({list}, "list on a new data root");
        EXPECT_GE(done, 1);
        kx::Database p(fresh, kx::Database::Mode::ExistingOnly);
        EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM MANDANT").toInt(), done) << "each success is one company, no more";
    }
}

// The CLI made its own system clock: a test could not fix the date.
TEST(CliDataStore, CommandsTakeTheirDateFromTheGivenClock)
{
    TempDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    const kx::FixedClock clock(QDateTime(QDate(2007, 3, 1), QTime(10, 0)));
    ASSERT_EQ(kx::cli::run({"kontorix-cli", "--data", home.filePath("P"), "init"}, clock), 0);
    ASSERT_EQ(kx::cli::run({"kontorix-cli", "--data", home.filePath("P"), "company", "create", "--firma1", "Uhr GmbH"},
                           clock),
              0);
    qunsetenv("XDG_CONFIG_HOME");
    kx::Database p(home.filePath("P"));
    EXPECT_EQ(p.scalar("SELECT Buchungsjahr FROM MANDANT").toInt(), 2007);
}
