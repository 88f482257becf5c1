/*
 * Checks file helpers (writability probe, directory creation, copying, masked deletion, trimming
 * of path ends) and database helpers (next free number, bound queries, record counts), each inside
 * a temporary directory. Every test builds its own files or table, so none depends on another.
 */
#include "store/database.h"
#include "store/dataops.h"
#include "store/fileops.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

using namespace kx;

namespace {
// Writes one byte so the file exists and is not empty. QFile closes the file when f goes out of
// scope.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

TEST(FileOps, WritableDirectories)
{
    test::TempDir d;
    EXPECT_TRUE(isDirectoryWritable(d.path()));
    // The entry check includes hidden and system files, so a leftover probe file of any kind would
    // be found.
    EXPECT_TRUE(QDir(d.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) << "the probe is removed again";
    EXPECT_FALSE(isDirectoryWritable(d.filePath("fehlt")));
    const QString locked = d.filePath("gesperrt");
    ASSERT_TRUE(QDir().mkdir(locked));
    // With owner read and execute only, creating a sub-directory should fail. Write rights are
    // given back before the test ends.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!isDirectoryWritable(locked)) { // root may write anywhere
        EXPECT_FALSE(createDirectory(locked + "/unter"));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Missing parent directories are created along the way.
    EXPECT_TRUE(createDirectory(d.filePath("a/b/c")));
}

TEST(FileOps, CopyListAndDeleteByMask)
{
    test::TempDir d;
    const QString src = d.filePath("src"), dst = d.filePath("dst");
    ASSERT_TRUE(QDir().mkpath(src + "/sub"));
    touch(src + "/PDOXUSRS.LCK");
    touch(src + "/pdox1.tmp");
    touch(src + "/keep.db");
    ASSERT_TRUE(createDirectory(dst));
    touch(dst + "/keep.db");
    // A keep.db already in dst does not make the copy fail. The copy leaves three files, because
    // the sub-directory is skipped.
    ASSERT_TRUE(copyDirectory(src, dst));
    EXPECT_EQ(listFiles(dst, "*").size(), 3) << "files only, the sub-directory is not copied";

    // The mask removes both pdox1.tmp and the upper-case PDOXUSRS.LCK, leaving keep.db.
    deleteFiles(dst, "pdox*.*");
    const QStringList left = listFiles(dst, "*");
    EXPECT_EQ(left, QStringList({dst + "/keep.db"})) << "masks match without regard to case";
    EXPECT_TRUE(deleteFile(dst + "/keep.db"));
    EXPECT_TRUE(deleteFile(dst + "/keep.db")) << "a missing file is no error";
    // Copying from a source that does not exist reports failure.
    EXPECT_FALSE(copyFile(dst + "/fehlt", dst + "/ziel"));

    // A trailing slash or backslash is removed, and a path without one comes back unchanged.
    EXPECT_EQ(removeTrailingSeparator("/data/P/"), "/data/P");
    EXPECT_EQ(removeTrailingSeparator("C:\\FIBU\\"), "C:\\FIBU");
    EXPECT_EQ(removeTrailingSeparator("/data/P"), "/data/P");
}

TEST(DataOps, NextNumberAndBoundQueries)
{
    test::TempDir d;
    Database db(d.path());
    // The table name contains a space, so statements built from it work only when the name is
    // quoted.
    ASSERT_TRUE(db.exec("CREATE TABLE \"GELD T\" (Zaehler INTEGER, Name TEXT)"));
    EXPECT_EQ(nextNumber(db, "Zaehler", "GELD T"), 1) << "empty table";
    ASSERT_TRUE(db.exec("INSERT INTO \"GELD T\" VALUES (4, 'x'), (9, 'O''Brien')"));
    // The highest Zaehler is 9, so the next number is 9 + 1 = 10.
    EXPECT_EQ(nextNumber(db, "Zaehler", "GELD T"), 10);
    EXPECT_EQ(nextNumber(db, "Zaehler", "FEHLT"), 1) << "a failing statement gives 1";

    // The apostrophe in O'Brien is passed as a bound value, not placed into the statement text.
    auto q = openQuery(db, "GELD T", quoteName("Name") + " = ?", {"O'Brien"});
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value("Zaehler").toInt(), 9);
    // A malformed condition gives no query at all, rather than a query object that fails later.
    EXPECT_FALSE(openQuery(db, "GELD T", "Unsinn ="));
    // The bound 3 matches the rows with Zaehler 4 and 9. A statement on a missing table counts 0
    // instead of failing.
    EXPECT_EQ(countQueryRecords(db, "SELECT * FROM \"GELD T\" WHERE Zaehler > ?", {3}), 2);
    EXPECT_EQ(countQueryRecords(db, "SELECT * FROM FEHLT"), 0);
}
