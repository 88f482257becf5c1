#include "elsterxml.h"

#include <QXmlStreamWriter>

namespace kx {

namespace {

// "-15025" -> "-150.25", "5" -> "0.05": the cents of the record with the
// decimal point the XML form wants.
QString centsWithPoint(const QString& cents)
{
    const bool negative = cents.startsWith(u'-');
    const QString digits = (negative ? cents.mid(1) : cents).rightJustified(3, u'0');
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 2) + u'.' + digits.right(2);
}

} // namespace

QString elsterXmlValue(const ElsterEntry& entry)
{
    return elsterLineInCents(entry.line) ? centsWithPoint(entry.value) : entry.value;
}

QByteArray preReturnXml(const ElsterPreReturn& input)
{
    // The code carries the year's last two digits first; a free range has none.
    // The same entries the records send, so both forms always agree.
    return preReturnXml(input.periodYear, input.periodCode.size() == 4 ? input.periodCode.mid(2) : QString(),
                        input.common.taxNumber13, preReturnEntries(input));
}

QByteArray preReturnXml(int year, const QString& period, const QString& taxNumber13, const QList<ElsterEntry>& entries)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Umsatzsteuervoranmeldung"));
    w.writeTextElement(QStringLiteral("Jahr"), QString::number(year));
    w.writeTextElement(QStringLiteral("Zeitraum"), period);
    w.writeTextElement(QStringLiteral("Steuernummer"), taxNumber13);
    for (const ElsterEntry& entry : entries)
        w.writeTextElement(QStringLiteral("Kz%1").arg(entry.line, 2, 10, QLatin1Char('0')), elsterXmlValue(entry));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace kx
