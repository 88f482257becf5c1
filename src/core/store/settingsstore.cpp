/*
 * Keeps per-user settings in an INI file through QSettings. Each section and name maps onto one
 * key under the group Einstellungen; reads fall back to the caller's default, and writes reach the
 * file on sync().
 */
#include "settingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kx {

QString SettingsStore::defaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("ZEM-Software/ZEM-FIBU.ini"));
}

SettingsStore::SettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::key(const QString& section, const QString& name)
{
    // Sections were registry sub-keys joined with "\"; here they are groups.
    QString s = section;
    // Example: section WINPOS\EIGENEVERKN and name X give the key
    // Einstellungen/WINPOS/EIGENEVERKN/X.
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("Einstellungen/") + s + QLatin1Char('/') + name;
}

QString SettingsStore::readString(const QString& section, const QString& name, const QString& defaultValue) const
{
    const QString v = settings_->value(key(section, name)).toString();
    // Only the test is trimmed: a value made only of blanks gives the default, and any other value
    // comes back with its blanks.
    return v.trimmed().isEmpty() ? defaultValue : v;
}

int SettingsStore::readFlag(const QString& section, const QString& name, int defaultValue) const
{
    // Trimming makes " 1 " read as 1; "2", "ja" or a missing key give the default.
    const QString v = settings_->value(key(section, name)).toString().trimmed();
    if (v == QLatin1String("1"))
        return 1;
    if (v == QLatin1String("0"))
        return 0;
    return defaultValue;
}

void SettingsStore::writeString(const QString& section, const QString& name, const QString& value)
{
    settings_->setValue(key(section, name), value);
}

void SettingsStore::writeFlag(const QString& section, const QString& name, bool value)
{
    settings_->setValue(key(section, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::sync()
{
    settings_->sync();
    // After the file is written, status() reports an access or format error, so false means the
    // settings were not saved.
    return settings_->status() == QSettings::NoError;
}

} // namespace kx
