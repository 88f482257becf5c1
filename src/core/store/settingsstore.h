#pragma once
#include <QString>
#include <memory>

class QSettings;

namespace kx {

// The workstation settings: a per-user INI file whose groups are
// "Einstellungen/" + section ("Masken", "WINPOS/EIGENEVERKN", ...). Values are
// strings, flags are "1"/"0".
class SettingsStore {
public:
    // The INI file of this user (~/.config/ZEM-Software/ZEM-FIBU.ini).
    static QString defaultFile();

    explicit SettingsStore(const QString& iniFile = defaultFile());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A missing or blank value yields the default.
    QString readString(const QString& section, const QString& name, const QString& defaultValue = {}) const;
    // Empty yields the default, "1" 1, "0" 0, any other number the default;
    // text that is not a number yields the default as well.
    int readFlag(const QString& section, const QString& name, int defaultValue) const;
    void writeString(const QString& section, const QString& name, const QString& value);
    void writeFlag(const QString& section, const QString& name, bool value);
    bool sync();

private:
    static QString key(const QString& section, const QString& name);
    std::unique_ptr<QSettings> settings_;
};

} // namespace kx
