#include "postingfixture.h"
#include "support/storingchild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <random>

using namespace kx;
using namespace kx::test;

namespace {

void startChild(QProcess& p, const QString& dir, int seed, int count)
{
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kStoringChildSwitch), dir, QString::number(seed), QString::number(count)});
}

QString integrity(Database& db)
{
    return db.scalar("PRAGMA integrity_check").toString();
}

} // namespace

// A store killed at any point leaves all of the posting, its number, its
// open item and its balance effect, or none of it.
TEST_F(PostingFixture, StoresKilledAtRandomPointsLeaveNoHalfPosting)
{
    ASSERT_TRUE(year->exec("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 0)"));
    std::mt19937 rng(4711);
    qint64 before = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        startChild(child, state.Jahrverzeichnis, round, 0);
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::msleep(rng() % 60);
        child.kill();
        child.waitForFinished();

        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        EXPECT_EQ(integrity(db), "ok");
        const QStringList drift = runningBalanceDrift(db, 1400, 1600);
        EXPECT_TRUE(drift.isEmpty()) << "round " << round << ": " << drift.join("; ").toStdString();
        const qint64 postings = db.scalar("SELECT COUNT(*) FROM BUCHUNG").toLongLong();
        EXPECT_GT(postings, before);
        before = postings;
        // Every number drawn is in a posting, every posting's number was drawn once.
        EXPECT_EQ(db.scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toLongLong(), postings);
        EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT Buchungsnummer) FROM BUCHUNG").toLongLong(), postings);
        // An invoice's open item exists exactly when its posting does.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM OP o LEFT JOIN BUCHUNG b ON b.BuchNr = o.Dialognummer "
                            "WHERE b.BuchNr IS NULL OR b.Offen <> o.Nummer")
                      .toLongLong(),
                  0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Soll = 10000").toLongLong(),
                  db.scalar("SELECT COUNT(*) FROM OP").toLongLong());
    }
}

// Two workstations storing into one year at the same time: both wait for
// each other instead of failing, and no document number is given twice.
TEST_F(PostingFixture, TwoProcessesStoringAtOnceBothSucceedWithDistinctNumbers)
{
    ASSERT_TRUE(year->exec("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 0)"));
    constexpr int kEach = 150;
    QProcess a, b;
    startChild(a, state.Jahrverzeichnis, 1, kEach);
    startChild(b, state.Jahrverzeichnis, 2, kEach);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 2 * kEach);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT Buchungsnummer) FROM BUCHUNG").toInt(), 2 * kEach);
    EXPECT_EQ(db.scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 2 * kEach);
    const QStringList drift = runningBalanceDrift(db, 1400, 1600);
    EXPECT_TRUE(drift.isEmpty()) << drift.join("; ").toStdString();
}
