/*
 * Tests of UnitOfWork, which opens a year database with other databases attached under a schema
 * name and keeps its writes in a transaction until commit. The fixture creates table T in
 * directory J, and table S holding one row of 7 in directory M. rows() counts through a separate
 * Database opened in ExistingOnly mode, so it sees only committed data. The tests cover commit
 * visibility, the loss of uncommitted writes on leaving scope, read-only attachments, missing
 * files, and a run-time error partway through forEachRow.
 */
#include "store/unitofwork.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

class UnitOfWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = dir.filePath(QStringLiteral("J"));
        company = dir.filePath(QStringLiteral("M"));
        Database j(year);
        ASSERT_TRUE(j.exec(QStringLiteral("CREATE TABLE T (n INTEGER)")));
        Database m(company);
        ASSERT_TRUE(m.exec(QStringLiteral("CREATE TABLE S (n INTEGER)")));
        ASSERT_TRUE(m.exec(QStringLiteral("INSERT INTO S VALUES (7)")));
    }
    qlonglong rows(const QString& dirPath, const QString& table)
    {
        Database db(dirPath, Database::Mode::ExistingOnly);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    test::TempDir dir;
    QString year;
    QString company;
};

TEST_F(UnitOfWorkTest, WritesBecomeVisibleOnlyWithTheCommit)
{
    {
        UnitOfWork unit(year, {{QStringLiteral("comp"), company}});
        ASSERT_TRUE(unit.isActive()) << unit.error().toStdString();
        // Copies the 7 from the attached company table into T inside the unit's transaction.
        ASSERT_TRUE(unit.db().exec(QStringLiteral("INSERT INTO main.T SELECT n FROM comp.S")));
        EXPECT_EQ(rows(year, QStringLiteral("T")), 0) << "another connection sees nothing before the commit";
        ASSERT_TRUE(unit.commit());
    }
    // After the commit the separate connection sees the one copied row.
    EXPECT_EQ(rows(year, QStringLiteral("T")), 1);

    {
        UnitOfWork unit(year);
        ASSERT_TRUE(unit.db().exec(QStringLiteral("INSERT INTO T VALUES (1)")));
        // An error ends the action: the unit goes without a commit.
    }
    // The second unit's insert was never committed, so the count stays at the 1 from before.
    EXPECT_EQ(rows(year, QStringLiteral("T")), 1);
}

TEST_F(UnitOfWorkTest, AReadOnlyAttachmentStaysFreeForOtherWriters)
{
    UnitOfWork unit(year, {{QStringLiteral("comp"), company}});
    ASSERT_TRUE(unit.isActive()) << unit.error().toStdString();
    EXPECT_EQ(unit.db().scalar(QStringLiteral("SELECT n FROM comp.S")).toInt(), 7);
    // A second connection writes S and commits while the unit still has comp attached, so
    // attaching does not block other writers.
    Database other(company);
    Transaction t(other);
    ASSERT_TRUE(t.isActive()) << other.lastError().toStdString();
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO S VALUES (8)")));
    EXPECT_TRUE(t.commit());
    EXPECT_FALSE(unit.db().exec(QStringLiteral("INSERT INTO comp.S VALUES (9)"))) << "read-only";
}

TEST_F(UnitOfWorkTest, AMissingFileIsAnErrorAndNeverCreated)
{
    const QString missing = dir.filePath(QStringLiteral("nicht-da"));
    // The error names the database file belonging to the missing directory, and neither UnitOfWork
    // creates it.
    UnitOfWork attached(year, {{QStringLiteral("comp"), missing}});
    EXPECT_FALSE(attached.isActive());
    EXPECT_TRUE(attached.error().contains(databaseFile(missing))) << attached.error().toStdString();
    UnitOfWork unit(missing);
    EXPECT_FALSE(unit.isActive());
    EXPECT_FALSE(QDir(missing).exists());
}

TEST_F(UnitOfWorkTest, ReadErrorsAreNotTakenForTheLastRow)
{
    Database j(year);
    int seen = 0;
    // A run-time error after the first rows: the loop stops and reports it.
    ASSERT_TRUE(j.exec(QStringLiteral("INSERT INTO T VALUES (0), (0), (1)")));
    // For the two rows with n = 0 the argument is -9223372036854775807. For n = 1 it is the
    // smallest 64-bit integer, whose absolute value SQLite reports as an integer overflow, so two
    // rows reach the callback before forEachRow returns false.
    const bool ok = j.forEachRow(QStringLiteral("SELECT abs(-9223372036854775807 - n) FROM T"),
                                 [&](const QSqlQuery&) { ++seen; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(j.failed());
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(j.lastError().isEmpty());
}

} // namespace
} // namespace kx
