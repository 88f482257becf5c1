#include "store/settingsstore.h"
#include "shell/windowplacement.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

const PlacementDefaults kDefaults{748, 473, 600, 330, "Nummer"};
const QString kSection = "WINPOS\\TEST";

TEST(WindowPlacement, DefaultsMinimumsAndTheTwoMaximiseSwitches)
{
    test::TempDir dir;
    SettingsStore settings(dir.filePath("s.ini"));
    WindowPlacement p = readWindowPlacement(settings, kSection, kDefaults);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.width, 748);
    EXPECT_EQ(p.height, 473);
    EXPECT_EQ(p.sort, "Nummer");
    EXPECT_FALSE(p.maximised);

    writeWindowPlacement(settings, kSection, {20, 30, 400, 200, true, "Kostenstelle"});
    p = readWindowPlacement(settings, kSection, kDefaults);
    EXPECT_EQ(p.left, 20);
    EXPECT_EQ(p.top, 30);
    EXPECT_EQ(p.width, 600) << "raised to the smallest width";
    EXPECT_EQ(p.height, 330);
    EXPECT_EQ(p.sort, "Kostenstelle");
    EXPECT_FALSE(p.maximised) << "WINDOWSTATE alone does not maximise";

    settings.writeFlag("FENSTER", "WinMax", true);
    EXPECT_TRUE(readWindowPlacement(settings, kSection, kDefaults).maximised);
}

} // namespace
} // namespace kx
