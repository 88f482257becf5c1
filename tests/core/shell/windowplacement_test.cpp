/*
 * Checks how a window's position, size, sort order and maximised state are read from and written
 * to a settings section. Defaults and smallest sizes come from PlacementDefaults. Reading falls
 * back to defaults when nothing, or a value that is not a number, is stored, and it raises sizes
 * below the minimum. Writing stores geometry for a normal window alone. The shared FENSTER/WinMax
 * switch and the section's WINDOWSTATE decide, under a MaximiseRule, whether the window opens
 * maximised.
 */
#include "store/settingsstore.h"
#include "shell/windowplacement.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Default size 748 × 473, smallest size 600 × 330, default sort Nummer.
const PlacementDefaults kDefaults{748, 473, 600, 330, "Nummer"};
const QString kSection = "WINPOS\\TEST";

TEST(WindowPlacement, DefaultsMinimumsAndStoredGeometry)
{
    test::TempDir dir;
    SettingsStore settings(dir.filePath("s.ini"));
    // With nothing stored, left is 0, the size is the default and the window is not maximised.
    WindowPlacement p = readWindowPlacement(settings, kSection, kDefaults);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.width, 748);
    EXPECT_EQ(p.height, 473);
    EXPECT_EQ(p.sort, "Nummer");
    EXPECT_FALSE(p.maximised);

    // A stored 400 × 200 reads back as 600 × 330, because each side below its minimum is raised to
    // it. Position and sort are taken as stored.
    writeWindowPlacement(settings, kSection, {20, 30, 400, 200, false, "Kostenstelle"});
    p = readWindowPlacement(settings, kSection, kDefaults);
    EXPECT_EQ(p.left, 20);
    EXPECT_EQ(p.top, 30);
    EXPECT_EQ(p.width, 600) << "raised to the smallest width";
    EXPECT_EQ(p.height, 330);
    EXPECT_EQ(p.sort, "Kostenstelle");

    // A value that does not read as a number falls back to the default 748, not to the minimum
    // 600.
    settings.writeString(kSection, "WIDTH", "breit");
    EXPECT_EQ(readWindowPlacement(settings, kSection, kDefaults).width, 748) << "a damaged number takes the default";
}

// A maximised or minimised window writes its state and order but keeps the
// last normal geometry; the shared WinMax follows the closing window.
TEST(WindowPlacement, OnlyANormalWindowWritesItsGeometryAndWinMaxFollowsTheClosingWindow)
{
    test::TempDir dir;
    SettingsStore settings(dir.filePath("s.ini"));
    // A normal window writes WINDOWSTATE 0 and also sets the shared WinMax to 0.
    writeWindowPlacement(settings, kSection, {20, 30, 700, 400, false, "Nummer"});
    EXPECT_EQ(settings.readString(kSection, "WINDOWSTATE"), "0");
    EXPECT_EQ(settings.readString("FENSTER", "WinMax"), "0");

    // For a maximised window, state and sort are written but WIDTH stays at the 700 from the last
    // normal write. Restoring the window therefore gives the normal size back.
    writeWindowPlacement(settings, kSection, {0, 0, 1280, 800, true, "Name"});
    EXPECT_EQ(settings.readString(kSection, "WINDOWSTATE"), "1");
    EXPECT_EQ(settings.readString("FENSTER", "WinMax"), "1");
    EXPECT_EQ(settings.readString(kSection, "SORT"), "Name");
    EXPECT_EQ(settings.readString(kSection, "WIDTH"), "700");

    WindowPlacement minimised{5, 5, 160, 30, false, "Nummer"};
    minimised.minimised = true;
    // A minimised window writes state 0 and WinMax 0 but no geometry. LEFT and HEIGHT still hold
    // 20 and 400, not 5 and 30.
    writeWindowPlacement(settings, kSection, minimised);
    EXPECT_EQ(settings.readString(kSection, "WINDOWSTATE"), "0");
    EXPECT_EQ(settings.readString("FENSTER", "WinMax"), "0");
    EXPECT_EQ(settings.readString(kSection, "LEFT"), "20");
    EXPECT_EQ(settings.readString(kSection, "HEIGHT"), "400");
}

TEST(WindowPlacement, EachRuleOpensMaximisedFromItsOwnSwitches)
{
    struct Case {
        MaximiseRule rule;
        bool option;
        const char* windowState; // nullptr: not stored
        const char* winMax;
        bool maximised;
    };
    // Under AnySwitch, the option, WINDOWSTATE 1 or WinMax 1 each open the window maximised. Under
    // BothSwitches, only both stored switches at 1 do. Neither the option nor WinMax without a
    // stored WINDOWSTATE is enough.
    const Case cases[] = {
        {MaximiseRule::AnySwitch, false, nullptr, nullptr, false},
        {MaximiseRule::AnySwitch, true, nullptr, nullptr, true},
        {MaximiseRule::AnySwitch, false, "1", "0", true},
        {MaximiseRule::AnySwitch, false, "0", "1", true},
        {MaximiseRule::AnySwitch, false, "0", "0", false},
        {MaximiseRule::AnySwitch, true, "0", "0", true},
        {MaximiseRule::BothSwitches, false, "1", "1", true},
        {MaximiseRule::BothSwitches, false, "1", "0", false},
        {MaximiseRule::BothSwitches, false, "0", "1", false},
        {MaximiseRule::BothSwitches, true, "0", "0", false},
        {MaximiseRule::BothSwitches, true, nullptr, "1", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh directory, so a switch written by one case cannot reach the next.
        test::TempDir dir;
        SettingsStore settings(dir.filePath("s.ini"));
        if (c.windowState)
            settings.writeString(kSection, "WINDOWSTATE", c.windowState);
        if (c.winMax)
            settings.writeString("FENSTER", "WinMax", c.winMax);
        PlacementDefaults defaults = kDefaults;
        defaults.rule = c.rule;
        // The fourth argument is the option. The failure message names the rule and every input,
        // with "-" for a value that is not stored.
        EXPECT_EQ(readWindowPlacement(settings, kSection, defaults, c.option).maximised, c.maximised)
            << (c.rule == MaximiseRule::AnySwitch ? "any" : "both") << " option " << c.option << " WINDOWSTATE "
            << (c.windowState ? c.windowState : "-") << " WinMax " << (c.winMax ? c.winMax : "-");
    }
}

} // namespace
} // namespace kx
