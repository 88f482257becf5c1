#include "numbers.h"

#include <cmath>

namespace kx {

double roundAmount(int decimals, double value)
{
    double m = 1.0;
    for (int i = 0; i < decimals; ++i)
        m *= 10.0;
    // The fixed offset of 0.005 units turns exact halves (and values just
    // below them) away from zero before rounding to the nearest integer.
    const double r = value > 0 ? std::nearbyint(value * m + 0.005) : std::nearbyint(value * m - 0.005);
    return r / m;
}

namespace {
bool readPlain(const QString& s, double& out)
{
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}
} // namespace

double readNumber(const QString& text)
{
    const QString s = text.trimmed();
    double v = 0;
    if (readPlain(s, v) && v != 0)
        return v;
    QString t = s;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (readPlain(t, v) && v != 0)
        return v;
    t = s;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (readPlain(t, v))
        return v;
    if (s.size() > 3 && s.size() >= 6 && s.at(s.size() - 6) == QLatin1Char(',')) {
        QString head = s.left(s.size() - 3);
        head.remove(QLatin1Char(','));
        return readNumber(head + QLatin1Char('.') + s.right(2));
    }
    return 0;
}

} // namespace kx
