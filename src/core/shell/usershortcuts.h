#pragma once
#include <QList>
#include <QString>

namespace kx {

class SettingsStore;

// One of the user's own shortcuts in the navigation bar: bound to an action
// of the main window, or opening a file or an internet address kept as hint.
struct UserShortcut {
    QString caption;
    QString hint;
    QString action;      // the action's name; empty for file and address shortcuts
    int imageIndex = 45; // 45 files, 0 addresses, negative: no image
};

inline constexpr int kFileShortcutImage = 45;
inline constexpr int kAddressShortcutImage = 0;

// Kept under "WINPOS\EIGENEVERKN": ANZAHL, then per button i (from 0) the key
// "WINPOS\EIGENEVERKN\" + i with Caption, Hint and Action.
QList<UserShortcut> loadUserShortcuts(const SettingsStore& settings);
void saveUserShortcuts(SettingsStore& settings, const QList<UserShortcut>& shortcuts);

// An address the shortcut editor accepts: it begins with "www." or "http://".
bool isInternetAddress(const QString& text);

// A file or address shortcut opens its target only when it is an existing
// file or names an address ("www." or "http:", in any case).
bool opensWithShell(const QString& target);

} // namespace kx
