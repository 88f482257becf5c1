#include "clirunner.h"

#include "store/database.h"
#include "store/recordlocks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <iostream>
#include <memory>
#include <gtest/gtest.h>

using namespace kx::test;

// close-month holds the year's record as the month-closing window does: while
// a window elsewhere has it open, the command is refused and changes nothing.
TEST(YearCli, CloseMonthIsRefusedWhileTheMonthClosingIsOpenElsewhere)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    kx::RecordLocks locks(cli.data());
    auto window = kx::lockRecord(locks, cli.data() + "/MAN1", "BU_JAHR", "2009");
    ASSERT_TRUE(window);
    auto r = cli.run({"--format", "json", "year", "close-month", "3"});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Der Datensatz ist von einem anderen Benutzer gesperrt.")) << r.err.toStdString();
    window.reset();
    r = cli.run({"--format", "json", "year", "close-month", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.json().object().value("AB_03").toBool());
}

// A company with the SKR 03 chart: the year commands from creating 2010 to
// carrying the balances of 2009 into it.
TEST(YearCli, CreateCloseMonthAndCarryForward)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    const QString y2009 = cli.data() + "/MAN1/2009";
    {
        kx::Database j(y2009);
        // Bank 1200 against the opening account 9000, then revenue 8400 into the bank.
        ASSERT_TRUE(j.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) VALUES "
                           "(1200, 9000, 1000, 1000, 0, '2009-01-02', 1), (1200, 8400, 250, 250, 0, '2009-02-01', 1)"));
        ASSERT_TRUE(j.exec("INSERT INTO OP (Kontonummer, Belegnummer, Betrag) VALUES (10000, 'RE-1', 99.5)"));
    }

    auto r = cli.run({"--format", "json", "year", "create", "2010"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Jahrverzeichnis").toString(), cli.data() + "/MAN1/2010");
    r = cli.run({"year", "create", "2010"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Buchungsjahr schon vorhanden!")) << r.err.toStdString();

    r = cli.run({"--format", "json", "year", "list"});
    ASSERT_EQ(r.exitCode, 0);
    const QJsonArray years = r.json().array();
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years.at(1).toObject().value("Buchungsjahr").toInt(), 2010);
    EXPECT_EQ(years.at(1).toObject().value("Status").toInt(), 1);

    r = cli.run({"--format", "json", "year", "close-month", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.json().object().value("AB_03").toBool());
    r = cli.run({"--format", "json", "year", "close-month", "3", "--reopen"});
    EXPECT_FALSE(r.json().object().value("AB_03").toBool());
    EXPECT_EQ(cli.run({"year", "close-month", "13"}).exitCode, 2);

    r = cli.run({"--format", "json", "year", "carry-forward", "--carry-account", "9000", "--equity-account", "809",
                 "--filter", "Kontonummer = 1; DROP TABLE KONTEN"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Filter ist leider nicht möglich!"));
    const QJsonObject done = r.json().object();
    EXPECT_EQ(done.value("AnzahlBuchungen").toInt(), 2); // the profit of 250 and the bank's 1250
    EXPECT_EQ(done.value("AnzahlOffenePosten").toInt(), 1);
    EXPECT_EQ(done.value("Ergebnis").toDouble(), 250.0);

    r = cli.run({"year", "carry-forward", "--carry-account", "9000", "--equity-account", "809"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Warnung: Salden wurden schon ins nächste Jahr gebucht!"));
    EXPECT_TRUE(r.out.contains("OffenePosten: 0"));

    r = cli.run({"--format", "json", "year", "open", "2010"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("AktJahr").toInt(), 2010);
    r = cli.run({"--format", "json", "sql", "SELECT COUNT(*) AS n FROM BUCHUNG WHERE Buchungsnummer LIKE 'EB%'"});
    EXPECT_EQ(r.json().array().at(0).toObject().value("n").toInt(), 4) << r.out.toStdString();
    EXPECT_EQ(cli.run({"year", "align-next"}).exitCode, 0) << "without a next year nothing happens";
}

namespace {

// A company with the SKR 03 chart, 2009 open with two postings and two open
// items, and 2010 created: what "year carry-forward" needs.
struct CarryCli : ::testing::Test {
    CliRunner cli;
    QString company, y2009, y2010;
    const QStringList carry = {"year", "carry-forward", "--carry-account", "9000", "--equity-account", "809"};

    void SetUp() override
    {
        ASSERT_EQ(cli.run({"init"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        company = cli.data() + "/MAN1";
        y2009 = company + "/2009";
        y2010 = company + "/2010";
        {
            kx::Database j(y2009);
            ASSERT_TRUE(j.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) VALUES "
                               "(1200, 9000, 1000, 1000, 0, '2009-01-02', 1), (1200, 8400, 250, 250, 0, '2009-02-01', 1)"));
            ASSERT_TRUE(j.exec("INSERT INTO OP (Kontonummer, Belegnummer, Betrag) VALUES (10000, 'RE-1', 100), "
                               "(70000, 'ER-2', 40)"));
        }
        ASSERT_EQ(cli.run({"year", "create", "2010"}).exitCode, 0);
    }

    // The carry-forward as a child process of its own, started and left running.
    std::unique_ptr<QProcess> start(const QStringList& args) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QDir(cli.home()).filePath("config"));
        env.insert("KONTORIX_HOME", QDir(cli.home()).filePath("standard"));
        if (!env.contains("KONTORIX_SHARE"))
            env.insert("KONTORIX_SHARE", shareDir());
        p->setProcessEnvironment(env);
        p->start(QString::fromUtf8(KONTORIX_CLI_PATH), QStringList{"--data", cli.data()} + args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    int count(const QString& dir, const QString& sql) const
    {
        kx::Database db(dir, kx::Database::Mode::ReadOnly);
        return db.scalar(sql).toInt();
    }
    int openingPostings() const { return count(y2010, "SELECT COUNT(*) FROM BUCHUNG WHERE Buchungsnummer LIKE 'EB%'"); }
    int openItems() const { return count(y2010, "SELECT COUNT(*) FROM OP"); }
    int storedStatus() const { return count(company, "SELECT Status FROM BU_JAHR WHERE Buchungsjahr = 2010"); }

    int listedStatus() const
    {
        const auto r = cli.run({"--format", "json", "year", "list"});
        for (const QJsonValue& y : r.json().array())
            if (y.toObject().value("Buchungsjahr").toInt() == 2010)
                return y.toObject().value("Status").toInt();
        return -1;
    }
};

constexpr int kCarried = 1 | 2 | 4; // euro, balances, open items

} // namespace

// Killed at random points, a run leaves all of its postings and open items
// in 2010, with the bits that say so, or none of them; the run that follows
// a kill completes it once. A round whose run got through is undone, so the
// next one kills a fresh run again.
TEST_F(CarryCli, KilledAtRandomPointsCarriesEverythingOnce)
{
    const auto carriedBits = [&] { return count(y2010, "PRAGMA user_version"); };
    int killedBefore = 0;
    for (int round = 0; round < 8; ++round) {
        auto p = start(carry);
        // A whole run takes about 200 ms here, most of it before its commit.
        QThread::msleep(QRandomGenerator::global()->bounded(0, 200));
        p->kill();
        p->waitForFinished(10000);
        const int postings = openingPostings(), items = openItems();
        ASSERT_TRUE((postings == 0 && items == 0) || (postings == 2 && items == 2))
            << "round " << round << ": " << postings << " postings, " << items << " open items";
        EXPECT_EQ(carriedBits(), items ? kCarried : 0) << "round " << round;
        if (items == 0) {
            ++killedBefore;
            continue;
        }
        EXPECT_EQ(listedStatus(), kCarried) << "round " << round;
        if (round == 7)
            break;
        kx::Database next(y2010);
        ASSERT_TRUE(next.exec("DELETE FROM BUCHUNG") && next.exec("DELETE FROM OP") && next.exec("PRAGMA user_version = 0"));
        ASSERT_TRUE(kx::Database(company).exec("UPDATE BU_JAHR SET Status = 1 WHERE Buchungsjahr = 2010"));
    }
    std::cout << killedBefore << " of 8 runs were killed before their commit\n";
    if (openItems() == 0) {
        const auto r = cli.run(carry);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Warnung")) << "a killed run carried nothing";
    }
    EXPECT_EQ(openingPostings(), 2);
    EXPECT_EQ(openItems(), 2);
    EXPECT_EQ(listedStatus(), kCarried);
    EXPECT_EQ(storedStatus(), kCarried);
}

// The kill lands between the commit of 2010 and that of BU_JAHR (held by
// another writer): 2010 had the postings and open items, BU_JAHR said
// nothing, and the next run carried the open items again without a warning.
TEST_F(CarryCli, KilledBetweenTheTwoFilesTheNextRunWarnsAndCopiesNoOpenItem)
{
    {
        kx::Database holder(company);
        ASSERT_TRUE(holder.transaction());
        ASSERT_TRUE(holder.exec("UPDATE BU_JAHR SET Jahr_Start = Jahr_Start"));
        auto p = start(carry);
        QElapsedTimer waited;
        waited.start();
        while (openItems() == 0 && waited.elapsed() < 8000 && p->state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_EQ(openItems(), 2) << "2010 is committed while BU_JAHR waits";
        p->kill();
        p->waitForFinished(10000);
        holder.rollback();
    }
    EXPECT_EQ(storedStatus(), 1);
    EXPECT_EQ(openingPostings(), 2);

    const auto r = cli.run(carry);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Warnung: Salden wurden schon ins nächste Jahr gebucht!")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("OffenePosten: 0")) << r.out.toStdString();
    EXPECT_EQ(openItems(), 2);
    EXPECT_EQ(openingPostings(), 4) << "a second run posts a second set, as the warning says";
    EXPECT_EQ(storedStatus(), kCarried);
}

// Two runs side by side both copied the open items. The company file is
// held by another writer while they start, so both are inside their runs at
// once when it is let go.
TEST_F(CarryCli, TwoRunsSideBySideCopyTheOpenItemsOnce)
{
    std::unique_ptr<QProcess> first, second;
    {
        kx::Database holder(company);
        ASSERT_TRUE(holder.transaction());
        ASSERT_TRUE(holder.exec("UPDATE BU_JAHR SET Jahr_Start = Jahr_Start"));
        first = start(carry);
        second = start(carry);
        // Two starts in the same instant can meet in the data root's
        // writability probe, whose file name is fixed; such a start ends at
        // once, before the carry-forward, and is started again.
        for (int again = 0; again < 3; ++again) {
            QThread::msleep(600);
            for (auto* p : {&first, &second})
                if ((*p)->state() == QProcess::NotRunning
                    && QString::fromUtf8((*p)->readAllStandardError()).contains("Verzeichnis nicht anlegen"))
                    *p = start(carry);
        }
        QThread::msleep(200);
        holder.rollback();
    }
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(second->waitForFinished(30000));
    const QString said = first->readAll() + first->readAllStandardError() + second->readAll() + second->readAllStandardError();
    for (const auto* p : {first.get(), second.get()}) {
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(p->exitCode(), 0) << said.toStdString();
    }
    EXPECT_EQ(openItems(), 2);
    EXPECT_EQ(openingPostings(), 4) << "the later run posts a second set, as the warning says\n" << said.toStdString();
    EXPECT_EQ(storedStatus(), kCarried);
}

// Options the window cannot give were taken: EB lines on a missing account
// or a non-equity account, a second euro conversion; the collective accounts
// the window's action needs were not asked for.
TEST_F(CarryCli, RefusesWhatTheWindowDoesNotOffer)
{
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"year", "carry-forward", "--carry-account", "4711", "--equity-account", "809"},
         "Das Konto 4711 ist kein Saldenvortragskonto"},
        {{"year", "carry-forward", "--carry-account", "9000", "--equity-account", "1200"},
         "Das Konto 1200 ist kein Konto für den Gewinn"},
        {carry + QStringList{"--euro"}, "Das Jahr wird schon in Euro geführt."},
    };
    for (const auto& c : cases) {
        const auto r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_EQ(openingPostings(), 0);
    EXPECT_EQ(openItems(), 0);

    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Ohne Sammelkonto", "--chart", "SKR 03", "--year", "2009",
                       "--sammel-forderungen", "0"})
                  .exitCode,
              0);
    ASSERT_EQ(cli.run({"company", "open", "2"}).exitCode, 0);
    const auto r = cli.run(carry);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("MELDUNG: Der Mandant ist nicht richtig eingestellt!")) << r.err.toStdString();
}

// A posting on a missing account was left out of the balances in silence.
TEST_F(CarryCli, APostingOnAMissingAccountIsShownAsAHint)
{
    ASSERT_TRUE(kx::Database(y2009).exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) "
                                         "VALUES (1200, 4711, 5, 5, 0, '2009-03-01', 1)"));
    const auto r = cli.run(carry);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("HINWEIS: Kontonr:4711 nicht gefunden ?!?!")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Salden wurden erfolgreich ins nächste Jahr gebucht!"));
}

// A debtor number as collective account: the balance movement followed it
// forever. It is refused where it is set.
TEST(CompanyCli, RefusesAPersonalAccountAsCollectiveAccount)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    for (const char* option : {"--sammel-forderungen", "--sammel-verbindlichkeiten"}) {
        const auto r = cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", option, "10000"});
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_TRUE(r.err.contains("Das Konto 10000 ist die Nummer eines Personenkontos")) << r.err.toStdString();
    }
    const auto list = cli.run({"--format", "json", "company", "list"});
    EXPECT_TRUE(list.json().array().isEmpty()) << list.out.toStdString();
}
