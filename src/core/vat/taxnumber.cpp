/*
 * Converts German tax numbers between the form printed on notices and the 13-digit form ELSTER
 * takes, state by state. Each FederalState indexes a pattern pair in kStates, where the letters F,
 * B, U and P mark runs of digits and other digits are fixed; match reads the runs out of a number
 * by one pattern, and fill writes them into the other in order. compact drops the usual separators
 * first, so "93/012/34567" is accepted. elsterTaxNumberFromOffice takes another route, building
 * the 13 digits from the stored number's last eight digits and a four-digit office number.
 */
#include "vat/taxnumber.h"

#include "common/numbers.h"

#include <QStringList>

#include <array>

namespace kx {

namespace {

// The letter runs must appear in the same order in both patterns, since match and fill pair them
// by position.
struct StateForm {
    const char* name;
    const char* printed; // regional digits, without separators
    const char* elster;  // the 13 digits
};

// Indexed by FederalState; the three entries without a German tax number
// have empty patterns.
constexpr std::array<StateForm, 19> kStates{{
    {"Baden Württemberg", "FFBBBUUUUP", "28FF0BBBUUUUP"},
    {"Bayern", "FFFBBBUUUUP", "9FFF0BBBUUUUP"},
    {"Berlin", "FFBBBUUUUP", "11FF0BBBUUUUP"},
    {"Brandenburg", "0FFBBBUUUUP", "30FF0BBBUUUUP"},
    {"Bremen", "FFBBBUUUUP", "24FF0BBBUUUUP"},
    {"Hamburg", "FFBBBUUUUP", "22FF0BBBUUUUP"},
    {"Hessen", "0FFBBBUUUUP", "26FF0BBBUUUUP"},
    {"Mecklenburg-Vorpommern", "0FFBBBUUUUP", "40FF0BBBUUUUP"},
    {"Niedersachsen", "FFBBBUUUUP", "23FF0BBBUUUUP"},
    {"Nordrhein-Westfalen", "FFFBBBBUUUP", "5FFF0BBBBUUUP"},
    {"Rheinland-Pfalz", "FFBBBUUUUP", "27FF0BBBUUUUP"},
    {"Saarland", "0FFBBBUUUUP", "10FF0BBBUUUUP"},
    {"Sachsen", "2FFBBBUUUUP", "32FF0BBBUUUUP"},
    {"Sachsen-Anhalt", "1FFBBBUUUUP", "31FF0BBBUUUUP"},
    {"Schleswig-Holstein", "FFBBBUUUUP", "21FF0BBBUUUUP"},
    {"Thüringen", "1FFBBBUUUUP", "41FF0BBBUUUUP"},
    {"Österreich", "", ""},
    {"Schweiz", "", ""},
    {"sonstiges", "", ""},
}};

// The enum's order must match kStates, as federalStateOfIndex relies on.
const StateForm& formOf(FederalState state)
{
    return kStates[static_cast<size_t>(state)];
}

// The runs of placeholder letters (F, B, U, P) of `number` read by
// `pattern`; nothing when a length or a fixed digit differs.
std::optional<QStringList> match(const QString& number, const QString& pattern)
{
    // Empty patterns belong to states without a German tax number, so those never match.
    if (pattern.isEmpty() || number.size() != pattern.size())
        return std::nullopt;
    QStringList parts;
    QChar current;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern[i];
        const QChar d = number[i];
        // isDigit also accepts non-ASCII digits; the second test keeps only 0 to 9.
        if (!d.isDigit() || d.unicode() > '9')
            return std::nullopt;
        if (p.isDigit()) {
            if (p != d)
                return std::nullopt;
            // A fixed digit ends the current run, so the same letter after it starts a new part.
            current = QChar();
            continue;
        }
        // For "FFBBBUUUUP" and "9301234567" the parts are "93", "012", "3456" and "7"; U and P are
        // separate runs.
        if (p != current) {
            parts.append(QString());
            current = p;
        }
        parts.last().append(d);
    }
    return parts;
}

QString fill(const QString& pattern, const QStringList& parts)
{
    QString out;
    qsizetype part = -1;
    qsizetype pos = 0;
    QChar current;
    for (const QChar p : pattern) {
        // Fixed digits and the "/" between groups are copied.
        if (p != u'F' && p != u'B' && p != u'U' && p != u'P') {
            out.append(p);
            current = QChar();
            continue;
        }
        if (p != current) {
            ++part;
            pos = 0;
            current = p;
        }
        // Each run hands out its digits one at a time; continuing the example with "28FF0BBBUUUUP"
        // gives "2893001234567". A missing part adds nothing.
        out.append(parts.value(part).mid(pos++, 1));
    }
    return out;
}

// Only the separators people write between the groups; any other character
// makes the text no tax number (as opposed to taxNumberDigits, which the
// office-based conversion uses on the stored text).
std::optional<QString> compact(const QString& text)
{
    QString out;
    for (const QChar c : text.trimmed()) {
        if (c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u',')
            continue;
        // An empty or all-separator text returns an empty string, which then fails match on
        // length.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        out.append(c);
    }
    return out;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<FederalState> federalStateOfIndex(int index)
{
    // Valid indexes are 0 to 18, the size of kStates.
    if (index < 0 || index >= static_cast<int>(kStates.size()))
        return std::nullopt;
    return static_cast<FederalState>(index);
}

bool hasGermanTaxNumber(FederalState state)
{
    // True exactly when the ELSTER pattern is non-empty, which holds for the first sixteen
    // entries.
    return *formOf(state).elster != '\0';
}

QString federalStateName(FederalState state)
{
    return QString::fromUtf8(formOf(state).name);
}

QString printedTaxNumberPattern(FederalState state)
{
    const QString p = QString::fromLatin1(formOf(state).printed);
    if (p.isEmpty())
        return p;
    // The groups: office (with a fixed leading digit), district, serial
    // with check digit.
    const qsizetype firstB = p.indexOf(u'B');
    const qsizetype firstU = p.indexOf(u'U');
    // A "/" goes before the first B and before the first U: "0FFBBBUUUUP" becomes "0FF/BBB/UUUUP",
    // "FFFBBBBUUUP" becomes "FFF/BBBB/UUUP".
    return p.left(firstB) + u'/' + p.mid(firstB, firstU - firstB) + u'/' + p.mid(firstU);
}

QString elsterTaxNumberPattern(FederalState state)
{
    return QString::fromLatin1(formOf(state).elster);
}

QString taxNumberDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            out.append(c);
    return out;
}

qint64 elsterTaxNumberFromOffice(const QString& storedTaxNumber, int officeNumber)
{
    const QString digits = taxNumberDigits(storedTaxNumber);
    // The last eight digits are district and serial; the state is the office number's first two
    // digits, so 2613 gives 26.
    if (digits.size() < 8)
        return 0;
    const int state = officeNumber / 100;
    if (state <= 0 || state >= 100)
        return 0;
    bool ok = false;
    const qint64 districtAndSerial = digits.right(8).toLongLong(&ok);
    if (!ok)
        return 0;
    const QString prefix = digits.left(digits.size() - 8);
    // Digits before the last eight must equal the office's tail: office 9123 with prefix "123" is
    // cut to "123" and matches. Berlin numbers stored as eight digits alone skip this. A prefix of
    // five or more digits never matches.
    if (!(state == 11 && prefix.isEmpty())) {
        QString office = QString::number(officeNumber).rightJustified(4, u' ');
        if (prefix.size() < office.size())
            office = office.right(prefix.size());
        // Hessen prints its office as "0FF" where the office number is "26FF".
        if (state == 26 && prefix.size() == 3 && prefix.startsWith(u'0'))
            office[0] = u'0';
        if (office != prefix)
            return 0;
    }
    // The office fills the first four digits and a zero follows before the eight: office 2613 with
    // "01234567" gives 2613001234567, the "26FF0BBBUUUUP" layout.
    return qint64(officeNumber) * 1'000'000'000LL + districtAndSerial;
}

QString elsterTaxNumberText(const QString& storedTaxNumber, const QString& officeNumberText)
{
    // A failed conversion yields the text "0", not an empty string.
    return QString::number(elsterTaxNumberFromOffice(storedTaxNumber, taxOfficeNumber(officeNumberText)));
}

QString toElsterTaxNumber(const QString& printed, FederalState state, QString* error)
{
    if (!hasGermanTaxNumber(state)) {
        setError(error, missingFederalStateMessage());
        return {};
    }
    const std::optional<QString> number = compact(printed);
    const std::optional<QStringList> parts =
        number ? match(*number, QString::fromLatin1(formOf(state).printed)) : std::nullopt;
    if (!parts) {
        setError(error, QStringLiteral("Die Steuernummer \"%1\" hat nicht die Form %2 für %3.")
                            .arg(printed.trimmed(), printedTaxNumberPattern(state), federalStateName(state)));
        return {};
    }
    // The result has no separators, whereas fromElsterTaxNumber fills the printed pattern with its
    // slashes.
    return fill(elsterTaxNumberPattern(state), *parts);
}

QString fromElsterTaxNumber(const QString& elster, FederalState state, QString* error)
{
    if (!hasGermanTaxNumber(state)) {
        setError(error, missingFederalStateMessage());
        return {};
    }
    const std::optional<QString> number = compact(elster);
    const std::optional<QStringList> parts =
        number ? match(*number, elsterTaxNumberPattern(state)) : std::nullopt;
    if (!parts) {
        setError(error, QStringLiteral("Die Steuernummer \"%1\" ist keine 13-stellige Steuernummer für %2.")
                            .arg(elster.trimmed(), federalStateName(state)));
        return {};
    }
    return fill(printedTaxNumberPattern(state), *parts);
}

bool isValidTaxNumber(const QString& number, FederalState state)
{
    if (!hasGermanTaxNumber(state))
        return false;
    const std::optional<QString> digits = compact(number);
    // Either form passes once separators are dropped, so "93/012/34567" and "2893001234567" are
    // both valid for Baden Württemberg.
    return digits
           && (match(*digits, QString::fromLatin1(formOf(state).printed))
               || match(*digits, elsterTaxNumberPattern(state)));
}

bool isValidElsterTaxNumber(const QString& elster)
{
    for (size_t i = 0; i < kStates.size(); ++i) {
        const auto state = static_cast<FederalState>(i);
        // The text is matched as given, without compact, so any separator makes it invalid; the
        // first state whose pattern fits is enough.
        if (hasGermanTaxNumber(state) && match(elster, elsterTaxNumberPattern(state)))
            return true;
    }
    return false;
}

int taxOfficeNumber(const QString& officeNumberText)
{
    const QString text = officeNumberText.trimmed();
    // Only a four-character text counts, and the value must lie in 1 to 9999, else 0.
    if (text.size() != 4)
        return 0;
    // Truncated like the openers read it; a negative value is no office.
    const double value = readNumber(text);
    return value >= 1 && value < 10000 ? static_cast<int>(value) : 0;
}

QString missingFederalStateMessage()
{
    return QStringLiteral("Der Mandant ist nicht richtig eingestellt!\nWählen Sie das Land aus!");
}

bool isValidTaxOfficeNumber(const QString& taxOfficeNumber)
{
    const QString t = taxOfficeNumber.trimmed();
    // Any nonzero result of readNumber passes here, where taxOfficeNumber demands 1 to 9999.
    return t.size() == 4 && readNumber(t) != 0;
}

QString taxNumberForFiling(const QString& taxNumber)
{
    QString t = taxNumber;
    // Each "." becomes "/", so "93.012.34567" turns into "93/012/34567"; nothing else changes.
    t.replace(QLatin1Char('.'), QLatin1Char('/'));
    return t;
}

} // namespace kx
