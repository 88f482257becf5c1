#pragma once
#include <QString>
#include <QtGlobal>

#include <compare>
#include <stdexcept>

namespace kx {

// An Amount operation whose result does not fit the range.
class AmountOverflow : public std::overflow_error {
public:
    AmountOverflow() : std::overflow_error("Der Betrag überschreitet den größten darstellbaren Betrag.") {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Money as a fixed-point decimal: a 64-bit count of millionths. Sums,
// differences and comparisons are exact, and round/cut work on the decimal
// value itself, so 0.12496 and the halves of the rounding rule are what they
// look like instead of their nearest binary fraction.
//
// The range is ±9,223,372,036,854.775807. No operation wraps: a sum,
// difference, negation, rounding or product whose result leaves the range
// throws AmountOverflow, which the action that computed it reports (the
// posting engine refuses the posting, the command line and the desktop
// program show the message). A single booked value (a posting's amount, an
// open item, a template line) is further held to kLargestBookedAmount, far
// below the range, so that the figures derived from it (net, gross, tax,
// conversions at ordinary factors) fit. A sum of many such values may still
// reach the range's end; it then throws instead of wrapping.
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
    // Millionths computed in a wider type (products, quotients); throws
    // AmountOverflow when they do not fit.
    static Amount fromWideUnits(__int128 millionths);
    // Rounds to the 6th place, halves away from zero. A value that is not a
    // number gives 0; a value beyond the range throws AmountOverflow.
    static Amount fromDouble(double value);
    // The value of a typed text by the tolerant reader (readNumber). A text
    // beyond the range reads as the range's end: typed input is judged
    // against kLargestBookedAmount, which refuses it with its own message.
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

    constexpr Amount operator-() const
    {
        qint64 negated = 0;
        if (__builtin_sub_overflow(qint64(0), units_, &negated))
            throw AmountOverflow();
        return Amount(negated);
    }
    constexpr Amount& operator+=(Amount other)
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(units_, other.units_, &sum))
            throw AmountOverflow();
        units_ = sum;
        return *this;
    }
    constexpr Amount& operator-=(Amount other)
    {
        qint64 difference = 0;
        if (__builtin_sub_overflow(units_, other.units_, &difference))
            throw AmountOverflow();
        units_ = difference;
        return *this;
    }
    friend constexpr Amount operator+(Amount a, Amount b) { return a += b; }
    friend constexpr Amount operator-(Amount a, Amount b) { return a -= b; }
    friend constexpr auto operator<=>(const Amount&, const Amount&) = default;

private:
    constexpr explicit Amount(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

// The largest magnitude of a single booked value: a posting's typed amount
// and its gross, net and tax amount, an open item, a template line. Larger
// input is refused with kAmountLimitMessage wherever it is entered.
inline constexpr Amount kLargestBookedAmount = Amount::fromUnits(999'999'999'999'990'000);
inline const QString kAmountLimitMessage =
    QStringLiteral("Der Betrag ist zu groß: höchstens 999.999.999.999,99 sind zulässig!");

constexpr bool exceedsBookedLimit(Amount a)
{
    return a > kLargestBookedAmount || a < -kLargestBookedAmount;
}

} // namespace kx
