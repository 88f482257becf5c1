/*
 * Loads and saves the user's own navigation-bar shortcuts in the settings store, one section per
 * button numbered from 0 under a common section that holds their count, and tells address targets
 * from file targets. Loading reads Caption, Hint and Action and picks an image index. Saving
 * writes the count and those three texts, then syncs the store.
 */
#include "usershortcuts.h"

#include "store/settingsstore.h"

#include <QFileInfo>

namespace kx {

namespace {
const QString kSection = QStringLiteral("WINPOS\\EIGENEVERKN");

QString buttonSection(int i)
{
    return kSection + QLatin1Char('\\') + QString::number(i);
}
} // namespace

QList<UserShortcut> loadUserShortcuts(const SettingsStore& settings)
{
    QList<UserShortcut> out;
    // A missing or non-numeric count parses as 0, so no buttons load, and a negative count loads
    // none either.
    const int count = settings.readString(kSection, QStringLiteral("ANZAHL"), QStringLiteral("0")).trimmed().toInt();
    for (int i = 0; i < count; ++i) {
        const QString section = buttonSection(i);
        UserShortcut s;
        s.caption = settings.readString(section, QStringLiteral("Caption"));
        s.hint = settings.readString(section, QStringLiteral("Hint"));
        s.action = settings.readString(section, QStringLiteral("Action"));
        const int defaultImage = isInternetAddress(s.hint) ? kAddressShortcutImage : kFileShortcutImage;
        bool ok = false;
        const int image = settings.readString(section, QStringLiteral("ImageIndex")).trimmed().toInt(&ok);
        s.imageIndex = ok ? image : defaultImage;
        out.append(s);
    }
    return out;
}

void saveUserShortcuts(SettingsStore& settings, const QList<UserShortcut>& shortcuts)
{
    settings.writeString(kSection, QStringLiteral("ANZAHL"), QString::number(shortcuts.size()));
    for (int i = 0; i < shortcuts.size(); ++i) {
        const QString section = buttonSection(i);
        settings.writeString(section, QStringLiteral("Caption"), shortcuts.at(i).caption);
        settings.writeString(section, QStringLiteral("Hint"), shortcuts.at(i).hint);
        settings.writeString(section, QStringLiteral("Action"), shortcuts.at(i).action);
    }
    settings.sync();
}

bool isInternetAddress(const QString& text)
{
    return text.startsWith(QLatin1String("www.")) || text.startsWith(QLatin1String("http://"));
}

bool opensWithShell(const QString& target)
{
    const QString lower = target.toLower();
    return QFileInfo(target).isFile() || lower.contains(QLatin1String("www.")) || lower.contains(QLatin1String("http:"));
}

} // namespace kx
