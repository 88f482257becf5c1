#include "amountpreview.h"

#include "common/numbers.h"
#include "posting/currencyconversion.h"

namespace kx {

namespace {

const QString kUnknown = QStringLiteral("???");

// Rounds to bookedDecimals before formatting, then appends a blank and the currency's short name.
QString shownAmount(Amount value, const QString& currency)
{
    return amountText(bookedDecimals, value.round(bookedDecimals).toDouble()) + QLatin1Char(' ') + currency;
}

// The label names the derived amount: a gross entry shows the net, a net entry shows the gross.
// Tax mode, and any other value, falls through to the tax label.
QString labelOf(EntryMode mode)
{
    switch (mode) {
    case EntryMode::Gross:
        return QStringLiteral("Nettobetrag");
    case EntryMode::Net:
        return QStringLiteral("Bruttobetrag");
    case EntryMode::Tax:
        break;
    }
    return QStringLiteral("Steuerbetrag");
}

} // namespace

namespace {

AmountPreview computedPreview(const AmountPreviewInput& in, const CurrencyTable& currencies)
{
    AmountPreview out;
    // With book currency 1 and other currency 2, an entry currency of 0 or 1 gives entry 1 and
    // counter 2, while entry 2 gives counter 1.
    const int entry = in.entryCurrency == 0 ? in.bookCurrency : in.entryCurrency;
    const int counter = entry == in.bookCurrency ? in.otherCurrency : in.bookCurrency;
    const bool empty = in.amountText.trimmed().isEmpty();
    const Amount a = Amount::fromText(in.amountText);

    const Conversion there = convertCurrency(currencies, in.euro, entry, counter, a);
    // c is rounded before it is derived, so n' comes from the converted amount as it is shown.
    const Amount c = there.amount.round(bookedDecimals);
    const ExactValue n = derivedAmount(in.mode, ExactValue::of(a), in.rate, in.fromGross);
    const ExactValue nCounter = derivedAmount(in.mode, ExactValue::of(c), in.rate, in.fromGross);

    out.lbText = labelOf(in.mode);
    out.lbBetragHint = out.lbText;
    out.label10 = there.fromShort;
    out.betrag2 = shownAmount(c, there.toShort);
    out.lbBetrag = empty || !n.isDefined() ? kUnknown : shownAmount(n.rounded(bookedDecimals), there.fromShort);
    out.lbBetrag2 = nCounter.isDefined() ? shownAmount(nCounter.rounded(bookedDecimals), there.toShort) : kUnknown;
    out.lbDifferHint = QStringLiteral("Rundungsdifferenzen treten auf, da mit gerundeten Beträgen gerechnet werden "
                                      "muß (siehe Handbuch und Onlinehilfe)");

    // n' is converted back into the entry currency. Its rounded value is compared below with the
    // rounded n to find the difference.
    const Conversion back = convertCurrency(currencies, in.euro, counter, entry, nCounter);
    // Both directions must find their currencies.
    out.currenciesFound = there.found && back.found;
    if (n.isDefined() && nCounter.isDefined() && entry != in.bookCurrency) {
        const Amount d = n.rounded(bookedDecimals) - back.amount.round(bookedDecimals);
        if (!d.isZero()) {
            out.lbDifferVisible = true;
            out.lbDiffer = shownAmount(d, there.fromShort) + QStringLiteral(" Rundungsdifferenz");
        }
    }
    return out;
}

} // namespace

AmountPreview amountPreview(const AmountPreviewInput& in, const CurrencyTable& currencies)
{
    try {
        return computedPreview(in, currencies);
    } catch (const AmountOverflow&) {
        // A typed amount whose figures leave Amount's range: the store
        // refuses it as too large; the preview, recomputed at every key,
        // shows no figures instead of a message.
        AmountPreview out;
        // Repeats the entry-currency rule so the short name still shows after an overflow.
        const int entry = in.entryCurrency == 0 ? in.bookCurrency : in.entryCurrency;
        const Currency* shown = currencies.find(entry);
        out.lbText = labelOf(in.mode);
        out.lbBetragHint = out.lbText;
        out.label10 = shown ? shown->kurzbezeichnung : QString();
        out.lbBetrag = kUnknown;
        out.lbBetrag2 = kUnknown;
        out.betrag2 = kUnknown;
        out.currenciesFound = shown != nullptr;
        return out;
    }
}

} // namespace kx
