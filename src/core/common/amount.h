#pragma once
#include <QString>
#include <QtGlobal>

#include <compare>

namespace kx {

// Money as a fixed-point decimal: a 64-bit count of millionths. Sums,
// differences and comparisons are exact, and round/cut work on the decimal
// value itself, so 0.12496 and the halves of the rounding rule are what they
// look like instead of their nearest binary fraction. The range is about
// ±9.2 trillion; amounts never come near it.
//
// When to use which:
// - Amount for arithmetic over many values: balances, journal and report
//   sums, return lines, split parts. Adding a thousand cents as doubles
//   drifts; as Amount it does not.
// - roundAmount(double) (numbers.h) at the storage boundary: the tables keep
//   REAL columns, and every amount written passes roundAmount(2, ...). An
//   Amount is written as amount.round(2).toDouble() and read back with
//   Amount::fromDouble.
class Amount {
public:
    // Implied decimal places.
    static constexpr int places = 6;
    static constexpr qint64 unitsPerOne = 1'000'000;

    constexpr Amount() = default;
    static constexpr Amount fromUnits(qint64 millionths) { return Amount(millionths); }
    // Rounds to the 6th place, halves away from zero. A value that is not a
    // number gives 0; values beyond the range stop at its ends.
    static Amount fromDouble(double value);
    // The value of a typed text by the tolerant reader (readNumber).
    static Amount fromText(const QString& text);

    constexpr qint64 units() const { return units_; }
    double toDouble() const;
    constexpr bool isZero() const { return units_ == 0; }

    // The rounding rule of roundAmount on the exact decimal value: the
    // nearest integer of x·10^n ± 0.005, halves of that sum to even.
    // Places at or above 6 leave the amount as it is; below 0 count as 0.
    Amount round(int decimals) const;
    // Towards zero to n places.
    Amount cut(int decimals) const;
    // Currency conversion steps: 5 places for the conversion to or from the
    // euro, 3 places for a conversion between two currencies through the euro.
    Amount roundEuroConversion() const { return round(5); }
    Amount roundCrossConversion() const { return round(3); }

    constexpr Amount operator-() const { return Amount(-units_); }
    constexpr Amount& operator+=(Amount other)
    {
        units_ += other.units_;
        return *this;
    }
    constexpr Amount& operator-=(Amount other)
    {
        units_ -= other.units_;
        return *this;
    }
    friend constexpr Amount operator+(Amount a, Amount b) { return a += b; }
    friend constexpr Amount operator-(Amount a, Amount b) { return a -= b; }
    friend constexpr auto operator<=>(const Amount&, const Amount&) = default;

private:
    constexpr explicit Amount(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

} // namespace kx
