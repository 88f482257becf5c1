/*
 * Checks that user shortcuts survive a save and load through a settings file in order, with their
 * images, and which targets count as openable. saveUserShortcuts writes a count under
 * WINPOS\EIGENEVERKN plus one numbered entry per shortcut. loadUserShortcuts reads them back and
 * fills in an image for file and address targets. opensWithShell and isInternetAddress judge a
 * target string on its own.
 */
#include "store/settingsstore.h"
#include "shell/usershortcuts.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(UserShortcuts, ComeBackInTheSameOrderWithTheirImages)
{
    test::TempDir dir;
    const QString ini = dir.filePath(QStringLiteral("einstellungen.ini"));
    {
        SettingsStore settings(ini);
        // The first shortcut names an action. The file path and the address have none and,
        // whatever number is given here, they are expected to load with the file and address
        // images.
        saveUserShortcuts(settings, {{QStringLiteral("Bilanz"), QStringLiteral("Bilanz"), QStringLiteral("Action_Bilanz"), 0},
                                     {QStringLiteral("preise.ods"), QStringLiteral("/home/buero/preise.ods"), QString(), 45},
                                     {QStringLiteral("www.elster.de"), QStringLiteral("www.elster.de"), QString(), 0}});
    }
    SettingsStore settings(ini);
    // ANZAHL holds the shortcut count, stored as text.
    EXPECT_EQ(settings.readString(QStringLiteral("WINPOS\\EIGENEVERKN"), QStringLiteral("ANZAHL")), QStringLiteral("3"));
    const QList<UserShortcut> loaded = loadUserShortcuts(settings);
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(0).action, QStringLiteral("Action_Bilanz"));
    EXPECT_EQ(loaded.at(1).caption, QStringLiteral("preise.ods"));
    EXPECT_EQ(loaded.at(1).hint, QStringLiteral("/home/buero/preise.ods"));
    EXPECT_EQ(loaded.at(1).imageIndex, kFileShortcutImage);
    EXPECT_EQ(loaded.at(2).caption, QStringLiteral("www.elster.de"));
    EXPECT_EQ(loaded.at(2).imageIndex, kAddressShortcutImage);

    // An image given in the settings wins; a negative one means none.
    settings.writeString(QStringLiteral("WINPOS\\EIGENEVERKN\\1"), QStringLiteral("ImageIndex"), QStringLiteral("-1"));
    // Writing under section \1 changes loaded.at(1), so entries are numbered from 0. The stored −1
    // is kept rather than replaced by the file image.
    EXPECT_EQ(loadUserShortcuts(settings).at(1).imageIndex, -1);
}

TEST(UserShortcuts, OpenOnlyExistingFilesAndAddresses)
{
    test::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString target;
        bool opens;
    };
    for (const Case& c : {Case{file, true}, Case{dir.filePath(QStringLiteral("fehlt.txt")), false},
                          Case{QStringLiteral("WWW.Elster.de"), true}, Case{QStringLiteral("HTTP://zem.de"), true},
                          Case{dir.path(), false}, Case{QString(), false}})
        EXPECT_EQ(opensWithShell(c.target), c.opens) << c.target.toStdString();
    EXPECT_TRUE(isInternetAddress(QStringLiteral("http://zem.de")));
    EXPECT_FALSE(isInternetAddress(QStringLiteral("https://zem.de")));
    EXPECT_FALSE(isInternetAddress(QStringLiteral("ftp.zem.de")));
}

} // namespace
} // namespace kx
