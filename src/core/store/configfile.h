#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// The plain line files of the installation and the companies: one value per
// line, integers and reals in decimal, booleans "TRUE"/"FALSE".
class ConfigLines {
public:
    // Reads a whole file (UTF-8, or the old 8-bit set when it is not valid
    // UTF-8; CR LF or LF); nullopt when it cannot be read.
    static std::optional<ConfigLines> read(const QString& file);

    int count() const { return int(lines_.size()); }
    bool has(int lineNo) const { return lineNo >= 1 && lineNo <= count(); }
    QString text(int lineNo) const { return has(lineNo) ? lines_.at(lineNo - 1) : QString(); }
    std::optional<int> integer(int lineNo) const;
    // Any line other than "FALSE" counts as true; nullopt past the end.
    std::optional<bool> flag(int lineNo) const;

private:
    QStringList lines_;
};

// Collects lines and writes the file whole in one step.
class ConfigWriter {
public:
    void text(const QString& value) { lines_.append(value); }
    void integer(int value) { lines_.append(QString::number(value)); }
    void real(double value, int decimals) { lines_.append(QString::number(value, 'f', decimals)); }
    void flag(bool value) { lines_.append(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); }
    bool save(const QString& file) const;
    // Writes a new file with exactly these permissions (an old one is
    // replaced), never through a name someone else prepared.
    bool save(const QString& file, QFileDevice::Permissions permissions) const;

private:
    QStringList lines_;
};

} // namespace kx
