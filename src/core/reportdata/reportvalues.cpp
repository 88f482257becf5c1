/*
 * Turns the names of report layouts and text templates into texts taken from the program-wide
 * ReportValues. A name is trimmed and upper-cased, then matched either by a prefix it contains
 * (BWA., EAR., KONTO., UST., STEUER., STEUER_SUMME, FIRMA.) or by one of a few exact names. The
 * text found then gets the width suffix. fillTemplateLine replaces each braced name of a line
 * through that lookup, and fillTemplateFile reads, decodes and fills a template file line by line.
 * VAT amounts are formatted here with the German decimal comma and right-justified to ten
 * characters.
 */
#include "reportvalues.h"

#include "common/regularfile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kx {

const QStringList& accountValueNames()
{
    // Built once on first use; every caller gets the same list, in this order.
    static const QStringList names{
        "KONTO.SOLL_EBENE0",  "KONTO.SOLL_EBENE1",  "KONTO.SOLL_EBENE2", "KONTO.SOLL_EBENE3",
        "KONTO.HABEN_EBENE0", "KONTO.HABEN_EBENE1", "KONTO.HABEN_EBENE2", "KONTO.HABEN_EBENE3",
        "KONTO.KLASSE",       "KONTO.ART",          "KONTO.EB_SOLL",      "KONTO.EB_HABEN",
        "KONTO.SALDO_SOLL",   "KONTO.SALDO_HABEN",
    };
    return names;
}

namespace {

// VAT texts are right-justified to this width; a longer text is kept whole, not cut.
constexpr int kVatWidth = 10;
// A width greater than the value's length plus this many blanks gives a text shorter than the
// width asked for.
constexpr int kMaxPadding = 46;
// At each replacement, the text after the closing brace is cut to this many characters.
constexpr int kTemplateRest = 250;
// A text template is a page of text; more than this is no template.
constexpr qint64 kMaxTemplateBytes = 1024 * 1024;

// The number in front of the first "_" (or the end) of a text; -1 when it is none.
int lineNumber(const QString& rest)
{
    // A rest without "_" is read whole: "12" and "12_TEXT" both give 12, and "X" gives -1.
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    bool ok = false;
    const int n = (underscore < 0 ? rest : rest.left(underscore)).toInt(&ok);
    return ok ? n : -1;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Two decimals with the German decimal comma, no grouping.
QString germanDecimals(Amount value)
{
    QString text = reportDecimalText(value);
    // reportDecimalText always ends in a point and two digits, so the third character from the end
    // is the point: "1234.50" becomes "1234,50".
    text[text.size() - 3] = QLatin1Char(',');
    return text;
}

QString vatText(const VatReturnTables& vat, Amount value, bool wholeUnits)
{
    // Whole units are the rounded units divided by unitsPerOne, with no remainder left after
    // round(0): 1234.6 prints "1235". With suppressZeros, anything that rounds to zero (0.004, or
    // 0.4 in whole units) gives an empty text.
    const Amount shown = value.round(wholeUnits ? 0 : 2);
    if (vat.suppressZeros && shown.isZero())
        return {};
    const QString text = wholeUnits ? QString::number(shown.units() / Amount::unitsPerOne) : germanDecimals(shown);
    return text.rightJustified(kVatWidth, QLatin1Char(' '), false);
}

// "UST." / "STEUER." followed by the line 0..100 and one letter.
QString vatLineValue(const VatReturnTables& vat, const QString& rest, bool second)
{
    // rest is already upper-case, for example "81N": it needs at least one digit and a final
    // letter.
    if (rest.size() < 2 || !rest.back().isLetter())
        return {};
    const QString digits = rest.chopped(1);
    // At most three digits, and then at most 100, keep n inside the 101-entry tables.
    if (!allDigits(digits) || digits.size() > 3)
        return {};
    const int n = digits.toInt();
    if (n > 100)
        return {};
    const QChar letter = rest.back();
    // N is the base (whole units from base for UST., two decimals from secondBase for STEUER.). S
    // is the tax. Any other letter gives the second base plus the second tax for both prefixes.
    // Example: "UST.81N" with base[81] = 1234.56 gives "      1235".
    if (letter == QLatin1Char('N'))
        return second ? vatText(vat, vat.secondBase[size_t(n)], false) : vatText(vat, vat.base[size_t(n)], true);
    if (letter == QLatin1Char('S'))
        return vatText(vat, second ? vat.secondTax[size_t(n)] : vat.tax[size_t(n)], false);
    return vatText(vat, vat.secondBase[size_t(n)] + vat.secondTax[size_t(n)], false);
}

QString rawValue(const ReportValues& values, const QString& name)
{
    // The prefix is found anywhere in the name, not only at its start, and what follows it is
    // returned. The tests below run in order, and the first prefix found wins.
    const auto after = [&name](QLatin1StringView prefix) -> std::optional<QString> {
        const qsizetype at = name.indexOf(prefix);
        if (at < 0)
            return std::nullopt;
        return name.mid(at + prefix.size());
    };
    if (const auto rest = after(QLatin1StringView("BWA."))) {
        const int n = lineNumber(*rest);
        // Lines outside 1..199, or a rest that does not start with a number, give "0".
        return n < 1 || n >= ReportValues::bwaLines ? QStringLiteral("0") : values.bwa.value(n);
    }
    if (const auto rest = after(QLatin1StringView("EAR."))) {
        const int n = lineNumber(*rest);
        if (n < 1 || n >= ReportValues::cashBasisLines)
            return QStringLiteral("0");
        const QString entry = values.cashBasis.value(n);
        // An unset cash-basis line gives a carriage return rather than an empty text.
        return entry.isEmpty() ? QStringLiteral("\r") : entry;
    }
    // The key is the whole name from "KONTO." on, matched by NameList without regard to case.
    if (const qsizetype at = name.indexOf(QLatin1StringView("KONTO.")); at >= 0)
        return values.accountValues.value(name.mid(at));
    if (const auto rest = after(QLatin1StringView("UST.")))
        return vatLineValue(values.vat, *rest, false);
    if (const auto rest = after(QLatin1StringView("STEUER.")))
        return vatLineValue(values.vat, *rest, true);
    if (const auto rest = after(QLatin1StringView("STEUER_SUMME"))) {
        // Only one or two digits with a value below 21 are accepted: "STEUER_SUMME20" gives
        // sums[20], while "STEUER_SUMME21" and a bare "STEUER_SUMME" give an empty text.
        if (!allDigits(*rest) || rest->size() > 2 || rest->toInt() >= VatReturnTables::sumCount)
            return {};
        return vatText(values.vat, values.vat.sums[size_t(rest->toInt())], false);
    }
    if (const auto rest = after(QLatin1StringView("FIRMA.")))
        return values.company.value(*rest);
    if (name == QLatin1String("ZEITRAUM"))
        return values.period;
    if (name == QLatin1String("AUSWERTUNG"))
        return values.evaluation;
    if (name == QLatin1String("BERICHTIGT"))
        return values.corrected ? QStringLiteral("1") : QStringLiteral("0");
    if (name == QLatin1String("BELEGE"))
        return values.documentsEnclosed ? QStringLiteral("1") : QStringLiteral("0");
    // Unlike BERICHTIGT and BELEGE, a false EURO gives an empty text instead of "0".
    if (name == QLatin1String("EURO"))
        return values.euro ? QStringLiteral("1") : QString();
    return {};
}

} // namespace

QString applyWidthSuffix(const QString& name, const QString& value)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return value;
    bool ok = false;
    // Only an integer after the last point counts: "FIRMA.NAME.10" gives 10, while "UST.81N" gives
    // none and its value is returned unchanged.
    const int w = name.mid(dot + 1).toInt(&ok);
    if (!ok || w == 0)
        return value;
    const QString blanks(kMaxPadding, QLatin1Char(' '));
    const qsizetype width = qAbs(qsizetype(w));
    // Example: the value "Acme" with 10 gives "Acme      ", and with -6 gives "  Acme".
    return w > 0 ? (value + blanks).left(width) : (blanks + value).right(width);
}

QString lookupReportValue(const ReportValues& values, const QString& name)
{
    // The same normalised key drives both the value lookup and the width suffix.
    const QString key = name.trimmed().toUpper();
    return applyWidthSuffix(key, rawValue(values, key));
}

QString fillTemplateLine(const ReportValues& values, const QString& line)
{
    QString text = line;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        // A "{" with no later "}" ends the filling; that brace and everything after it stay as
        // they are.
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        const QString value = lookupReportValue(values, text.mid(open + 1, close - open - 1));
        // Example: "Sum {BWA.5} EUR" with the value "12.00" gives "Sum 12.00 EUR", and the search
        // goes on behind "12.00".
        text = text.left(open) + value + text.mid(close + 1).left(kTemplateRest);
        // Go on behind the inserted value: a value holding braces is text,
        // never another placeholder (a company name "{FIRMA.Firma1}" would
        // otherwise be filled forever).
        from = open + value.size();
    }
    return text;
}

QString fillTemplateFile(const ReportValues& values, const QString& path)
{
    // Only a regular file up to the limit; anything else (missing, a pipe,
    // a device) gives the empty text of a missing template.
    const RegularFileRead read = readRegularFile(path, kMaxTemplateBytes, QStringLiteral("Die Textvorlage"));
    if (!read.bytes)
        return {};
    const QByteArray& bytes = *read.bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The bytes are decoded as UTF-8 first; hasError tells after decoding whether any byte
    // sequence was invalid.
    QString text = utf8(bytes);
    // Templates written on older systems are in the 8-bit Western code page.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A final line break leaves an empty last piece; dropping it keeps the join from ending in
    // "\n".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line = fillTemplateLine(values, line);
    // The lines are joined with "\n" whatever line breaks the file used.
    return lines.join(QLatin1Char('\n'));
}

} // namespace kx
