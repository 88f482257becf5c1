#include "amount.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// Intermediate values of the rounding need more than 64 bits.
using Wide = __int128;

qint64 powerOfTen(int n)
{
    qint64 m = 1;
    for (int i = 0; i < n; ++i)
        m *= 10;
    return m;
}

} // namespace

namespace {

// 2^63 is exact as a double; the largest qint64 is not.
constexpr double kUnitsLimit = 9223372036854775808.0;

bool fitsUnits(double units)
{
    return units < kUnitsLimit && units >= -kUnitsLimit;
}

} // namespace

Amount Amount::fromWideUnits(__int128 millionths)
{
    if (millionths > std::numeric_limits<qint64>::max() || millionths < std::numeric_limits<qint64>::min())
        throw AmountOverflow();
    return Amount(static_cast<qint64>(millionths));
}

Amount Amount::fromDouble(double value)
{
    if (std::isnan(value))
        return Amount();
    const double units = std::round(value * double(unitsPerOne));
    if (!fitsUnits(units))
        throw AmountOverflow();
    return Amount(static_cast<qint64>(units));
}

Amount Amount::fromText(const QString& text)
{
    const double value = readNumber(text);
    if (std::isnan(value))
        return Amount();
    const double units = std::round(value * double(unitsPerOne));
    if (!fitsUnits(units))
        return Amount(units > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    return Amount(static_cast<qint64>(units));
}

double Amount::toDouble() const
{
    return double(units_) / double(unitsPerOne);
}

Amount Amount::round(int decimals) const
{
    if (decimals >= places)
        return *this;
    const qint64 step = powerOfTen(places - std::max(decimals, 0));
    // In thousandths of a unit the rule's offset of 0.005 of the last kept
    // place is a whole number: 5 per step of 1000.
    const Wide scaledStep = Wide(step) * 1000;
    const Wide offset = Wide(step) * 5;
    const Wide shifted = Wide(units_) * 1000 + (units_ > 0 ? offset : -offset);
    Wide quotient = shifted / scaledStep;
    const Wide remainder = shifted % scaledStep;
    const Wide twiceRest = 2 * (remainder < 0 ? -remainder : remainder);
    const Wide away = shifted < 0 ? -1 : 1;
    if (twiceRest > scaledStep || (twiceRest == scaledStep && quotient % 2 != 0))
        quotient += away;
    return fromWideUnits(quotient * step);
}

Amount Amount::cut(int decimals) const
{
    if (decimals >= places)
        return *this;
    const qint64 step = powerOfTen(places - std::max(decimals, 0));
    return Amount(units_ / step * step);
}

} // namespace kx
