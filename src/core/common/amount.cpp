#include "amount.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace kx {

namespace {

// Intermediate values of the rounding need more than 64 bits.
using Wide = __int128;

constexpr qint64 powerOfTenNarrow(int n)
{
    qint64 m = 1;
    for (int i = 0; i < n; ++i)
        m *= 10;
    return m;
}

Wide powerOfTen(int n)
{
    Wide m = 1;
    for (int i = 0; i < n; ++i)
        m *= 10;
    return m;
}

// The millionths of a double; nullopt beyond Amount's range, 0 for NaN.
// Up to 2^53 millionths (about 9 billion) the product with 10^6 keeps every
// millionth. Above it a double no longer carries them, and the product
// would invent some (999999999999.99 would come out 16 millionths above
// itself): the value is then taken as the decimal its 15 significant
// digits show, as it was typed.
std::optional<qint64> unitsOf(double value)
{
    if (std::isnan(value))
        return 0;
    const double scaled = value * double(Amount::unitsPerOne);
    constexpr double exact = 9007199254740992.0; // 2^53
    if (std::fabs(scaled) < exact)
        return static_cast<qint64>(std::round(scaled));
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value); // d.dddddddddddddde±x
    Wide mantissa = 0;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    // value = mantissa · 10^(exponent - 14); in millionths 10^(exponent - 8).
    const int shift = (*p == 'e' ? std::atoi(p + 1) : 0) - 8;
    Wide units = mantissa;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            units *= 10;
            if (units > Wide(std::numeric_limits<qint64>::max()) + 1)
                return std::nullopt;
        }
    } else {
        const Wide divisor = powerOfTen(-shift);
        units = (units + divisor / 2) / divisor;
    }
    if (negative)
        units = -units;
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(units);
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
    const std::optional<qint64> units = unitsOf(value);
    if (!units)
        throw AmountOverflow();
    return Amount(*units);
}

Amount Amount::fromText(const QString& text)
{
    const double value = readNumber(text);
    const std::optional<qint64> units = unitsOf(value);
    if (!units)
        return Amount(value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    return Amount(*units);
}

double Amount::toDouble() const
{
    return double(units_) / double(unitsPerOne);
}

Amount Amount::round(int decimals) const
{
    if (decimals >= places)
        return *this;
    const qint64 step = qint64(powerOfTen(places - std::max(decimals, 0)));
    // In thousandths of a unit the rule's offset of 0.005 of the last kept
    // place is a whole number: 5 per step of 1000. The same steps in 64
    // bits while they fit: every posting of an evaluation is rounded, and
    // a 128-bit division costs several times a 64-bit one.
    constexpr qint64 narrowLimit = std::numeric_limits<qint64>::max() / 1000 - 5 * powerOfTenNarrow(places);
    if (units_ > -narrowLimit && units_ < narrowLimit) {
        const qint64 shifted = units_ * 1000 + (units_ > 0 ? step * 5 : -step * 5);
        const qint64 scaledStep = step * 1000;
        qint64 quotient = shifted / scaledStep;
        const qint64 remainder = shifted % scaledStep;
        const qint64 twiceRest = 2 * (remainder < 0 ? -remainder : remainder);
        if (twiceRest > scaledStep || (twiceRest == scaledStep && quotient % 2 != 0))
            quotient += shifted < 0 ? -1 : 1;
        return Amount(quotient * step);
    }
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
