#pragma once
#include "vat/elsterrecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace kx {

// A checked return read back from its records, for what is printed and
// sent: the printouts show exactly what the records carry, not what some
// window holds.
//
// Invariant: made only from records the check accepted, so every field is
// where the layout puts it and every entry's value has its line's syntax.
struct ElsterReadBack {
    ElsterCompany company;   // FIRMA1, address and tax office; Name and Telefon stay in line 09
    QString taxNumber13;
    QDateTime created;       // date and time of the header
    int year = 0;            // the period's or the fiscal year, four digits
    QString period;          // "01".."12", "41".."44", "19", "  " (free range), "00" (extension)
    bool test = false;
    QList<ElsterEntry> entries;

    bool extension() const { return period == u"00"; }
};

// Reads the header record and EUST.TXT as the check accepted them.
ElsterReadBack readBackElsterRecords(const QByteArray& header, const QByteArray& eust);

// The period as the printout names it: "März 2026", "1. Kalendervierteljahr
// 2026", "Kalenderjahr 2026", "Dauerfristverlängerung 2026".
QString elsterPeriodText(const ElsterReadBack& records);

// The German caption of a line of the pre-return or the extension.
QString elsterLineCaption(int line, bool extension);

// An entry's value as the printout shows it: amounts in German form with
// grouping ("1.234", "-1.234,56"), flags as "ja", line 09 as it is.
QString elsterDisplayValue(const ElsterEntry& entry, bool extension);

// The pre-return's XML data part made from the records read back; empty
// for the extension.
QByteArray elsterXmlOfRecords(const ElsterReadBack& records);

} // namespace kx
