/*
 * Checks sign-on for a company under password protection. protect turns protection on the way an
 * old installation stored it, with clear passwords in FIBU5.CFG and in the company record. The
 * test then expects the program to refuse without a password and to replace those clear passwords.
 * It must accept the master and user passwords from --password or KONTORIX_PASSWORD in any letter
 * case, and limit the auditor's password to reading commands.
 */
#include "clirunner.h"

#include "store/database.h"
#include "common/passwordhash.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An opened company whose FIBU5.CFG and company record still hold the clear
// passwords of an old installation, with Passwortschutz on.
void protect(const CliRunner& cli)
{
    {
        // The database handle is destroyed at the end of this block, before the configuration file
        // is rewritten.
        kx::Database p(cli.data());
        ASSERT_TRUE(p.exec("UPDATE MANDANT SET PASSUSER = 'Buero', PASSPRUEFER = 'Pruefer'"));
    }
    QFile cfg(cli.data() + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = cfg.readAll().split('\n');
    cfg.close();
    // Indices 11 to 13 are overwritten, so the file needs at least 14 lines. Index 11 gets the
    // clear master password Chef, which the test later signs on with as CHEF, and index 13 gets
    // TRUE.
    ASSERT_GE(lines.size(), 14);
    lines[11] = "Chef";
    lines[12] = "";
    lines[13] = "TRUE";
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(lines.join('\n'));
}

// The password of the environment for the commands run while it lives.
struct PasswordInEnvironment {
    // qputenv changes the test process's environment; the destructor removes the variable so that
    // runs after the block have no password.
    explicit PasswordInEnvironment(const char* password) { qputenv("KONTORIX_PASSWORD", password); }
    ~PasswordInEnvironment() { qunsetenv("KONTORIX_PASSWORD"); }
};

QByteArray fileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CliSignOn, PasswordFromOptionOrEnvironmentAndTheAuditorOnlyReads)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Geschützt GmbH", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    protect(cli);

    // The first run without a password fails with exit 1, yet it has already replaced the clear
    // master password in FIBU5.CFG.
    auto r = cli.run({"state"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Passwortschutz")) << r.err.toStdString();
    EXPECT_FALSE(fileText(cli.data() + "/FIBU5.CFG").contains("Chef")) << "the clear master password was replaced";

    r = cli.run({"--password", "falsch", "company", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Passwort nicht korrekt!"));
    // Neither output stream echoes the wrong password.
    EXPECT_FALSE((r.out + r.err).contains("falsch")) << "a password is never printed";

    // Master and company user password, either letter case.
    for (const char* password : {"CHEF", "buero"}) {
        r = cli.run({"--password", password, "--format", "json", "state"});
        EXPECT_EQ(r.exitCode, 0) << password << r.err.toStdString();
        EXPECT_EQ(r.json().object().value("MandantName").toString(), "Geschützt GmbH");
    }
    // Reads both stored passwords after the successful sign-ons. The clear Buero is gone, and the
    // stored user password verifies against BUERO, so a hash replaced it.
    const QByteArray record = [&] {
        kx::Database p(cli.data());
        return p.scalar("SELECT PASSUSER || '|' || PASSPRUEFER FROM MANDANT").toString().toUtf8();
    }();
    EXPECT_FALSE(record.contains("Buero"));
    EXPECT_TRUE(kx::verifyPassword("BUERO", QString::fromUtf8(record.split('|').value(0))));

    {
        const PasswordInEnvironment auditor("pruefer");
        r = cli.run({"--format", "json", "state"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Under the auditor password the reading commands pass. Every command in the writing list,
        // even check and a plain SELECT through sql, is refused with exit 1 and the auditor
        // message.
        for (const QStringList& reading : {QStringList{"company", "list"}, QStringList{"accounts", "--group", "2"}})
            EXPECT_EQ(cli.run(reading).exitCode, 0) << reading.join(' ').toStdString();
        for (const QStringList& writing : {QStringList{"check"}, QStringList{"sql", "SELECT 1"},
                                           QStringList{"check", "--full"}, QStringList{"company", "delete", "1"},
                                           QStringList{"company", "create", "--firma1", "Neu"}}) {
            r = cli.run(writing);
            EXPECT_EQ(r.exitCode, 1) << writing.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains("Als Betriebsprüfer angemeldet")) << r.err.toStdString();
        }
        r = cli.run({"--password", "Buero", "company", "list"});
        EXPECT_EQ(r.exitCode, 0) << "--password goes before the environment";
    }

    // Once the variable is removed, no password is given: the run fails and prints nothing on
    // standard output.
    r = cli.run({"company", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "") << "nothing was listed";
}
