/*
 * Builds the fixed-width records of a return and converts and writes them as Windows-1252 bytes.
 * There is a header record, and an EUST.TXT made of record 1, with company and tax office,
 * followed by record 2, with the entries. preReturnEntries and extensionEntries turn the input
 * into line/value entries; record2 serialises them behind a head that carries the period and a
 * total length, and assemble joins everything, refusing all of it when one entry is too long.
 * Every field passes through put, which pads or cuts it to its width, so each later offset stays
 * where readBackElsterRecords reads it.
 */
#include "vat/elsterrecords.h"

#include <QSaveFile>
#include <QTextCodec>

#include <cstdlib>

namespace kx {

namespace {

// Makes a company text safe for a fixed-width record: control characters
// (a line break typed into a field) become blanks, so they cannot split a
// record; each half of a character beyond Windows-1252's 16-bit range
// becomes "?", so one character stays one byte and every offset holds.
void sanitize(QString& text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
        else if (c.isSurrogate())
            c = u'?';
    }
}

// Sets `value` at `offset` of a blank-filled record: left-aligned, cut at
// the field length.
void put(QString& record, int offset, int length, const QString& value)
{
    // The value is cut before padding, so a field never grows the record: "Hauptstraße 12" in a
    // 10-wide field becomes "Hauptstraß". The replaced span and the field have the same length, so
    // the record length never changes.
    QString field = value.left(length).leftJustified(length, u' ');
    sanitize(field);
    record.replace(offset, length, field);
}

QString blanks(int length)
{
    return QString(length, u' ');
}

QString versionText(const QString& version)
{
    bool ok = false;
    // "1.5" gives "1.50"; text that is not a number is kept as typed, and put cuts it to the
    // field.
    const double v = version.trimmed().toDouble(&ok);
    return ok ? QString::number(v, 'f', 2) : version.trimmed();
}

enum class Kind { Base, Tax };

struct LineSource {
    int line;
    Kind kind;
};

// The entries of the pre-return between 22 and 83, in the module's order.
constexpr LineSource kPreReturnLines[] = {
    {41, Kind::Base}, {44, Kind::Base}, {49, Kind::Base}, {43, Kind::Base}, {48, Kind::Base},
    {81, Kind::Base}, {51, Kind::Base}, {86, Kind::Base}, {35, Kind::Base}, {36, Kind::Tax},
    {77, Kind::Base}, {76, Kind::Base}, {80, Kind::Tax},  {91, Kind::Base}, {97, Kind::Base},
    {89, Kind::Base}, {93, Kind::Base}, {95, Kind::Base}, {98, Kind::Tax},  {94, Kind::Base},
    {96, Kind::Tax},  {42, Kind::Base}, {60, Kind::Base}, {45, Kind::Base}, {52, Kind::Base},
    {53, Kind::Tax},  {73, Kind::Base}, {74, Kind::Tax},  {84, Kind::Base}, {85, Kind::Tax},
    {65, Kind::Tax},  {66, Kind::Tax},  {61, Kind::Tax},  {62, Kind::Tax},  {67, Kind::Tax},
    {63, Kind::Tax},  {64, Kind::Tax},  {59, Kind::Tax},  {69, Kind::Tax},  {39, Kind::Tax},
};

QString lineKey(int line, Kind kind)
{
    return QString::number(line).rightJustified(2, u'0') + (kind == Kind::Base ? u'N' : u'S');
}

bool readsAsZero(const QString& value)
{
    // True for "0", "000", "-0" and the empty string, so a zero amount is left out in either unit.
    for (const QChar c : value)
        if (c != u'0' && c != u'-' && c != u' ')
            return false;
    return true;
}

void addFlag(QList<ElsterEntry>& entries, int line, bool set)
{
    if (set)
        entries.append({line, QStringLiteral("1")});
}

QString headerRecord(const ElsterCommon& c)
{
    // The record starts all blanks, so every position no put covers stays blank.
    QString r = blanks(kElsterHeaderLength);
    put(r, 0, 1, QStringLiteral("V"));
    put(r, 1, 4, QStringLiteral("0004"));
    put(r, 5, 2, c.taxNumber13.left(2));
    put(r, 45, 2, QStringLiteral("UV"));
    put(r, 47, 4, QStringLiteral("EDS-"));
    put(r, 51, 4, QStringLiteral("V"));
    put(r, 55, 4, QStringLiteral("1"));
    put(r, 68, 8, c.now.date().toString(QStringLiteral("yyyyMMdd")));
    // HH:mm:ss with its colons removed gives six digits, such as "093015".
    put(r, 76, 6, c.now.time().toString(QStringLiteral("HH:mm:ss")).remove(u':'));
    put(r, 82, 5, QString::fromLatin1(kElsterManufacturerNumber));
    put(r, 87, 45, c.company.firma1);
    put(r, 132, 30, c.company.strasse);
    put(r, 162, 5, c.company.plz);
    put(r, 167, 28, c.company.ort);
    put(r, 196, 48, QString::fromLatin1(kElsterMakerIdentification));
    put(r, 246, 10, QStringLiteral("2008 ") + versionText(c.programVersion));
    put(r, 256, 9, QString::fromLatin1(c.test ? kElsterTestMarker : kElsterLiveMarker));
    return r + QStringLiteral("\r\n");
}

QString record1(const ElsterCommon& c)
{
    QString r = blanks(kElsterRecord1Length);
    put(r, 0, 1, QStringLiteral("1"));
    put(r, 1, 6, QStringLiteral("000002"));
    put(r, 15, 45, c.company.firma1);
    put(r, 60, 30, c.company.strasse);
    put(r, 90, 12, c.company.plz);
    put(r, 102, 30, c.company.ort);
    put(r, 132, 45, c.company.finanzamt);
    put(r, 177, 30, c.company.fStrasse);
    put(r, 207, 4, c.company.fPlz);
    put(r, 212, 30, c.company.fPOrt);
    put(r, 242, 3, QStringLiteral("UST"));
    put(r, 245, 8, c.now.date().toString(QStringLiteral("yyyyMMdd")));
    put(r, 266, 2, QStringLiteral("04"));
    return r + QStringLiteral("\r\n");
}

// Record 2: its header, the entries, CR LF. Empty with `error` set when an
// entry does not fit its two-digit length.
QString record2(const QString& taxNumber13, int year, const QString& period,
                const QList<ElsterEntry>& entries, QString* error)
{
    QString body;
    // total starts at 6, grows by each entry's length, and goes into the head as four digits.
    int total = 6;
    for (const ElsterEntry& e : entries) {
        // The length field has only two digits, so a longer value would misstate its length; the
        // whole record is refused instead.
        if (e.value.size() > kElsterMaxValueLength) {
            if (error)
                *error = QStringLiteral("Der Wert der Zeile %1 ist mit %2 Zeichen zu lang (höchstens %3).")
                             .arg(e.line)
                             .arg(e.value.size())
                             .arg(kElsterMaxValueLength);
            return {};
        }
        const int length = int(e.value.size()) + 4;
        total += length;
        body += QString::number(length).rightJustified(2, u'0')
                + QString::number(e.line).rightJustified(2, u'0') + e.value;
    }
    QString head = blanks(kElsterRecord2HeaderLength);
    put(head, 0, 1, QStringLiteral("2"));
    put(head, 1, 4, QStringLiteral("0000"));
    put(head, 5, 2, QStringLiteral("01"));
    put(head, 7, 2, QStringLiteral("11"));
    put(head, 9, 13, taxNumber13);
    put(head, 22, 2, QStringLiteral("58"));
    // Only the last two digits of the year are kept, so 2026 gives "26"; std::abs keeps a negative
    // year from writing a minus sign.
    put(head, 24, 2, QString::number(std::abs(year) % 100).rightJustified(2, u'0'));
    put(head, 26, 2, period);
    put(head, 28, 1, QStringLiteral("1"));
    put(head, 29, 4, QString::number(total).rightJustified(4, u'0'));
    put(head, 33, 2, QStringLiteral("00"));
    return head + body + QStringLiteral("\r\n");
}

ElsterRecords assemble(const ElsterCommon& c, int year, const QString& period,
                       const QList<ElsterEntry>& entries, QString* error)
{
    const QString r2 = record2(c.taxNumber13, year, period, entries, error);
    // Returns empty records, with error set by record2, rather than a header without its file.
    if (r2.isEmpty())
        return {};
    return {toElsterBytes(headerRecord(c)), toElsterBytes(record1(c) + r2)};
}

} // namespace

qint64 specialPrepayment(qint64 remainingPrepayments)
{
    // 23 gives 2 and −23 gives −2; the remainder is dropped.
    return remainingPrepayments / 11; // C++ division truncates toward zero
}

QString elsterWholeUnits(Amount amount)
{
    // The amount is rounded to whole units first, so the division leaves no remainder.
    return QString::number(amount.round(0).units() / Amount::unitsPerOne);
}

QString elsterCents(Amount amount)
{
    // Rounded to cents, then split: −5.07 gives −507 cents, magnitude 5 and "07", so "-507"; 0.05
    // gives "005". There is no separator: the last two digits are the cents.
    const qint64 cents = amount.round(2).units() / (Amount::unitsPerOne / 100);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100)
           + QString::number(magnitude % 100).rightJustified(2, u'0');
}

bool elsterLineInCents(int line)
{
    if (line == 83)
        return true;
    for (const LineSource& source : kPreReturnLines)
        if (source.line == line)
            return source.kind == Kind::Tax;
    return false;
}

QString elsterContactValue(const ElsterCompany& company)
{
    // The manufacturer number, the name, "* * *", the telephone and FIRMA1, joined by asterisks in
    // this fixed order.
    QString value = QString::fromLatin1(kElsterManufacturerNumber) + u'*' + company.name
                    + QStringLiteral("* * *") + company.telefon + u'*' + company.firma1;
    sanitize(value);
    // The entry's length field has two digits; a longer value would
    // announce a wrong length and shift every entry after it.
    return value.left(kElsterMaxValueLength);
}

QList<ElsterEntry> preReturnEntries(const ElsterPreReturn& input)
{
    QList<ElsterEntry> entries;
    entries.append({9, elsterContactValue(input.common.company)});
    addFlag(entries, 10, input.common.corrected);
    addFlag(entries, 22, input.documentsSeparately);
    for (const LineSource& source : kPreReturnLines) {
        const Amount amount = input.lines.value(lineKey(source.line, source.kind));
        const QString value = source.kind == Kind::Base ? elsterWholeUnits(amount) : elsterCents(amount);
        if (!readsAsZero(value))
            entries.append({source.line, value});
    }
    entries.append({83, elsterCents(input.payable)});
    return entries;
}

QList<ElsterEntry> extensionEntries(const ElsterExtension& input)
{
    QList<ElsterEntry> entries;
    entries.append({9, elsterContactValue(input.common.company)});
    addFlag(entries, 10, input.common.corrected);
    // The special prepayment is in whole euros and always written; flags 29 and 26 are added only
    // when set.
    entries.append({38, elsterWholeUnits(input.specialPrepayment)});
    addFlag(entries, 29, input.offsetWanted);
    addFlag(entries, 26, input.directDebitRevoked);
    return entries;
}

ElsterRecords buildPreReturnRecords(const ElsterPreReturn& input, QString* error)
{
    // Only the last two characters of the period code go into the record.
    return assemble(input.common, input.periodYear, input.periodCode.right(2), preReturnEntries(input), error);
}

ElsterRecords buildExtensionRecords(const ElsterExtension& input, QString* error)
{
    // The extension uses period "00", which the read-back recognises as the extension.
    return assemble(input.common, input.fiscalYear, QStringLiteral("00"), extensionEntries(input), error);
}

bool writeEustFile(const QString& path, const QByteArray& content, QString* error)
{
    // Whole or not at all: a file cut short must never stand for a return.
    QSaveFile file(path);
    // A short write is caught by comparing byte counts; without a commit, the temporary file is
    // discarded when file goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray toElsterBytes(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    // Without the codec, the text is encoded as Latin-1 instead.
    if (!codec)
        return text.toLatin1();
    return codec->fromUnicode(text);
}

QString fromElsterBytes(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    // Decoding mirrors toElsterBytes, including the Latin-1 fallback.
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace kx
