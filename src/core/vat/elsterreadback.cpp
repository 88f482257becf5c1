/*
 * Turns the bytes of the header record and EUST.TXT back into a return, and into the texts the
 * printout shows. readBackElsterRecords decodes both as Windows-1252 and reads each field from the
 * fixed offset where the record builder wrote it, then walks the length-prefixed entries of record
 * 2. The other functions work on that result: the period in words, each line's German caption,
 * each value in German number form, and the XML built from the same fields. None of this code
 * validates the bytes; it relies on the check having accepted them.
 */
#include "vat/elsterreadback.h"

#include "vat/elsterxml.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace kx {

namespace {

QString field(const QString& record, int offset, int length)
{
    // Cut at the field and trimmed, so a blank-filled field gives an empty string, and so does an
    // offset past the end.
    return record.mid(offset, length).trimmed();
}

// The four-digit year of a two-digit one: the latest that is not more than
// a year after the records were made (a December return is filed in
// January, an extension may be filed late in the year before).
int fullYear(int twoDigits, int madeIn)
{
    // With records made in 2026: 25 gives 2027 − 27 + 25 = 2025; 27 gives 2027, which is kept; 99
    // gives 2099, which is past 2027 and so becomes 1999.
    int year = (madeIn + 1) - ((madeIn + 1) % 100) + twoDigits;
    if (year > madeIn + 1)
        year -= 100;
    return year;
}

QString grouped(qint64 magnitude)
{
    // German grouping with dots: 1234567 gives "1.234.567".
    return QLocale(QLocale::German, QLocale::Germany).toString(magnitude);
}

bool isFlag(int line)
{
    // The lines whose value is the flag "1": 10 and 22 from the pre-return, 26 and 29 from the
    // extension.
    return line == 10 || line == 22 || line == 26 || line == 29;
}

} // namespace

ElsterReadBack readBackElsterRecords(const QByteArray& headerBytes, const QByteArray& eustBytes)
{
    const QString h = fromElsterBytes(headerBytes);
    const QString e = fromElsterBytes(eustBytes);
    ElsterReadBack r;
    // Date and time are read from the header offsets where headerRecord writes them. An unreadable
    // date makes the year passed to fullYear 0.
    r.created = QDateTime(QDate::fromString(h.mid(68, 8), QStringLiteral("yyyyMMdd")),
                          QTime::fromString(h.mid(76, 6), QStringLiteral("HHmmss")));
    // A return counts as a test only when the exact test marker stands here; any other text reads
    // as live.
    r.test = h.mid(256, 9) == QLatin1String(kElsterTestMarker);

    // The offsets and lengths mirror record1, so the printout shows the record's own cut and
    // trimmed text, not the input's.
    r.company.firma1 = field(e, 15, 45);
    r.company.strasse = field(e, 60, 30);
    r.company.plz = field(e, 90, 12);
    r.company.ort = field(e, 102, 30);
    r.company.finanzamt = field(e, 132, 45);
    r.company.fStrasse = field(e, 177, 30);
    r.company.fPlz = field(e, 207, 4);
    r.company.fPOrt = field(e, 212, 30);

    // Record 2 starts after record 1 and its CR LF; dropping the closing CR LF keeps it out of the
    // entry scan.
    QString r2 = e.mid(kElsterRecord1Length + 2);
    if (r2.endsWith(QStringLiteral("\r\n")))
        r2.chop(2);
    r.taxNumber13 = r2.mid(9, 13);
    // The record holds only two digits of the year; the creation year from the header decides the
    // century.
    r.year = fullYear(r2.mid(24, 2).toInt(), r.created.date().year());
    r.period = r2.mid(26, 2);
    qsizetype pos = kElsterRecord2HeaderLength;
    while (pos + 4 <= r2.size()) {
        const int length = r2.mid(pos, 2).toInt();
        if (length < 4)
            break;
        r.entries.append({r2.mid(pos + 2, 2).toInt(), r2.mid(pos + 4, length - 4)});
        pos += length;
    }
    return r;
}

QString elsterPeriodText(const ElsterReadBack& r)
{
    const QString year = QString::number(r.year);
    // The extension is tested first; its period "00" would otherwise fall through to the free
    // range.
    if (r.extension())
        return QStringLiteral("Dauerfristverlängerung ") + year;
    if (r.period == u"19")
        return QStringLiteral("Kalenderjahr ") + year;
    const int p = r.period.toInt();
    // "03" gives "März 2026" and "42" gives "2. Kalendervierteljahr 2026"; "  " and any other code
    // read as a free range.
    if (p >= 1 && p <= 12)
        return QLocale(QLocale::German, QLocale::Germany).standaloneMonthName(p) + u' ' + year;
    if (p >= 41 && p <= 44)
        return QStringLiteral("%1. Kalendervierteljahr %2").arg(p - 40).arg(year);
    return QStringLiteral("frei gewählter Zeitraum ") + year;
}

QString elsterLineCaption(int line, bool extension)
{
    if (extension) {
        switch (line) {
        case 38:
            return QStringLiteral("Sondervorauszahlung (1/11 der Vorauszahlungen des Vorjahres)");
        case 29:
            return QStringLiteral("Verrechnung wird erwünscht");
        case 26:
            return QStringLiteral("Einzugsberechtigung wird ausnahmsweise wiederrufen");
        default:
            break;
        }
    }
    switch (line) {
    case 9: return QStringLiteral("Hersteller, Ansprechpartner, Telefon, Unternehmen");
    case 10: return QStringLiteral("Berichtigte Anmeldung");
    case 22: return QStringLiteral("Belege werden gesondert eingereicht");
    case 41: return QStringLiteral("Innergemeinschaftliche Lieferungen an Abnehmer mit USt-IdNr.");
    case 44: return QStringLiteral("Innergemeinschaftliche Lieferungen neuer Fahrzeuge an Abnehmer ohne USt-IdNr.");
    case 49: return QStringLiteral("Innergemeinschaftliche Lieferungen neuer Fahrzeuge außerhalb eines Unternehmens");
    case 43: return QStringLiteral("Weitere steuerfreie Umsätze mit Vorsteuerabzug");
    case 48: return QStringLiteral("Steuerfreie Umsätze ohne Vorsteuerabzug");
    case 81: return QStringLiteral("Steuerpflichtige Umsätze zum Steuersatz von 19 %");
    case 51: return QStringLiteral("Steuerpflichtige Umsätze zum Steuersatz von 16 %");
    case 86: return QStringLiteral("Steuerpflichtige Umsätze zum Steuersatz von 7 %");
    case 35: return QStringLiteral("Umsätze zu anderen Steuersätzen (Bemessungsgrundlage)");
    case 36: return QStringLiteral("Umsätze zu anderen Steuersätzen (Steuer)");
    case 77: return QStringLiteral("Lieferungen land- und forstwirtschaftlicher Betriebe an Abnehmer mit USt-IdNr.");
    case 76: return QStringLiteral("Umsätze mit Steuer nach § 24 UStG (Bemessungsgrundlage)");
    case 80: return QStringLiteral("Umsätze mit Steuer nach § 24 UStG (Steuer)");
    case 91: return QStringLiteral("Steuerfreie innergemeinschaftliche Erwerbe");
    case 97: return QStringLiteral("Innergemeinschaftliche Erwerbe zum Steuersatz von 16 %");
    case 89: return QStringLiteral("Innergemeinschaftliche Erwerbe zum Steuersatz von 19 %");
    case 93: return QStringLiteral("Innergemeinschaftliche Erwerbe zum Steuersatz von 7 %");
    case 95: return QStringLiteral("Innergemeinschaftliche Erwerbe zu anderen Steuersätzen (Bemessungsgrundlage)");
    case 98: return QStringLiteral("Innergemeinschaftliche Erwerbe zu anderen Steuersätzen (Steuer)");
    case 94: return QStringLiteral("Erwerbe neuer Fahrzeuge von Lieferern ohne USt-IdNr. (Bemessungsgrundlage)");
    case 96: return QStringLiteral("Erwerbe neuer Fahrzeuge von Lieferern ohne USt-IdNr. (Steuer)");
    case 42: return QStringLiteral("Lieferungen des ersten Abnehmers bei innergemeinschaftlichen Dreiecksgeschäften");
    case 60: return QStringLiteral("Umsätze, für die der Leistungsempfänger die Steuer schuldet (§ 13b UStG)");
    case 45: return QStringLiteral("Nicht steuerbare Umsätze (Leistungsort nicht im Inland)");
    case 52: return QStringLiteral("Leistungen eines im Ausland ansässigen Unternehmers (Bemessungsgrundlage)");
    case 53: return QStringLiteral("Leistungen eines im Ausland ansässigen Unternehmers (Steuer)");
    case 73: return QStringLiteral("Lieferungen sicherungsübereigneter Gegenstände (Bemessungsgrundlage)");
    case 74: return QStringLiteral("Lieferungen sicherungsübereigneter Gegenstände (Steuer)");
    case 84: return QStringLiteral("Bauleistungen eines im Inland ansässigen Unternehmers (Bemessungsgrundlage)");
    case 85: return QStringLiteral("Bauleistungen eines im Inland ansässigen Unternehmers (Steuer)");
    case 65: return QStringLiteral("Steuer infolge Wechsels der Besteuerungsform, Nachsteuer");
    case 66: return QStringLiteral("Vorsteuerbeträge aus Rechnungen von anderen Unternehmern");
    case 61: return QStringLiteral("Vorsteuerbeträge aus innergemeinschaftlichem Erwerb");
    case 62: return QStringLiteral("Entrichtete Einfuhrumsatzsteuer");
    case 67: return QStringLiteral("Vorsteuerbeträge aus Leistungen im Sinne des § 13b UStG");
    case 63: return QStringLiteral("Vorsteuerbeträge nach allgemeinen Durchschnittssätzen");
    case 64: return QStringLiteral("Berichtigung des Vorsteuerabzugs (§ 15a UStG)");
    case 59: return QStringLiteral("Vorsteuerabzug für innergemeinschaftliche Lieferungen neuer Fahrzeuge");
    case 69: return QStringLiteral("In Rechnungen unrichtig oder unberechtigt ausgewiesene Steuerbeträge");
    case 39: return QStringLiteral("Abzug der festgesetzten Sondervorauszahlung");
    case 83: return QStringLiteral("Verbleibende Umsatzsteuer-Vorauszahlung / verbleibender Überschuss");
    // Unknown lines get a caption with their two-digit number, such as "Zeile 05".
    default: return QStringLiteral("Zeile %1").arg(line, 2, 10, QLatin1Char('0'));
    }
}

QString elsterDisplayValue(const ElsterEntry& entry, bool extension)
{
    if (entry.line == 9)
        return entry.value;
    // A flag value other than "1" is shown unchanged.
    if (isFlag(entry.line))
        return entry.value == u"1" ? QStringLiteral("ja") : entry.value;
    // Sign and magnitude are split so that grouping applies to the digits only: "-123456" in cents
    // gives 1234 and 56, so "-1.234,56".
    const bool negative = entry.value.startsWith(u'-');
    const qint64 magnitude = (negative ? entry.value.mid(1) : entry.value).toLongLong();
    const QString sign = negative ? QStringLiteral("-") : QString();
    // Extension values and base amounts are whole euros; only the lines elsterLineInCents names
    // carry cents.
    if (extension || !elsterLineInCents(entry.line))
        return sign + grouped(magnitude);
    return sign + grouped(magnitude / 100) + u',' + QString::number(magnitude % 100).rightJustified(2, u'0');
}

QByteArray elsterXmlOfRecords(const ElsterReadBack& r)
{
    // The extension has no XML here; callers get an empty array.
    if (r.extension())
        return {};
    // The period is trimmed, so the blanks of a free range become an empty string.
    return preReturnXml(r.year, r.period.trimmed(), r.taxNumber13, r.entries);
}

} // namespace kx
