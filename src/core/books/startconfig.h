#pragma once
#include <QString>

namespace kx {

struct CompanyState;

inline const QString kStartConfigFile = QStringLiteral("FIBU5.CFG");
inline const QString kOlderStartConfigFile = QStringLiteral("FIBU3.CFG");
inline const QString kOldestStartConfigFile = QStringLiteral("FIBU.CFG");
inline const QString kCompanyConfigFile = QStringLiteral("MANDANT.CFG");

struct StartConfigRead {
    enum class Source { None, Fibu5, Fibu3, Fibu };
    Source source = Source::None;
    // The file exists but its company or year line is unreadable: it is not
    // used, and problem says which file.
    bool damaged = false;
    QString file;
    QString problem;
    bool wasRead() const { return source != Source::None && !damaged; }
};

// Reads FIBU5.CFG of P, else FIBU3.CFG (lines 1 to 11), else FIBU.CFG (lines
// 1 to 4) into the state. Lines past the end of the file leave their values.
// Directories stored relative to P are made absolute; old absolute ones are
// read as they are. A damaged FIBU5.CFG still gives its password lines
// (Passwortschutz stays on unless its line says "FALSE").
StartConfigRead readStartConfigFile(const QString& programDir, CompanyState& state);
// Writes FIBU5.CFG of P whole, all 17 lines; directories under P relative to it.
bool writeStartConfigFile(const QString& programDir, const CompanyState& state);

// Replaces lines 12 and 13 (the master password hashes) of P's FIBU5.CFG;
// every other line stays. False when the file is missing or not written.
bool writeStartConfigPasswords(const QString& programDir, const QString& userHash, const QString& auditorHash);

// A damaged configuration file is kept beside it as "<file>.beschaedigt"
// (readable by the owner only, password lines as hashes) before it is written
// anew. Returns the copy's path, empty when it could not be written.
QString keepDamagedConfigFile(const QString& file);

struct CompanyConfigRead {
    bool found = false;   // the file was there
    bool damaged = false; // its collective-account lines are unreadable
    QString file;
    // The file was there and its values were taken.
    explicit operator bool() const { return found && !damaged; }
};

// Reads MANDANT.CFG of a company directory into the state. Without the file,
// or with unreadable collective-account lines, both collective accounts
// become 0; with currencies 0 or unreadable they fall back to 1 and 2 and the
// currency settings are asked for. Recomputes Buchungswaehrung either way.
CompanyConfigRead readCompanyConfig(const QString& companyDir, CompanyState& state);
bool writeCompanyConfig(const QString& companyDir, const CompanyState& state);

} // namespace kx
