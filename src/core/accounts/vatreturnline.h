#pragma once
#include <QString>
#include <optional>

namespace kx {

inline const QString kVatLineRangeMessage = QStringLiteral("USt-Pos muß zwischen 1 und 99 liegen!");

// The line of the VAT pre-return typed into "Kontokorrektur": 1..99, else
// nothing (the dialog shows kVatLineRangeMessage and stays open).
std::optional<int> parseVatReturnLine(const QString& text);

// "<number> <name>", the account as the dialog shows it.
QString vatLineAccountText(qint64 kontonummer, const QString& kontobezeichnung);

} // namespace kx
