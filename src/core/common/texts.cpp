/*
 * 1-based text helpers over QString: positions become Qt's 0-based indexes by subtracting one and
 * come back by adding one, with 0 for not found. Trimming treats every character up to 0x20 as
 * blank, and the cleaning helpers trim first and then look at no more than cleanedLength
 * characters.
 */
#include "texts.h"

#include <algorithm>

namespace kx {

namespace {
// The cleaning helpers look at no more than this many characters.
constexpr int cleanedLength = 199;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
} // namespace

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString tailFrom(const QString& text, int position)
{
    // Position 3 in "abcdef" gives mid(2), which is "cdef"; a position of 0 or below reads from
    // the start.
    return text.mid(std::max(position, 1) - 1);
}

QString head(const QString& text, int count)
{
    // QString::left and right return the whole string for a negative count, so counts at or below
    // zero are caught here and give an empty text.
    return count <= 0 ? QString() : text.left(count);
}

QString tail(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString withoutEnd(const QString& text, int count)
{
    // A negative count is clamped to 0 and keeps the whole text; "abcdef" with 2 gives "abcd".
    if (text.size() < count)
        return QString();
    return text.left(text.size() - std::max(count, 0));
}

int positionFrom(const QString& text, const QString& search, int position)
{
    if (search.isEmpty())
        return 0;
    // With "abcabc", "bc" and position 3, the search starts at index 2, finds 4 and returns 5.
    const qsizetype at = text.indexOf(search, std::max(position, 1) - 1);
    return at < 0 ? 0 : int(at) + 1;
}

int positionFromEnd(const QString& text, const QString& search, int position)
{
    if (search.isEmpty())
        return 0;
    const qsizetype at = text.lastIndexOf(search);
    // Only the last occurrence in the whole text is checked: if it starts before position p, none
    // starts at or after p.
    return at < std::max(position, 1) - 1 ? 0 : int(at) + 1;
}

QString reversed(const QString& text)
{
    QString out = text;
    std::reverse(out.begin(), out.end());
    return out;
}

QString replaceAll(const QString& text, const QString& search, const QString& replacement)
{
    QString out = text;
    if (search.isEmpty())
        return out;
    if (replacement.contains(search))
        return out.replace(search, replacement);
    // Each pass replaces at least one occurrence; a rewrite that keeps
    // producing new ones without end is cut off after as many passes as the
    // text had characters, far beyond any collapsing of repeats.
    for (qsizetype pass = 0; out.contains(search) && pass <= text.size(); ++pass)
        out.replace(search, replacement);
    return out;
}

QString repeated(const QString& text, int count)
{
    return count <= 0 ? QString() : text.repeated(count);
}

QString padRight(const QString& text, int length, const QString& fill)
{
    QString out = text;
    if (fill.isEmpty())
        return out;
    // A fill longer than one character can overshoot, so "ab", 5, "xy" gives "abxyxy"; an empty
    // fill returns early because this loop would never end.
    while (out.size() < length)
        out += fill;
    return out;
}

QString trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlank(text.at(first)))
        ++first;
    while (end > first && isBlank(text.at(end - 1)))
        --end;
    return text.mid(first, end - first);
}

QString trimLeft(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && isBlank(text.at(first)))
        ++first;
    return text.mid(first);
}

QString digitsOnly(const QString& text)
{
    QString out;
    for (QChar c : trimmed(text).left(cleanedLength))
        if (isAsciiDigit(c))
            out += c;
    return out;
}

QString fileSafeText(const QString& text)
{
    QString out;
    for (QChar c : trimmed(text).left(cleanedLength)) {
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('%') || c == QLatin1Char('&')
            || c == QLatin1Char('+') || c == QLatin1Char('-'))
            out += c;
        else if (c == QLatin1Char('_') || c == QLatin1Char('/'))
            out += QLatin1Char('-');
    }
    return out;
}

QString upperWithUmlauts(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        else if (c == QChar(0xE4))
            c = QChar(0xC4); // ä -> Ä
        else if (c == QChar(0xF6))
            c = QChar(0xD6); // ö -> Ö
        else if (c == QChar(0xFC))
            c = QChar(0xDC); // ü -> Ü
    }
    return out;
}

QString bankCharacterSet(const QString& text)
{
    // Upper case comes first so that ä, ö and ü end in the same bracket as Ä, Ö and Ü; ß is left
    // alone by it and mapped below.
    QString out = upperWithUmlauts(text);
    for (QChar& c : out) {
        if (c == QChar(0xC4))
            c = QLatin1Char('[');
        else if (c == QChar(0xD6))
            c = QLatin1Char('\\');
        else if (c == QChar(0xDC))
            c = QLatin1Char(']');
        else if (c == QChar(0xDF))
            c = QLatin1Char('~'); // ß
    }
    return out;
}

} // namespace kx
