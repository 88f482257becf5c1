#pragma once
#include "vat/elsterrecords.h"

#include <QByteArray>

namespace kx {

// The pre-return as the XML data part some certified filing tools take in
// place of the record files: one `Umsatzsteuervoranmeldung` element with
// `Jahr`, `Zeitraum` (the period's two digits), `Steuernummer` (13 digits),
// `Kz09` and one `KzNN` element per line the records would send. Bases are
// whole units ("10000"), taxes and line 83 carry cents after a point
// ("-150.25"); flags (10, 22) are "1". UTF-8, text escaped by the writer.
// Only the data part: no transfer header, no signature.
QByteArray preReturnXml(const ElsterPreReturn& input);
// The same from entries already made (the records read back): `period` is
// the two digits of the period, empty for a free range.
QByteArray preReturnXml(int year, const QString& period, const QString& taxNumber13, const QList<ElsterEntry>& entries);

// The XML value of one entry of preReturnEntries(): the record's value read
// back with a decimal point where the line is a tax or the amount payable.
QString elsterXmlValue(const ElsterEntry& entry);

} // namespace kx
