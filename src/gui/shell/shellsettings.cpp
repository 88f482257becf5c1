/*
 * Implements the shared flag rule on top of readString and writeString, plus two stores: an
 * in-memory map and an INI file under the user's config location. Both build the key from section
 * and name and treat a blank value as absent.
 */
#include "shellsettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kx::gui {

int ShellSettings::readFlag(const QString& section, const QString& name, int defaultValue) const
{
    // Example: " 1 " trims to "1" and gives 1; "yes" gives the default.
    const QString v = readString(section, name, QString()).trimmed();
    if (v == QLatin1String("1"))
        return 1;
    if (v == QLatin1String("0"))
        return 0;
    return defaultValue;
}

void ShellSettings::writeFlag(const QString& section, const QString& name, bool value)
{
    writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString MemorySettings::readString(const QString& section, const QString& name, const QString& defaultValue) const
{
    // The key joins section and name with '/': section "Masken" and name "A" give "Masken/A".
    const QString v = values_.value(section + QLatin1Char('/') + name);
    return v.trimmed().isEmpty() ? defaultValue : v;
}

void MemorySettings::writeString(const QString& section, const QString& name, const QString& value)
{
    values_.insert(section + QLatin1Char('/') + name, value);
}

IniShellSettings::IniShellSettings(QString fileName) : fileName_(std::move(fileName)) {}

namespace {
QString keyOf(const QString& section, const QString& name)
{
    QString s = section;
    // Backslashes in a section become '/', so a nested section maps to nested INI groups under
    // "Einstellungen".
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("Einstellungen/") + s + QLatin1Char('/') + name;
}
} // namespace

QString IniShellSettings::readString(const QString& section, const QString& name, const QString& defaultValue) const
{
    // A QSettings is built for each call; nothing stays open between calls.
    QSettings s(fileName_, QSettings::IniFormat);
    const QString v = s.value(keyOf(section, name)).toString();
    return v.trimmed().isEmpty() ? defaultValue : v;
}

void IniShellSettings::writeString(const QString& section, const QString& name, const QString& value)
{
    QSettings s(fileName_, QSettings::IniFormat);
    s.setValue(keyOf(section, name), value);
}

QString IniShellSettings::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ZEM-Software/ZEM-FIBU.ini");
}

} // namespace kx::gui
