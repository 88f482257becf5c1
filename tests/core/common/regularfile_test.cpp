/*
 * Checks readRegularFile, which reads a file up to a byte limit. It reports Missing, TooLarge or
 * NotRegular with an error text made of the given label, the quoted file name and a reason. Links
 * are followed: a link to a regular file reads like the file itself, a dangling link counts as
 * missing, and a link to a device counts as not regular. byteLimitText names a limit in KB or MB.
 */
#include "common/regularfile.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kx::test {
namespace {

// Writes the bytes and fails the test if the file cannot be opened or is written short.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Devices and pipes report the size 0, so only the kind of file can keep
// them out; a FIFO must be refused without waiting for a writer.
TEST(RegularFileTest, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    TempDir dir;
    // 100 bytes equal the limit used below and must be read, while 101 must be refused.
    writeBytes(dir.filePath("genau.txt"), QByteArray(100, 'x'));
    writeBytes(dir.filePath("zuviel.txt"), QByteArray(101, 'x'));
    ASSERT_TRUE(QFile::link(dir.filePath("genau.txt"), dir.filePath("verweis.txt")));
    // Each link and the named pipe cover one way a path can lead to something other than a plain
    // file.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("null.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath("weg.txt"), dir.filePath("ins-leere.txt")));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("rohr.txt")).constData(), 0600), 0);
    using F = RegularFileRead::Failure;
    struct Case {
        const char* name;
        F failure;
        const char* message; // after "Die Datei \"<name>\""
    };
    const Case cases[] = {
        {"genau.txt", F::None, ""},
        {"verweis.txt", F::None, ""},
        {"zuviel.txt", F::TooLarge, " ist größer als 100 Bytes."},
        {"weg.txt", F::Missing, " gibt es nicht."},
        {"ins-leere.txt", F::Missing, " gibt es nicht."},
        {"null.txt", F::NotRegular, " ist keine gewöhnliche Datei."},
        {"rohr.txt", F::NotRegular, " ist keine gewöhnliche Datei."},
        {".", F::NotRegular, " ist keine gewöhnliche Datei."},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        const RegularFileRead read = readRegularFile(path, 100, QStringLiteral("Die Datei"));
        EXPECT_EQ(read.failure, c.failure) << c.name;
        if (c.failure == F::None) {
            ASSERT_TRUE(read.bytes) << c.name << ": " << read.error.toStdString();
            EXPECT_EQ(*read.bytes, QByteArray(100, 'x')) << c.name;
        } else {
            EXPECT_FALSE(read.bytes) << c.name;
            // The error names only the file, not the full path.
            EXPECT_EQ(read.error, QStringLiteral("Die Datei \"%1\"").arg(QFileInfo(path).fileName())
                                      + QString::fromUtf8(c.message))
                << c.name;
        }
    }
    // Opened directly rather than through a link, the device is refused just the same.
    const RegularFileRead device = readRegularFile(QStringLiteral("/dev/zero"), 100, QStringLiteral("Die Datei"));
    EXPECT_EQ(device.failure, F::NotRegular);
    // Limits count in steps of 1024, so 4 * 1024 * 1024 is "4 MB".
    EXPECT_EQ(byteLimitText(4 * 1024 * 1024), QStringLiteral("4 MB"));
    EXPECT_EQ(byteLimitText(64 * 1024), QStringLiteral("64 KB"));
}

} // namespace
} // namespace kx::test
