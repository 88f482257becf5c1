#pragma once
#include "common/amount.h"

#include <QString>

// The amounts of a posting: the fixed-decimals text of the amount fields, the
// exact arithmetic behind the tax split and the currency conversion, and the
// split of the typed amount by entry mode into gross, net and tax.

namespace kx {

// How the typed amount is meant ("Bruttobetrag", "Nettobetrag", "reine Steuer").
enum class EntryMode { Gross = 0, Net = 1, Tax = 2 };

// An amount in the posting windows' amount fields: fixed point, "." as
// decimal separator, no thousands separator, no blanks, "-" in front of a
// negative value (1234.5 -> "1234.50", -3 -> "-3.00"). Rounded half away
// from zero on the decimal value: the Amount's own digits, a double's 15
// significant digits (so 2.675 gives "2.68", not the binary 2.67499...).
// A value that rounds to zero has no sign. Negative decimals count as 0.
// Read back with readNumber (common/numbers.h).
QString fixedDecimalsText(Amount value, int decimals);
QString fixedDecimalsText(double value, int decimals);
// An amount as a window writes it into an amount field the user reads and
// may type over: the digits of fixedDecimalsText with the German decimal
// comma (1234.5 -> "1234,50", -3 -> "-3,00"). No thousands separator, so
// the field reads back (readNumber) as the same value.
QString fieldAmountText(Amount value, int decimals);
// The value fixedDecimalsText(value, decimals) shows, as an Amount (halves
// away from zero on the decimal value; decimals taken in 0..6).
Amount fixedDecimalsAmount(Amount value, int decimals);

// A number kept as an exact fraction of two 128-bit integers, so that
// a / (1 + r), a - a·r or a × factor are rounded from their exact decimal
// value and not from a binary neighbour on either side of it (net 0.50 at
// 0.99 % has the gross 0.50495 exactly, which the rule rounds to 0.50; a
// float a hair above it would give 0.51). Rates and GELD factors arrive as
// doubles and are taken as the decimals they were typed as (ofDecimal).
//
// Should an intermediate value ever leave the 128-bit range (factors with
// many digits times huge amounts), the value goes on as an 80-bit long
// double from then on; amounts of bookkeeping stay far inside the range.
class ExactValue {
public:
    constexpr ExactValue() = default; // 0
    static ExactValue of(Amount amount);
    static ExactValue ofInteger(qint64 value);
    // The decimal a double stands for: its 15 significant digits (0.099 for
    // the double nearest 0.099, 1.95583 for a GELD factor). Not a number or
    // infinite gives an undefined value.
    static ExactValue ofDecimal(double value);

    friend ExactValue operator+(const ExactValue& a, const ExactValue& b);
    friend ExactValue operator-(const ExactValue& a, const ExactValue& b);
    friend ExactValue operator*(const ExactValue& a, const ExactValue& b);
    // A division by zero gives an undefined value, and so does every value
    // computed from one.
    friend ExactValue operator/(const ExactValue& a, const ExactValue& b);

    bool isDefined() const { return defined_; }
    bool isZero() const { return defined_ && (exact_ ? num_ == 0 : approx_ == 0); }
    // Whether the value is still the exact fraction (see above).
    bool isExact() const { return exact_; }

    // The rule of roundAmount (common/numbers.h) on the exact value: the
    // nearest integer of x·10^n + 0.005 (- 0.005 for x <= 0), halves of that
    // sum to even. n is taken in 0..6 (Amount's places). Undefined gives 0;
    // a value beyond Amount's range throws AmountOverflow.
    Amount rounded(int decimals) const;
    // To Amount's 6 places, halves away from zero. Undefined gives 0; beyond
    // Amount's range AmountOverflow.
    Amount toAmount() const;

private:
    using Wide = __int128;
    static ExactValue inexact(long double value);
    static ExactValue undefined();
    long double approx() const;

    Wide num_ = 0;
    Wide den_ = 1;
    long double approx_ = 0; // the value once it is no longer exact
    bool exact_ = true;
    bool defined_ = true;
};

// The amount an entry leads to before rounding (r a fraction, 0.19 for 19 %):
// from a gross amount the net, a - a·r with RKosten (fromGross) or a / (r + 1)
// otherwise; from a net amount the gross, a / (1 - r) with RKosten or
// a · (r + 1) otherwise; in tax mode the amount itself. Undefined when the
// rule divides by zero (100 % from the gross amount in net mode).
ExactValue derivedAmount(EntryMode mode, const ExactValue& amount, double rate, bool fromGross);

// The amount fields of a posting from its typed (and converted) amount.
struct SplitAmounts {
    Amount brutto;
    Amount netto;
    Amount ustBetrag;
    // False when the rule divides by zero (see derivedAmount); the amounts
    // are then 0 and the posting has no valid split.
    bool defined = true;
};

// Splits amount a by entry mode at rate r (a fraction, the key's rate on the
// posting date; 0 without VAT), fromGross being the key's RKosten:
// - gross: Brutto = round2(a), Netto = round2 of the net (derivedAmount);
// - net: Brutto = round2 of the gross (derivedAmount), Netto = a as typed,
//   not rounded (100.005 stays 100.005);
// - tax: Brutto = a, Netto = 0, USTBetrag = a.
// For gross and net USTBetrag = round2(round2(Brutto) - round2(Netto)); a
// company without VAT clears it afterwards, as it clears the key.
SplitAmounts splitByEntryMode(EntryMode mode, Amount amount, double rate, bool fromGross);

} // namespace kx
