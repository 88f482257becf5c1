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
StartConfigRead readStartConfigFile(const QString& programDir, CompanyState& state);
// Writes FIBU5.CFG of P whole, all 17 lines.
bool writeStartConfigFile(const QString& programDir, const CompanyState& state);

// Reads MANDANT.CFG of a company directory into the state. Without the file
// both collective accounts become 0; with currencies 0 or unreadable they fall
// back to 1 and 2 and the currency settings are asked for. Recomputes
// Buchungswaehrung either way. Returns whether the file was there.
bool readCompanyConfig(const QString& companyDir, CompanyState& state);
bool writeCompanyConfig(const QString& companyDir, const CompanyState& state);

} // namespace kx
