/*
 * Reads and writes a window's stored geometry, maximised state and list order in the settings
 * store, next to the maximised flag in section FENSTER that all windows share. Reading falls back
 * to the designed size and raises any size below the minimum up to it. Writing stores geometry
 * only for a window in normal state, updates the shared flag and then syncs the store.
 */
#include "windowplacement.h"

#include "store/settingsstore.h"

#include <algorithm>

namespace kx {

namespace {

const QString kSharedSection = QStringLiteral("FENSTER");
const QString kSharedMaximised = QStringLiteral("WinMax");

// Any text that toInt cannot parse, such as "12px", yields defaultValue instead of 0.
int readNumber(const SettingsStore& settings, const QString& section, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = settings.readString(section, name, QString::number(defaultValue)).toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

WindowPlacement readWindowPlacement(const SettingsStore& settings, const QString& section,
                                    const PlacementDefaults& defaults, bool alwaysMaximised)
{
    WindowPlacement p;
    p.left = readNumber(settings, section, QStringLiteral("LEFT"), 0);
    p.top = readNumber(settings, section, QStringLiteral("TOP"), 0);
    // A stored width of 300 with minWidth 400 gives 400; a missing width gives defaults.width,
    // which is also raised to minWidth.
    p.width = std::max(readNumber(settings, section, QStringLiteral("WIDTH"), defaults.width), defaults.minWidth);
    p.height = std::max(readNumber(settings, section, QStringLiteral("HEIGHT"), defaults.height), defaults.minHeight);
    // Only a flag reading 1 counts as set, both for the window's own flag and for the shared one.
    const bool own = settings.readFlag(section, QStringLiteral("WINDOWSTATE"), 0) == 1;
    const bool shared = settings.readFlag(kSharedSection, kSharedMaximised, 0) == 1;
    p.maximised = defaults.rule == MaximiseRule::AnySwitch ? alwaysMaximised || own || shared : own && shared;
    p.sort = settings.readString(section, QStringLiteral("SORT"), defaults.sort);
    return p;
}

void writeWindowPlacement(SettingsStore& settings, const QString& section, const WindowPlacement& placement)
{
    settings.writeFlag(section, QStringLiteral("WINDOWSTATE"), placement.maximised);
    // readWindowPlacement never reads minimised back; the field only keeps a minimised window's
    // geometry out of the store.
    if (!placement.maximised && !placement.minimised) {
        settings.writeString(section, QStringLiteral("LEFT"), QString::number(placement.left));
        settings.writeString(section, QStringLiteral("TOP"), QString::number(placement.top));
        settings.writeString(section, QStringLiteral("WIDTH"), QString::number(placement.width));
        settings.writeString(section, QStringLiteral("HEIGHT"), QString::number(placement.height));
    }
    settings.writeString(section, QStringLiteral("SORT"), placement.sort);
    // This is written on every close, so the window closed last decides how the next window opens.
    settings.writeFlag(kSharedSection, kSharedMaximised, placement.maximised);
    settings.sync();
}

} // namespace kx
