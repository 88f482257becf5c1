#pragma once
#include <QString>

namespace kx {

// Rounds to n places, halves away from zero; every stored amount passes here.
double roundAmount(int decimals, double value);
// The tolerant reader for typed amounts: "12,50", "12.50", "1.234,56"; 0 when unreadable.
double readNumber(const QString& text);

} // namespace kx
