#pragma once
#include <QString>
#include <optional>

namespace kx {

// The structure version the templates of this build carry.
inline constexpr double kStructureVersion = 5.02;
inline const QString kVersionMarkerFile = QStringLiteral("version.xxl");

// Reads "DBV" from DIR/version.xxl (lines "name=value", value read tolerantly);
// nullopt when the marker or its DBV line is missing.
std::optional<double> readStructureVersion(const QString& dir);
bool writeStructureVersion(const QString& dir, double version);

} // namespace kx
