#pragma once
#include <QString>
#include <QtGlobal>

// Amounts as binary doubles: the storage boundary and the typed-in text.
// Sums of many amounts belong in kx::Amount (amount.h); these functions are
// for the single value that is read from the user or written to a table.

namespace kx {

// Places of every booked amount (the company's Nachkommastellen).
inline constexpr int bookedDecimals = 2;

// Rounds to n places: the nearest integer of x·10^n plus 0.005 (minus for
// x <= 0), halves of that sum to even. The fixed offset sends halves, and
// values up to 0.005 of a unit below them, away from zero (2.345 -> 2.35,
// 2.34496 -> 2.35). Every stored amount passes here. Places below 0 count as 0.
double roundAmount(int decimals, double value);
// Cuts towards zero to n places: the integer part of x·10^n, divided by 10^n.
double cutAmount(int decimals, double value);

// The tolerant reader for typed amounts: "12,50", "12.50", "1.234,56",
// "1.234.567,89", "1,234.56"; 0 when the text cannot be read.
double readNumber(const QString& text);
// The integer part (towards zero) of readNumber; 0 beyond the 64-bit range.
qint64 readWholeNumber(const QString& text);
// readNumber after every blank was removed ("1 234,56" -> 1234.56).
double readNumberWithoutBlanks(const QString& text);

// The amount rounded to n places, shown with German grouping and two decimals
// ("###,###,###,##0.00": 1234567.891 -> "1.234.567,89") whatever the locale.
QString amountText(int decimals, double value);

// An amount for fixed-width files: rounded to cents, shifted by d places,
// rounded again and cut to an integer; its digits zero-padded on the left and
// cut to the last w characters (12.34, w 11, d 2 -> "00000001234"). The digits
// are those of the absolute value: the files carry the sign elsewhere.
QString fixedPointDigits(int width, int decimals, double value);

} // namespace kx
