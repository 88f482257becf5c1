/*
 * Support code shared by the test binaries. It fixes the environment variables the results depend
 * on and resolves source and template paths from compile-time directories. It provides temporary
 * directories and gtest printers for QString and Amount.
 */
#include "support/testenv.h"

#include "common/amount.h"

#include <QDir>

#include <ctime>

// Placed in Qt's namespace so gtest finds this printer through argument-dependent lookup for
// QString.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace kx::test {

void fixTestEnvironment()
{
    qputenv("TZ", "Europe/Berlin");
    qputenv("LANG", "C.UTF-8");
    qputenv("KONTORIX_SHARE", KONTORIX_TEST_SHARE_DIR);
    // tzset makes the C library read the new TZ value, which it would not do otherwise.
    tzset();
}

QString shareDir()
{
    const QByteArray env = qgetenv("KONTORIX_SHARE");
    // The environment variable wins, so a value set by a parent process reaches children; the
    // compile-time directory is the fallback.
    return env.isEmpty() ? QString::fromUtf8(KONTORIX_TEST_SHARE_DIR) : QString::fromUtf8(env);
}

QString sourcePath(const QString& relative)
{
    return QDir(QString::fromUtf8(KONTORIX_TEST_SOURCE_DIR)).filePath(relative);
}

// QTemporaryDir replaces the XXXXXX with unique characters and removes the directory when the
// object is destroyed.
TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/kontorix-test-XXXXXX")) {}

} // namespace kx::test

void kx::PrintTo(const kx::Amount& a, std::ostream* os)
{
    *os << a.toDouble();
}
