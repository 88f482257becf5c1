/*
 * Checks an ELSTER header record and the EUST content character by character: fixed fields,
 * lengths, dates, the tax number, and the order and syntax of the entries in record 2. Every fault
 * is collected instead of stopping at the first one. A Checker holds the fault list and the
 * optional federal state. record1 finds where record 2 starts, and record2 checks that record to
 * its end through entries, which walks the length-prefixed entries against the rule list of either
 * the pre-return or the extension. checkElsterRecords runs the records through one Checker and the
 * header through a second, so the header's faults lead even though the header needs record 2's tax
 * number.
 */
#include "vat/elstercheck.h"

#include "vat/elsterrecords.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

namespace kx {

namespace {

// Each value form an entry may take. validValue maps it to a pattern and syntaxText to the German
// description used in EntryValue messages.
enum class Syntax { Contact, Flag, Whole, Cents };

// One allowed entry: its line number and the form its value must have. A rule's index in its list
// is its required place in the order.
struct LineRule {
    int line;
    Syntax syntax;
};

// The order the entries must come in, with the syntax of each value.
const QList<LineRule>& preReturnRules()
{
    // The list is built once, on the first call. Its order is the required entry order, and
    // entries compares each entry's index with the highest index seen so far.
    static const QList<LineRule> rules = [] {
        QList<LineRule> r{{9, Syntax::Contact}, {10, Syntax::Flag}, {22, Syntax::Flag}};
        for (int line : {41, 44, 49, 43, 48, 81, 51, 86, 35})
            r.append({line, Syntax::Whole});
        r.append({36, Syntax::Cents});
        r.append({77, Syntax::Whole});
        r.append({76, Syntax::Whole});
        r.append({80, Syntax::Cents});
        for (int line : {91, 97, 89, 93, 95})
            r.append({line, Syntax::Whole});
        r.append({98, Syntax::Cents});
        r.append({94, Syntax::Whole});
        r.append({96, Syntax::Cents});
        for (int line : {42, 60, 45, 52})
            r.append({line, Syntax::Whole});
        r.append({53, Syntax::Cents});
        r.append({73, Syntax::Whole});
        r.append({74, Syntax::Cents});
        r.append({84, Syntax::Whole});
        for (int line : {85, 65, 66, 61, 62, 67, 63, 64, 59, 69, 39})
            r.append({line, Syntax::Cents});
        r.append({83, Syntax::Cents});
        return r;
    }();
    return rules;
}

// The extension's list. It follows the same order and syntax rules as the pre-return list.
const QList<LineRule>& extensionRules()
{
    static const QList<LineRule> rules{
        {9, Syntax::Contact}, {10, Syntax::Flag}, {38, Syntax::Whole}, {29, Syntax::Flag}, {26, Syntax::Flag}};
    return rules;
}

// Empty text counts as not digits. A field cut off by mid past the end of the text therefore
// fails, instead of passing as an empty match.
bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Whole allows an optional minus and no leading zero: "0" and "-12" pass, "012" fails. Cents needs
// at least three digits; only an exactly three-digit value may start with zero, so "005" and
// "1234" pass, while "12" and "0123" fail. Flag accepts only "1". Contact needs five digits and a
// star, later the sequence "* * *", then another star followed by at least one non-blank
// character.
bool validValue(Syntax syntax, const QString& value)
{
    static const QRegularExpression contact(QStringLiteral("^\\d{5}\\*.*\\* \\* \\*.*\\*.*\\S.*$"));
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9]\\d*)$"));
    static const QRegularExpression cents(QStringLiteral("^-?(\\d{3}|[1-9]\\d{3,})$"));
    switch (syntax) {
    case Syntax::Contact:
        return contact.match(value).hasMatch();
    case Syntax::Flag:
        return value == u"1";
    case Syntax::Whole:
        return whole.match(value).hasMatch();
    case Syntax::Cents:
        return cents.match(value).hasMatch();
    }
    return false;
}

QString syntaxText(Syntax syntax)
{
    switch (syntax) {
    case Syntax::Contact:
        return QStringLiteral("Herstellernummer*Name* * *Telefon*Firma");
    case Syntax::Flag:
        return QStringLiteral("1");
    case Syntax::Whole:
        return QStringLiteral("volle Euro ohne Trennzeichen");
    case Syntax::Cents:
        return QStringLiteral("Cent ohne Trennzeichen, mindestens drei Ziffern");
    }
    return {};
}

// Each check appends its fault and carries on, so one run reports all faults of a record. The
// exception is a length fault: it makes later offsets meaningless, so the method returns.
class Checker {
public:
    explicit Checker(std::optional<FederalState> state)
        : state_(state)
    {
    }

    void header(const QString& h, const QString& taxNumber)
    {
        // h includes its CR LF. If the length is wrong, none of the fixed offsets below can be
        // trusted, so nothing else in the header is checked.
        if (h.size() != kElsterHeaderLength + 2 || !h.endsWith(QStringLiteral("\r\n"))) {
            fail(ElsterFault::HeaderLength,
                 QStringLiteral("Der Kopfsatz hat %1 statt %2 Zeichen mit Zeilenende.")
                     .arg(h.size())
                     .arg(kElsterHeaderLength + 2));
            return;
        }
        fixed(ElsterFault::HeaderFixedField, QStringLiteral("Kopfsatz"), h,
              {{0, QStringLiteral("V")},
               {1, QStringLiteral("0004")},
               {45, QStringLiteral("UV")},
               {47, QStringLiteral("EDS-")},
               {51, QStringLiteral("V   ")},
               {55, QStringLiteral("1   ")}});
        // Offsets are zero-based character positions: the date covers 68 to 75 and the time 76 to
        // 81.
        date(ElsterFault::HeaderDate, QStringLiteral("Kopfsatz"), h.mid(68, 8), 68);
        if (!QTime::fromString(h.mid(76, 6), QStringLiteral("HHmmss")).isValid())
            fail(ElsterFault::HeaderTime,
                 QStringLiteral("Kopfsatz, Stelle 76: \"%1\" ist keine Uhrzeit HHMMSS.").arg(h.mid(76, 6)));
        if (!digitsOnly(h.mid(82, 5)))
            fail(ElsterFault::HeaderManufacturer,
                 QStringLiteral("Kopfsatz, Stelle 82: die Herstellernummer \"%1\" ist nicht fünfstellig.")
                     .arg(h.mid(82, 5)));
        // A company name made only of blanks counts as missing.
        if (h.mid(87, 45).trimmed().isEmpty())
            fail(ElsterFault::HeaderCompany, QStringLiteral("Kopfsatz, Stelle 87: der Firmenname fehlt."));
        static const QRegularExpression version(QStringLiteral("^2008 \\d+\\.\\d\\d *$"));
        // The ten characters must be "2008 ", a version with exactly two decimals, and blanks to
        // fill the field. For example, "2008 5.02 " matches and "2008 5.2  " does not.
        if (!version.match(h.mid(246, 10)).hasMatch())
            fail(ElsterFault::HeaderVersion,
                 QStringLiteral("Kopfsatz, Stelle 246: \"%1\" ist keine Versionsangabe \"2008 n.nn\".")
                     .arg(h.mid(246, 10).trimmed()));
        const QString marker = h.mid(256, 9);
        if (marker != QLatin1String(kElsterTestMarker) && marker != QLatin1String(kElsterLiveMarker))
            fail(ElsterFault::HeaderTestMarker,
                 QStringLiteral("Kopfsatz, Stelle 256: \"%1\" ist weder die Test- noch die Echtkennung.").arg(marker));
        // An empty taxNumber skips this comparison. Otherwise header characters 5 and 6 must equal
        // the first two digits of the 13-digit tax number.
        if (!taxNumber.isEmpty() && h.mid(5, 2) != taxNumber.left(2))
            fail(ElsterFault::HeaderStatePart,
                 QStringLiteral("Kopfsatz, Stelle 5: \"%1\" passt nicht zur Steuernummer %2.")
                     .arg(h.mid(5, 2), taxNumber));
    }

    // Returns the position after record 1, or -1.
    qsizetype record1(const QString& e)
    {
        // Record 1 must be exactly kElsterRecord1Length characters with no line break inside,
        // followed by CR LF. The returned position is where record 2 begins.
        const qsizetype end = kElsterRecord1Length;
        if (e.size() < end + 2 || e.mid(end, 2) != QStringLiteral("\r\n") || e.left(end).contains(u'\n')
            || e.left(end).contains(u'\r')) {
            fail(ElsterFault::Record1Length,
                 QStringLiteral("Satz 1 hat nicht %1 Zeichen mit Zeilenende.").arg(kElsterRecord1Length));
            return -1;
        }
        fixed(ElsterFault::Record1FixedField, QStringLiteral("Satz 1"), e,
              {{0, QStringLiteral("1")}, {1, QStringLiteral("000002")}, {242, QStringLiteral("UST")},
               {266, QStringLiteral("04")}});
        date(ElsterFault::Record1Date, QStringLiteral("Satz 1"), e.mid(245, 8), 245);
        if (e.mid(15, 45).trimmed().isEmpty())
            fail(ElsterFault::Record1Company, QStringLiteral("Satz 1, Stelle 15: der Firmenname fehlt."));
        return end + 2;
    }

    // Returns the 13-digit tax number read (empty when the record is cut).
    QString record2(const QString& r)
    {
        // r runs from the start of record 2 to the end of the file. Record 2 must therefore be the
        // last line, and any later line is reported as a Record2Length fault.
        if (r.size() < kElsterRecord2HeaderLength + 2 || !r.endsWith(QStringLiteral("\r\n"))) {
            fail(ElsterFault::Record2Length,
                 QStringLiteral("Satz 2 ist kürzer als %1 Zeichen oder endet nicht mit einem Zeilenende.")
                     .arg(kElsterRecord2HeaderLength));
            return {};
        }
        const QString body = r.left(r.size() - 2);
        if (body.contains(u'\r') || body.contains(u'\n')) {
            fail(ElsterFault::Record2Length, QStringLiteral("Nach Satz 2 folgen weitere Zeilen."));
            return {};
        }
        fixed(ElsterFault::Record2FixedField, QStringLiteral("Satz 2"), body,
              {{0, QStringLiteral("2")},
               {1, QStringLiteral("0000")},
               {5, QStringLiteral("01")},
               {7, QStringLiteral("11")},
               {22, QStringLiteral("58")},
               {28, QStringLiteral("1")},
               {33, QStringLiteral("00")}});
        // The tax number sits at body positions 9 to 21, and all zeros counts as a syntax fault. A
        // known state is checked against its own form; with no state, any state's form passes.
        const QString taxNumber = body.mid(9, 13);
        if (!digitsOnly(taxNumber) || taxNumber.toLongLong() == 0)
            fail(ElsterFault::TaxNumberSyntax,
                 QStringLiteral("Satz 2, Stelle 9: \"%1\" ist keine 13-stellige Steuernummer. "
                                "Prüfen Sie Steuernummer und Finanzamtsnummer des Mandanten.")
                     .arg(taxNumber.trimmed()));
        else if (state_ && !isValidTaxNumber(taxNumber, *state_))
            fail(ElsterFault::TaxNumberInvalid,
                 QStringLiteral("Die Steuernummer %1 ist keine gültige Steuernummer für %2.")
                     .arg(taxNumber, federalStateName(*state_)));
        else if (!state_ && !isValidElsterTaxNumber(taxNumber))
            fail(ElsterFault::TaxNumberInvalid,
                 QStringLiteral("Die Steuernummer %1 gehört zu keinem Bundesland.").arg(taxNumber));
        if (!digitsOnly(body.mid(24, 2)))
            fail(ElsterFault::PeriodYear,
                 QStringLiteral("Satz 2, Stelle 24: \"%1\" ist keine zweistellige Jahreszahl.").arg(body.mid(24, 2)));
        const QString period = body.mid(26, 2);
        // Period "00" marks the extension. It switches the rule list and the required lines in
        // entries and skips the period check.
        const bool extension = period == u"00";
        if (!extension && !validPeriod(period))
            fail(ElsterFault::Period,
                 QStringLiteral("Satz 2, Stelle 26: \"%1\" ist kein Zeitraum (01-12, 41-44, 19).").arg(period));
        entries(body, extension);
        return taxNumber;
    }

    QList<ElsterFaultText> faults;

private:
    void fail(ElsterFault fault, const QString& text) { faults.append({fault, text}); }

    void fixed(ElsterFault fault, const QString& record, const QString& text,
               std::initializer_list<std::pair<int, QString>> fields)
    {
        for (const auto& [offset, expected] : fields) {
            const QString found = text.mid(offset, expected.size());
            if (found != expected)
                fail(fault, QStringLiteral("%1, Stelle %2: \"%3\" erwartet, \"%4\" gefunden.")
                                .arg(record)
                                .arg(offset)
                                .arg(expected, found));
        }
    }

    void date(ElsterFault fault, const QString& record, const QString& text, int offset)
    {
        if (!QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
            fail(fault, QStringLiteral("%1, Stelle %2: \"%3\" ist kein Datum JJJJMMTT.").arg(record).arg(offset).arg(text));
    }

    // Accepts two blanks, "19", 01 to 12 and 41 to 44. For example, "13" and "40" fail, and "4 "
    // fails the digit check.
    static bool validPeriod(const QString& period)
    {
        if (period == u"  " || period == u"19")
            return true;
        if (!digitsOnly(period))
            return false;
        const int p = period.toInt();
        return (p >= 1 && p <= 12) || (p >= 41 && p <= 44);
    }

    void entries(const QString& body, bool extension)
    {
        const QList<LineRule>& rules = extension ? extensionRules() : preReturnRules();
        qsizetype pos = kElsterRecord2HeaderLength;
        // The total field must equal 6 plus every entry's length. For example, two entries of
        // length 7 and 9 need "0022".
        int sum = 6;
        int lastIndex = -1;
        QList<int> seen;
        while (pos < body.size()) {
            const QString lengthText = body.mid(pos, 2);
            const int length = lengthText.toInt();
            // A length below 5 would leave no value character. A length running past the end
            // leaves the start of the next entry unknown, so the walk ends here and the total and
            // required-line checks are skipped.
            if (!digitsOnly(lengthText) || lengthText.size() != 2 || length < 5 || pos + length > body.size()) {
                fail(ElsterFault::EntryLength,
                     QStringLiteral("Satz 2, Stelle %1: die Länge \"%2\" des Eintrags passt nicht.")
                         .arg(pos)
                         .arg(lengthText));
                return;
            }
            sum += length;
            const QString lineText = body.mid(pos + 2, 2);
            const int line = lineText.toInt();
            const QString value = body.mid(pos + 4, length - 4);
            qsizetype index = -1;
            for (qsizetype i = 0; i < rules.size(); ++i)
                if (rules[i].line == line)
                    index = i;
            // An unknown line is reported, but its length is valid, so the walk carries on with
            // the next entry.
            if (!digitsOnly(lineText) || index < 0) {
                fail(ElsterFault::EntryLine, QStringLiteral("Satz 2, Stelle %1: die Zeile \"%2\" gibt es in %3 nicht.")
                                                 .arg(pos)
                                                 .arg(lineText, extension ? QStringLiteral("der Dauerfristverlängerung")
                                                                          : QStringLiteral("der Voranmeldung")));
            } else {
                // lastIndex holds the highest index seen so far, so only the misplaced entry
                // itself is reported. For example, after 41 (index 3) and 36 (index 12), a 44
                // (index 4) is out of order, and entries after it are judged against 12.
                if (seen.contains(line))
                    fail(ElsterFault::EntryOrder, QStringLiteral("Die Zeile %1 kommt zweimal vor.").arg(lineText));
                else if (index < lastIndex)
                    fail(ElsterFault::EntryOrder,
                         QStringLiteral("Die Zeile %1 steht nicht an ihrem Platz in der Reihenfolge.").arg(lineText));
                lastIndex = std::max(lastIndex, int(index));
                seen.append(line);
                // The value is checked even when the entry was reported as duplicate or out of
                // order.
                if (!validValue(rules[index].syntax, value))
                    fail(ElsterFault::EntryValue, QStringLiteral("Zeile %1: \"%2\" hat nicht die Form %3.")
                                                      .arg(lineText, value, syntaxText(rules[index].syntax)));
            }
            pos += length;
        }
        const QString totalText = body.mid(29, 4);
        if (!digitsOnly(totalText) || totalText.toInt() != sum)
            fail(ElsterFault::TotalLength,
                 QStringLiteral("Satz 2, Stelle 29: die Gesamtlänge \"%1\" stimmt nicht, die Einträge ergeben %2.")
                     .arg(totalText)
                     .arg(sum, 4, 10, QLatin1Char('0')));
        // These required lines are checked only after the walk has reached the end of the body.
        const QList<int> required = extension ? QList<int>{9, 38} : QList<int>{9, 83};
        for (int line : required)
            if (!seen.contains(line))
                fail(ElsterFault::EntryRequired,
                     QStringLiteral("Die Zeile %1 fehlt.").arg(line, 2, 10, QLatin1Char('0')));
    }

    // nullopt means the tax number may have any state's form.
    std::optional<FederalState> state_;
};

} // namespace

// Searches every fault, not just the first one that errorNumber and message report.
bool ElsterCheckResult::has(ElsterFault fault) const
{
    for (const ElsterFaultText& f : faults)
        if (f.fault == fault)
            return true;
    return false;
}

ElsterCheckResult checkElsterRecords(const QByteArray& header, const QByteArray& eust,
                                     std::optional<FederalState> state)
{
    Checker checker(state);
    // Windows-1252 has one byte per character, so offsets in the text are
    // offsets in the bytes.
    const QString e = fromElsterBytes(eust);
    QString taxNumber;
    const qsizetype afterRecord1 = checker.record1(e);
    // Record 2 is checked only when record 1 has the right length. Otherwise taxNumber stays
    // empty, and the header skips its state-part check.
    if (afterRecord1 >= 0)
        taxNumber = checker.record2(e.mid(afterRecord1));
    // The header is checked first, so its faults lead, but it needs the tax
    // number of record 2 for its state part.
    Checker headerChecker(state);
    // A tax number that is not all digits is passed on as empty. Record 2's tax number fault then
    // does not also raise a HeaderStatePart fault.
    headerChecker.header(fromElsterBytes(header), digitsOnly(taxNumber) ? taxNumber : QString());
    ElsterCheckResult result;
    result.faults = headerChecker.faults + checker.faults;
    return result;
}

// An unreadable file yields a single FileUnreadable fault with the path and Qt's error text.
// Nothing else is checked.
ElsterCheckResult checkElsterFile(const QByteArray& header, const QString& eustPath,
                                  std::optional<FederalState> state)
{
    QFile file(eustPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ElsterCheckResult result;
        result.faults.append({ElsterFault::FileUnreadable, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                                               .arg(eustPath, file.errorString())});
        return result;
    }
    return checkElsterRecords(header, file.readAll(), state);
}

// Empty when accepted. For example, a first fault of HeaderTime gives "FEHLERCODE104", the
// separator, and that fault's text.
QString elsterCheckMessage(const ElsterCheckResult& result, const QString& separator)
{
    if (result.accepted())
        return {};
    return QStringLiteral("FEHLERCODE") + QString::number(result.errorNumber()) + separator + result.message();
}

} // namespace kx
