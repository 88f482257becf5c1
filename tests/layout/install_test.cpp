// cmake --install puts the programs, the templates, the icon, the desktop file
// and the AppStream metadata where a desktop and the programs look for them.
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kx::test;

// Runs the real install step into a temporary prefix, then checks the installed files, the keys of
// the desktop entry, that the installed command-line program can initialise a data folder, and,
// when a metadata validator is found on PATH, the metainfo file.
TEST(Install, ProgramsTemplatesIconAndDesktopFileInTheirStandardPlaces)
{
    TempDir prefix;
    QProcess install;
    // The cmake executable and the build directory come from compile-time definitions. --prefix
    // sends every install destination below the temporary directory.
    install.start(QStringLiteral(KONTORIX_CMAKE_COMMAND),
                  {"--install", QStringLiteral(KONTORIX_BUILD_DIR), "--prefix", prefix.path()});
    // The limit is two minutes, given in milliseconds. A timeout fails the test before the exit
    // code is read.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir root(prefix.path());
    for (const char* file : {"bin/kontorix", "bin/kontorix-cli", "share/kontorix/MAN_ST/kontorix.db",
                             "share/kontorix/start_jahr/kontorix.db", "share/kontorix/rahmen_SKR_03/kontorix.db",
                             "share/applications/de.zemsoftware.kontorix.desktop",
                             "share/metainfo/de.zemsoftware.kontorix.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/de.zemsoftware.kontorix.svg",
                             "share/icons/hicolor/256x256/apps/de.zemsoftware.kontorix.png",
                             "share/icons/hicolor/48x48/apps/de.zemsoftware.kontorix.png"})
        EXPECT_TRUE(QFile::exists(root.filePath(file))) << file;
    // A stamp file of this name must not end up among the installed templates.
    EXPECT_FALSE(QFile::exists(root.filePath("share/kontorix/.templates.stamp")));

    // QSettings reads the desktop file as INI, and "Desktop Entry" is its group.
    QSettings desktop(root.filePath("share/applications/de.zemsoftware.kontorix.desktop"), QSettings::IniFormat);
    desktop.beginGroup("Desktop Entry");
    EXPECT_EQ(desktop.value("Exec").toString(), "kontorix");
    EXPECT_EQ(desktop.value("Icon").toString(), "de.zemsoftware.kontorix");
    EXPECT_EQ(desktop.value("Type").toString(), "Application");
    EXPECT_TRUE(desktop.value("Categories").toString().contains("Office"));

    // The installed command line finds its templates next to itself.
    TempDir data;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the share override leaves the child process no environment hint for its templates.
    // XDG_CONFIG_HOME keeps the settings it writes inside the temporary directory.
    env.remove("KONTORIX_SHARE");
    env.insert("XDG_CONFIG_HOME", data.filePath("config"));
    cli.setProcessEnvironment(env);
    cli.start(root.filePath("bin/kontorix-cli"), {"--data", data.filePath("P"), "init"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    // When the tool is not installed this step is skipped rather than failed. --no-net keeps the
    // validation offline.
    const QString validator = QStandardPaths::findExecutable("appstreamcli");
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {"validate", "--no-net", "--pedantic",
                                root.filePath("share/metainfo/de.zemsoftware.kontorix.metainfo.xml")});
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
}
