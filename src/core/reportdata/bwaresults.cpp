/*
 * Derives the BWA result and percentage names from the line table's entry texts, once for the
 * period (entries 0 to 99) and once from the year's start (entries 100 to 199). Each half's
 * percentages are taken against that half's total output.
 */
#include "bwaresults.h"

#include "common/amount.h"

#include <optional>

namespace kx {

namespace {

constexpr int kLines = 200;

// An entry that is out of range, empty or not a number gives nothing rather than 0, so any result
// built on it stays empty.
std::optional<Amount> entryOf(const QStringList& bwa, int n)
{
    const QString text = bwa.value(n).trimmed();
    // The table's own form: point, two decimals, no grouping.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Amount::fromDouble(v);
}

QString percentText(const std::optional<Amount>& value, const std::optional<Amount>& base)
{
    if (!value || !base || base->isZero())
        return {};
    // Example: entry 25 over total output 200 gives 12.5, rounded to two decimals.
    return reportDecimalText(Amount::fromDouble(value->toDouble() / base->toDouble() * 100.0).round(2));
}

} // namespace

NameList bwaResultNames(const QStringList& bwa)
{
    NameList out;
    for (int offset : {0, 100}) {
        const auto e = [&](int n) { return entryOf(bwa, offset + n); };
        const std::optional<Amount> base = e(80);
        std::optional<Amount> operating, total;
        if (e(85) && e(87))
            operating = (*e(85) - *e(87)).round(2);
        if (operating && e(90) && e(93))
            total = (*operating + *e(90) + *e(93)).round(2);
        const std::pair<int, std::optional<Amount>> results[] = {{1, operating}, {2, total}};
        for (const auto& [n, value] : results) {
            out.set(QStringLiteral("BWA_ERGEBNIS%1").arg(offset + n), value ? reportDecimalText(*value) : QString());
            out.set(QStringLiteral("BWA_ERGEBNIS_PROZENT%1").arg(offset + n), percentText(value, base));
        }
        // Entries 0 and 100 get no percentage name.
        for (int n = 1; n < 100 && offset + n < kLines; ++n)
            out.set(QStringLiteral("BWA_PROZENT%1").arg(offset + n), percentText(e(n), base));
    }
    return out;
}

} // namespace kx
