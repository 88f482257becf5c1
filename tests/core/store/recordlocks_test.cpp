#include "store/recordlocks.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;

TEST(RecordLocks, HeldRecordIsRefusedUntilReleased)
{
    test::TempDir p;
    RecordLocks locks(p.path());
    ASSERT_TRUE(locks.isOpen());
    const QString m = p.filePath("MAN1");
    {
        auto first = lockRecord(locks, m, "BU_JAHR", "2009");
        ASSERT_TRUE(first);
        EXPECT_FALSE(lockRecord(locks, m, "BU_JAHR", "2009")) << "a second window may not edit the same record";
        EXPECT_FALSE(lockRecord(locks, m + "/", "bu_jahr", "2009")) << "same record, other spelling";
        EXPECT_TRUE(lockRecord(locks, m, "BU_JAHR", "2010"));
    }
    EXPECT_TRUE(lockRecord(locks, m, "BU_JAHR", "2009")) << "released when the lock went out of scope";
}

// Two processes on one data root: the second cannot lock what the first
// holds; after the first dies without releasing, the clean-up at start frees it.
TEST(RecordLocks, AreSharedBetweenProcessesAndStaleOnesAreRemoved)
{
    test::TempDir p;
    int ready[2], quit[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(quit), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordLocks own(p.path());
        const char ok = own.tryLock(p.filePath("MAN1/2009"), "KONTEN", "1200") ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(quit[0], &c, 1); // held until the parent has looked
        _exit(0);                    // dies without releasing, like a crashed run
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    RecordLocks locks(p.path());
    EXPECT_FALSE(lockRecord(locks, p.filePath("MAN1/2009"), "KONTEN", "1200"));
    EXPECT_TRUE(locks.holder(p.filePath("MAN1/2009"), "KONTEN", "1200").startsWith(QString::number(child) + "@"));
    EXPECT_EQ(locks.removeStale(), 0) << "a running holder keeps its lock";

    (void)!write(quit[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(locks.removeStale(), 1);
    EXPECT_TRUE(lockRecord(locks, p.filePath("MAN1/2009"), "KONTEN", "1200"));
}

// Through a symbolic link to the data root a second process took a record the
// first one held: the lock was keyed by the path as typed.
TEST(RecordLocks, AreKeyedByTheRealPathWhateverWayTheRootIsReached)
{
    test::TempDir home;
    const QString real = home.filePath("P");
    const QString link = home.filePath("Verknuepfung");
    ASSERT_TRUE(QDir().mkpath(real + "/MAN1/2009"));
    ASSERT_TRUE(QFile::link(real, link));
    int ready[2], quit[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(quit), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordLocks own(real);
        const char ok = own.tryLock(real + "/MAN1/2009", "KONTEN", "1200") ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(quit[0], &c, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    {
        RecordLocks locks(link);
        EXPECT_FALSE(lockRecord(locks, link + "/MAN1/2009", "KONTEN", "1200"));
        EXPECT_FALSE(lockRecord(locks, link + "/MAN1/../MAN1/2009/", "KONTEN", "1200"));
        EXPECT_FALSE(locks.holder(link + "/MAN1/2009", "KONTEN", "1200").isEmpty());
    }
    (void)!write(quit[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
}
