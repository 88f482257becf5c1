#include "numbers.h"

#include "texts.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace kx {

namespace {

// 10^n as the number 1 followed by n zeros (exact for every n a double can
// hold that way); n below 1 gives 1.
double powerOfTen(int n)
{
    double m = 1.0;
    for (int i = 0; i < n; ++i)
        m *= 10.0;
    return m;
}

// Reads a plain number: optional sign, digits with at most one decimal
// separator, optional exponent, nothing else (no grouping, no blanks, no
// "inf"). Empty when the text is not such a number or is out of range.
std::optional<double> readPlain(const QString& s, QChar separator)
{
    QString plain;
    plain.reserve(s.size());
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto takeDigits = [&] {
        int count = 0;
        for (; i < n && isAsciiDigit(s.at(i)); ++i, ++count)
            plain += s.at(i);
        return count;
    };
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        plain += s.at(i++);
    int digits = takeDigits();
    if (i < n && s.at(i) == separator) {
        plain += QLatin1Char('.');
        ++i;
        digits += takeDigits();
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            plain += s.at(i++);
        if (takeDigits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double roundAmount(int decimals, double value)
{
    const double m = powerOfTen(decimals);
    // nearbyint keeps the default rounding mode: halves of the shifted sum go to even.
    const double r = value > 0 ? std::nearbyint(value * m + 0.005) : std::nearbyint(value * m - 0.005);
    // No "-0": a rounded zero is shown and stored as 0.
    return r == 0 ? 0.0 : r / m;
}

double cutAmount(int decimals, double value)
{
    const double m = powerOfTen(decimals);
    const double r = std::trunc(value * m);
    return r == 0 ? 0.0 : r / m;
}

double readNumber(const QString& text)
{
    const QString s = trimmed(text);
    // "." as decimal separator first, then "," read as ".".
    if (const auto v = readPlain(s, QLatin1Char('.')); v && *v != 0)
        return *v;
    QString t = s;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (const auto v = readPlain(t, QLatin1Char('.')); v && *v != 0)
        return *v;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (const auto v = readPlain(t, QLatin1Char(',')))
        return *v;
    // Thousands separators: with every separator now a ",", one at position
    // length - 6 (counted from 1) stands before the last three digits and the
    // two decimals. Looking at the unified text is what lets "1.234,56" and
    // "1.234.567,89" through, whichever separator the user typed. Position
    // length - 6 exists from seven characters on.
    const qsizetype length = t.size();
    if (length >= 7 && t.at(length - 7) == QLatin1Char(',')) {
        QString whole = t.left(length - 3);
        whole.remove(QLatin1Char(','));
        return readNumber(whole + QLatin1Char('.') + t.right(2));
    }
    return 0;
}

qint64 readWholeNumber(const QString& text)
{
    const double whole = std::trunc(readNumber(text));
    // 2^63 is exact as a double; anything at or beyond it has no whole-number value.
    constexpr double limit = 9223372036854775808.0;
    if (!(whole > -limit && whole < limit))
        return 0;
    return static_cast<qint64>(whole);
}

double readNumberWithoutBlanks(const QString& text)
{
    QString compact = text;
    compact.removeIf(isBlank);
    return readNumber(compact);
}

QString amountText(int decimals, double value)
{
    const double rounded = roundAmount(decimals, value);
    // The format shows two places; they are chosen by the same rounding rule.
    const double cents = std::nearbyint(roundAmount(2, rounded) * 100);
    QString digits = QString::number(std::fabs(cents), 'f', 0);
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    QString whole = digits.left(digits.size() - 2);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    return sign + whole + QLatin1Char(',') + digits.right(2);
}

QString fixedPointDigits(int width, int decimals, double value)
{
    if (width <= 0)
        return QString();
    const double shifted = roundAmount(2, roundAmount(2, value) * powerOfTen(decimals));
    QString digits = QString::number(std::fabs(std::trunc(shifted)), 'f', 0);
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return digits.right(width);
}

} // namespace kx
