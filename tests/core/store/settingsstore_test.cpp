/*
 * Checks how SettingsStore reads flags and strings, and that the values written survive sync and a
 * reopening of the ini file. The test expects every section to be stored under an [Einstellungen]
 * group.
 */
#include "store/settingsstore.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kx;

TEST(SettingsStore, FlagsAndStringsFollowTheReadRules)
{
    test::TempDir d;
    const QString ini = d.filePath("ZEM-FIBU.ini");
    {
        SettingsStore s(ini);
        struct Case {
            const char* stored;
            int expected;
        };
        // Empty and other numbers give the default; text that is no number too.
        const Case cases[] = {{"", 7}, {"1", 1}, {"0", 0}, {"2", 7}, {"-1", 7}, {"ja", 7}};
        for (const Case& c : cases) {
            s.writeString("Masken", "VIS_Test", c.stored);
            EXPECT_EQ(s.readFlag("Masken", "VIS_Test", 7), c.expected) << c.stored;
        }
        // A key that was never written also gives the default.
        EXPECT_EQ(s.readFlag("Masken", "fehlt", 1), 1);
        s.writeString("Verzeichnis", "Temp", "   ");
        EXPECT_EQ(s.readString("Verzeichnis", "Temp", "vorgabe"), "vorgabe") << "blank counts as missing";
        s.writeFlag("Masken", "VIS_OutlookGroup", false);
        s.writeString("WINPOS\\EIGENEVERKN", "Anzahl", "3");
        ASSERT_TRUE(s.sync());
    }
    // The first store is already destroyed here, so this instance can only read what sync wrote to
    // the file.
    SettingsStore again(ini);
    EXPECT_EQ(again.readString("Masken", "VIS_OutlookGroup"), "0");
    EXPECT_EQ(again.readString("WINPOS\\EIGENEVERKN", "Anzahl"), "3");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("[Einstellungen]")) << "the sections lie below Einstellungen";
}
