#include "clirunner.h"

#include "store/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

using namespace kx::test;

namespace {

qint64 countRows(const QString& dir, const QString& table)
{
    kx::Database db(dir, kx::Database::Mode::ReadOnly);
    const QVariant n = db.scalar("SELECT COUNT(*) FROM " + table);
    return n.isValid() ? n.toLongLong() : -1;
}

// Runs the command and kills it after delayMs unless it ended before.
void runKilled(const CliRunner& cli, const QStringList& args, int delayMs)
{
    QProcess p;
    cli.start(p, args);
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(delayMs)) {
        p.kill();
        p.waitForFinished();
    }
}

int timeOf(const CliRunner& cli, const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    const auto r = cli.run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return int(t.elapsed());
}

// What a start leaves: every listed company has its directory, MANDANT.CFG
// and in each listed year its accounts and VAT keys; no work directory and
// no unfinished directory is left in P or in a company.
void expectOnlyWholeCompanies(const CliRunner& cli)
{
    const auto r = cli.run({"--format", "json", "company", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const auto& v : r.json().array()) {
        const QString dir = v.toObject().value("Verzeichnis").toString();
        ASSERT_FALSE(dir.isEmpty()) << "a listed company without directory";
        const QString m = cli.data() + "/" + dir;
        EXPECT_TRUE(QFile::exists(m + "/MANDANT.CFG")) << dir.toStdString();
        kx::Database company(m, kx::Database::Mode::ReadOnly);
        int years = 0;
        ASSERT_TRUE(company.forEachRow("SELECT Verzeichnis FROM BU_JAHR", [&](const QSqlQuery& q) {
            ++years;
            const QString j = m + "/" + q.value(0).toString();
            EXPECT_GT(countRows(j, "KONTEN"), 0) << j.toStdString();
            EXPECT_GT(countRows(j, "MWST"), 0) << j.toStdString();
        }));
        EXPECT_GE(years, 1) << dir.toStdString();
        EXPECT_TRUE(QDir(m).entryList({".neu-*"}, QDir::Dirs | QDir::Hidden).isEmpty()) << dir.toStdString();
    }
    for (const QString& d : QDir(cli.data()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        EXPECT_FALSE(d.startsWith(".neu-")) << d.toStdString();
        EXPECT_FALSE(QFile::exists(cli.data() + "/" + d + "/.unfertig")) << d.toStdString();
    }
}

} // namespace

// Killed at random points, company create left companies without accounts or
// VAT keys, rows without a directory, and year create left a year without VAT
// keys that could not be created again.
TEST(CreationKilled, CompaniesAndYearsAreWholeOrAbsent)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    const QStringList company = {"company", "create", "--firma1", "Muster", "--chart", "SKR 03", "--year", "2009"};
    const int companyTime = timeOf(cli, company);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> companyDelay(0, companyTime + companyTime / 5);
    for (int round = 0; round < 6; ++round) {
        runKilled(cli, company, companyDelay(random));
        expectOnlyWholeCompanies(cli);
    }

    const int yearTime = timeOf(cli, {"year", "create", "2010"});
    std::uniform_int_distribution<int> yearDelay(0, yearTime + yearTime / 5);
    for (int year = 2011; year < 2017; ++year) {
        const QString y = QString::number(year);
        runKilled(cli, {"year", "create", y}, yearDelay(random));
        expectOnlyWholeCompanies(cli);
        // Created again, or refused because the killed run had finished.
        const auto again = cli.run({"year", "create", y});
        EXPECT_TRUE(again.exitCode == 0 || again.err.contains("Buchungsjahr schon vorhanden!")) << again.err.toStdString();
        EXPECT_GT(countRows(cli.data() + "/MAN1/" + y, "MWST"), 0) << year;
    }
    expectOnlyWholeCompanies(cli);

    const auto check = cli.run({"--format", "json", "check", "--full"});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    for (const auto& row : check.json().array())
        EXPECT_EQ(row.toObject().value("Ergebnis").toString(), "aktuell")
            << row.toObject().value("Verzeichnis").toString().toStdString();
}

// Two workstations creating the same year at the same moment: one creates it
// whole, the other is told that it exists; neither leaves anything behind.
TEST(CreationParallel, SameYearTwiceAtOnce)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    for (int year = 2010; year < 2013; ++year) {
        const QString y = QString::number(year);
        QProcess first, second;
        cli.start(first, {"year", "create", y});
        cli.start(second, {"year", "create", y});
        ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));
        QList<int> codes{first.exitCode(), second.exitCode()};
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (QList<int>{0, 1})) << year;
        const QString loser = QString::fromUtf8((first.exitCode() == 0 ? second : first).readAllStandardError());
        EXPECT_TRUE(loser.contains("Buchungsjahr schon vorhanden!")) << loser.toStdString();
        EXPECT_GT(countRows(cli.data() + "/MAN1/" + y, "MWST"), 0) << year;
    }
    expectOnlyWholeCompanies(cli);
}
