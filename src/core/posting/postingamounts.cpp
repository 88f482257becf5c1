/*
 * Turns Amounts and doubles into decimal digit strings, rounds them into fixed-decimal text, and
 * does the posting's tax arithmetic on ExactValue fractions of two 128-bit integers. Each operator
 * tries the exact fraction first; when a product or sum would overflow, it carries on with the
 * long double approximation. Undefined passes through every operator. derivedAmount builds the
 * rate formula from these operators, and splitByEntryMode rounds its result into the gross, net
 * and tax fields.
 */
#include "postingamounts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kx {

namespace {

using Wide = __int128;

// The digits of a decimal: value = digits · 10^-scale, digits without sign.
struct DecimalDigits {
    bool negative = false;
    QString digits;
    int scale = 0;
};

// A double's 15 significant digits ("%.14e": d.dddddddddddddde±x).
DecimalDigits digitsOf(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    DecimalDigits out;
    const char* p = buf;
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            out.digits.append(QLatin1Char(*p));
        ++p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The mantissa has 14 digits after the first, so scale = 14 - exponent: 123.45 prints as
    // 1.23450000000000e+02, giving digits 123450000000000 and scale 12, which is 123.45.
    out.scale = 14 - exponent;
    return out;
}

DecimalDigits digitsOf(Amount value)
{
    DecimalDigits out;
    out.negative = value.units() < 0;
    // The magnitude of the smallest qint64 does not fit a qint64.
    const quint64 magnitude = out.negative ? quint64(0) - quint64(value.units()) : quint64(value.units());
    out.digits = QString::number(magnitude);
    out.scale = Amount::places;
    return out;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // A carry past the first digit adds a new leading one: "999" becomes "1000".
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return digits;
}

QString fixedText(DecimalDigits d, int decimals)
{
    decimals = std::max(decimals, 0);
    QString digits = d.digits;
    // A negative scale stands for trailing zeros: the digits are padded until the value is a plain
    // integer.
    if (d.scale < 0) {
        digits.append(QString(-d.scale, QLatin1Char('0')));
        d.scale = 0;
    }
    // At least one digit before the decimal point and one after the cut.
    if (digits.size() < d.scale + 1)
        digits.prepend(QString(d.scale + 1 - digits.size(), QLatin1Char('0')));
    QString kept;
    if (d.scale <= decimals) {
        kept = digits + QString(decimals - d.scale, QLatin1Char('0'));
    } else {
        // keep drops the digits below the wanted decimals, and digits[keep] is the first dropped
        // one; rounding the magnitude with the sign held apart gives halves away from zero. For
        // 2.675 at 2 decimals: digits 267500000000000, scale 14, keep 3, so "267" followed by a 5
        // becomes "268", shown as "2.68".
        const int keep = int(digits.size()) - (d.scale - decimals);
        kept = digits.left(keep);
        if (digits[keep] >= QLatin1Char('5'))
            kept = incremented(kept);
    }
    // Makes sure at least one digit stands before the decimal point.
    if (kept.size() < decimals + 1)
        kept.prepend(QString(decimals + 1 - kept.size(), QLatin1Char('0')));
    QString whole = kept.left(kept.size() - decimals);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    const QString fraction = kept.right(decimals);
    // The test runs on the rounded digits, so -0.001 at 2 decimals gives "0.00" without a minus.
    const bool zero = std::all_of(kept.begin(), kept.end(), [](QChar c) { return c == QLatin1Char('0'); });
    QString out = (d.negative && !zero) ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        out += QLatin1Char('.') + fraction;
    return out;
}

Wide magnitude(Wide v)
{
    return v < 0 ? -v : v;
}

Wide gcd(Wide a, Wide b)
{
    a = magnitude(a);
    b = magnitude(b);
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

Wide powerOfTen(int n)
{
    Wide m = 1;
    for (int i = 0; i < n; ++i)
        m *= 10;
    return m;
}

bool mul(Wide a, Wide b, Wide* out)
{
    return !__builtin_mul_overflow(a, b, out);
}

bool add(Wide a, Wide b, Wide* out)
{
    return !__builtin_add_overflow(a, b, out);
}

// Quotient of p / q (q > 0) to the nearest integer; exact halves go to the
// even neighbour, or away from zero.
Wide nearest(Wide p, Wide q, bool halvesToEven)
{
    // Integer division truncates toward zero and the rest takes p's sign, so the sign of p picks
    // the outward step. nearest(-25, 10, false): quotient -2 and twiceRest 10 equals q, so the
    // result is -3; with halvesToEven the even -2 stays.
    Wide quotient = p / q;
    const Wide twiceRest = 2 * magnitude(p % q);
    if (twiceRest > q || (twiceRest == q && (!halvesToEven || quotient % 2 != 0)))
        quotient += p < 0 ? -1 : 1;
    return quotient;
}

// The Amount of a result in millionths; AmountOverflow when it is beyond
// Amount's range (a huge amount times a large factor).
Amount checkedUnits(Wide units)
{
    return Amount::fromWideUnits(units);
}

Amount checkedUnits(long double units)
{
    // 2^63, the qint64 bound. It is checked before the cast because converting an out-of-range
    // floating value to an integer is undefined behaviour; NaN gives zero.
    constexpr long double limit = 9223372036854775808.0L;
    if (std::isnan(units))
        return Amount();
    if (units >= limit || units < -limit)
        throw AmountOverflow();
    return Amount::fromUnits(qint64(units));
}

} // namespace

QString fixedDecimalsText(Amount value, int decimals)
{
    return fixedText(digitsOf(value), decimals);
}

QString fieldAmountText(Amount value, int decimals)
{
    return fixedDecimalsText(value, decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

Amount fixedDecimalsAmount(Amount value, int decimals)
{
    decimals = std::clamp(decimals, 0, Amount::places);
    // step is 10^(6 - decimals) units, and rounding to a multiple of it keeps six places. 2.675
    // (2675000 units) at 2 decimals: step 10000, nearest gives 268 (half away from zero), times
    // step is 2680000, i.e. 2.68.
    const Wide step = powerOfTen(Amount::places - decimals);
    return checkedUnits(nearest(value.units(), step, false) * step);
}

QString fixedDecimalsText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return fixedText(digitsOf(value), decimals);
}

ExactValue ExactValue::of(Amount amount)
{
    ExactValue v;
    v.num_ = amount.units();
    v.den_ = Amount::unitsPerOne;
    // Reduces by the common divisor: 1.5 is 1500000/1000000 and becomes 3/2.
    const Wide g = gcd(v.num_, v.den_);
    if (g > 1) {
        v.num_ /= g;
        v.den_ /= g;
    }
    return v;
}

ExactValue ExactValue::ofInteger(qint64 value)
{
    ExactValue v;
    v.num_ = value;
    return v;
}

ExactValue ExactValue::ofDecimal(double value)
{
    if (!std::isfinite(value))
        return undefined();
    DecimalDigits d = digitsOf(value);
    qint64 mantissa = d.digits.toLongLong();
    // Trailing zeros are stripped so the fraction stays small: 0.1 prints as digits
    // 100000000000000 at scale 15 and becomes 1 at scale 1.
    while (mantissa != 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --d.scale;
    }
    if (mantissa == 0)
        return ExactValue();
    // 10^38 is the largest power of ten inside 128 bits.
    if (d.scale > 38 || d.scale < -20)
        return inexact(value);
    ExactValue v;
    v.num_ = d.negative ? -Wide(mantissa) : Wide(mantissa);
    if (d.scale >= 0)
        v.den_ = powerOfTen(d.scale);
    else
        v.num_ *= powerOfTen(-d.scale);
    return v;
}

ExactValue ExactValue::inexact(long double value)
{
    ExactValue v;
    v.exact_ = false;
    v.approx_ = value;
    return v;
}

ExactValue ExactValue::undefined()
{
    ExactValue v;
    v.defined_ = false;
    return v;
}

long double ExactValue::approx() const
{
    return exact_ ? static_cast<long double>(num_) / static_cast<long double>(den_) : approx_;
}

ExactValue operator+(const ExactValue& a, const ExactValue& b)
{
    if (!a.defined_ || !b.defined_)
        return ExactValue::undefined();
    if (a.exact_ && b.exact_) {
        using W = ExactValue::Wide;
        W left, right, num, den;
        // a/b + c/d = (a·d + c·b)/(b·d), reduced by the gcd; if any step overflows, the sum falls
        // back to the long double approximations.
        if (mul(a.num_, b.den_, &left) && mul(b.num_, a.den_, &right) && add(left, right, &num)
            && mul(a.den_, b.den_, &den)) {
            const W g = gcd(num, den);
            ExactValue v;
            v.num_ = g > 1 ? num / g : num;
            v.den_ = g > 1 ? den / g : den;
            return v;
        }
    }
    return ExactValue::inexact(a.approx() + b.approx());
}

ExactValue operator-(const ExactValue& a, const ExactValue& b)
{
    // Both the fraction and the approximation are negated, so the subtraction is right whether b
    // is exact or not.
    ExactValue negated = b;
    negated.num_ = -b.num_;
    negated.approx_ = -b.approx_;
    return a + negated;
}

ExactValue operator*(const ExactValue& a, const ExactValue& b)
{
    if (!a.defined_ || !b.defined_)
        return ExactValue::undefined();
    if (a.exact_ && b.exact_) {
        using W = ExactValue::Wide;
        // Cancel crosswise first: the factors stay small.
        const W g1 = std::max(gcd(a.num_, b.den_), W(1));
        const W g2 = std::max(gcd(b.num_, a.den_), W(1));
        W num, den;
        // Both products must fit; otherwise the result goes on inexact as the product of the two
        // approximations.
        if (mul(a.num_ / g1, b.num_ / g2, &num) && mul(a.den_ / g2, b.den_ / g1, &den)) {
            ExactValue v;
            v.num_ = num;
            v.den_ = den;
            return v;
        }
    }
    return ExactValue::inexact(a.approx() * b.approx());
}

ExactValue operator/(const ExactValue& a, const ExactValue& b)
{
    if (!a.defined_ || !b.defined_ || b.isZero())
        return ExactValue::undefined();
    if (!b.exact_)
        return ExactValue::inexact(a.approx() / b.approx());
    ExactValue reciprocal;
    reciprocal.num_ = b.num_ < 0 ? -b.den_ : b.den_;
    reciprocal.den_ = magnitude(b.num_);
    return a * reciprocal;
}

Amount ExactValue::rounded(int decimals) const
{
    if (!defined_)
        return Amount();
    decimals = std::clamp(decimals, 0, Amount::places);
    const Wide shift = powerOfTen(Amount::places - decimals);
    if (exact_) {
        // x·10^n ± 0.005 = (num·10^n·1000 ± 5·den) / (den·1000)
        const Wide offset = num_ > 0 ? 5 : -5;
        Wide scaled, offsetPart, p, q;
        if (mul(num_, powerOfTen(decimals) * 1000, &scaled) && mul(offset, den_, &offsetPart)
            && add(scaled, offsetPart, &p) && mul(den_, 1000, &q)) {
            Wide units;
            // Example: net 0.50 at 0.99 % gives 0.50495 = 10099/20000. At 2 decimals p =
            // 1009900000 + 100000 = 1010000000 and q = 20000000, an exact half (50.5) that goes to
            // the even 50, so the result is 0.50.
            if (mul(nearest(p, q, true), shift, &units))
                return checkedUnits(units);
        }
    }
    const long double x = approx();
    const long double m = std::pow(10.0L, decimals);
    // Fallback on the approximation; under the default round-to-nearest mode nearbyint sends
    // halves to even, as the exact branch does.
    const long double r = std::nearbyint(x * m + (x > 0 ? 0.005L : -0.005L));
    return checkedUnits(r * static_cast<long double>(shift));
}

Amount ExactValue::toAmount() const
{
    if (!defined_)
        return Amount();
    if (exact_) {
        Wide p;
        // num·10^6 over den, taken to the nearest unit with halves away from zero.
        if (mul(num_, Amount::unitsPerOne, &p))
            return checkedUnits(nearest(p, den_, false));
    }
    return checkedUnits(std::round(approx() * static_cast<long double>(Amount::unitsPerOne)));
}

ExactValue derivedAmount(EntryMode mode, const ExactValue& amount, double rate, bool fromGross)
{
    const ExactValue r = ExactValue::ofDecimal(rate);
    const ExactValue one = ExactValue::ofInteger(1);
    switch (mode) {
    case EntryMode::Gross:
        // Gross without RKosten: 119 at 0.19 gives 119 / 1.19 = 100; with RKosten it gives 119 -
        // 119·0.19 = 96.39.
        return fromGross ? amount - amount * r : amount / (r + one);
    case EntryMode::Net:
        return fromGross ? amount / (one - r) : amount * (r + one);
    case EntryMode::Tax:
        break;
    }
    return amount;
}

SplitAmounts splitByEntryMode(EntryMode mode, Amount amount, double rate, bool fromGross)
{
    SplitAmounts out;
    const ExactValue derived = derivedAmount(mode, ExactValue::of(amount), rate, fromGross);
    // Undefined comes from a zero divisor or from a non-finite rate.
    if (!derived.isDefined()) {
        out.defined = false;
        return out;
    }
    switch (mode) {
    case EntryMode::Gross:
        out.brutto = amount.round(2);
        out.netto = derived.rounded(2);
        break;
    case EntryMode::Net:
        out.brutto = derived.rounded(2);
        out.netto = amount;
        break;
    case EntryMode::Tax:
        out.brutto = amount;
        out.ustBetrag = amount;
        // Returns before the tax line, so netto keeps its default zero.
        return out;
    }
    // Gross 10.00 at 0.19: netto 10/1.19 = 8.4034 rounds to 8.40, so USTBetrag = 10.00 - 8.40 =
    // 1.60.
    out.ustBetrag = (out.brutto.round(2) - out.netto.round(2)).round(2);
    return out;
}

} // namespace kx
