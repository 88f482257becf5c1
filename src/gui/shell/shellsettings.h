#pragma once
#include <QMap>
#include <QString>

namespace kx::gui {

// The workstation settings the main window reads and writes (section
// "Masken" and friends). Values are strings; the flag rule lives in
// readFlag/writeFlag so that every store behaves the same.
class ShellSettings {
public:
    virtual ~ShellSettings() = default;
    // A missing or blank value yields the default.
    virtual QString readString(const QString& section, const QString& name, const QString& defaultValue) const = 0;
    virtual void writeString(const QString& section, const QString& name, const QString& value) = 0;

    // Empty yields the default, "1" and "0" yield 1 and 0, any other text the default.
    int readFlag(const QString& section, const QString& name, int defaultValue) const;
    void writeFlag(const QString& section, const QString& name, bool value);
};

// Keeps the values in memory: for tests and for a run without a settings file.
class MemorySettings final : public ShellSettings {
public:
    QString readString(const QString& section, const QString& name, const QString& defaultValue) const override;
    void writeString(const QString& section, const QString& name, const QString& value) override;

private:
    QMap<QString, QString> values_;
};

// The per-user INI file that stands in for the registry key
// "Software\ZEM-Software\ZEM-FIBU\Einstellungen\" + section.
class IniShellSettings final : public ShellSettings {
public:
    explicit IniShellSettings(QString fileName);
    QString readString(const QString& section, const QString& name, const QString& defaultValue) const override;
    void writeString(const QString& section, const QString& name, const QString& value) override;

    // ~/.config/ZEM-Software/ZEM-FIBU.ini
    static QString defaultFileName();

private:
    QString fileName_;
};

} // namespace kx::gui
