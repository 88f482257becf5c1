#pragma once
#include "vat/taxnumber.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// The check of the ELSTER records before anything is previewed or sent: the
// header record and the content of EUST.TXT, byte by byte.
//
// Invariant: a result without faults means every fixed field, length,
// offset, date, the tax number and each entry's syntax and order are as the
// records must be; any fault carries a number (ElsterFault) and a German
// text naming the record, the offset or the line. The first fault is what
// the check reports as its result, like the module's error number.

enum class ElsterFault {
    None = 0,
    // Header record
    HeaderLength = 101,       // not 2665 characters + CR LF
    HeaderFixedField = 102,   // "V", "0004", "UV", "EDS-", ... wrong
    HeaderDate = 103,         // date not YYYYMMDD / no such day
    HeaderTime = 104,         // time not HHMMSS
    HeaderManufacturer = 105, // manufacturer number not five digits
    HeaderCompany = 106,      // company name (FIRMA1) empty
    HeaderVersion = 107,      // "2008 " + version with two decimals
    HeaderTestMarker = 108,   // neither the test nor the live marker
    HeaderStatePart = 109,    // not the first two digits of the tax number
    // Record 1
    Record1Length = 201,      // not 996 characters + CR LF
    Record1FixedField = 202,
    Record1Date = 203,
    Record1Company = 204,     // company name empty
    // Record 2
    Record2Length = 301,      // header shorter than 35 characters, no CR LF at the end, data after it
    Record2FixedField = 302,
    TaxNumberSyntax = 303,    // not 13 digits
    TaxNumberInvalid = 304,   // no 13-digit form of the federal state (or of any state)
    PeriodYear = 305,         // not two digits
    Period = 306,             // no month, quarter, year, free range or "00"
    TotalLength = 307,        // the length field differs from the entries + 6
    // Entries
    EntryLength = 401,        // length field not two digits, too small or past the end
    EntryLine = 402,          // line number not two digits or not a line of this return
    EntryOrder = 403,         // out of order or twice
    EntryRequired = 404,      // 09, 83 (pre-return) or 09, 38 (extension) missing
    EntryValue = 405,         // value syntax of its line
    // The file itself
    FileUnreadable = 501,
};

struct ElsterFaultText {
    ElsterFault fault = ElsterFault::None;
    QString text;
};

struct ElsterCheckResult {
    QList<ElsterFaultText> faults;

    bool accepted() const { return faults.isEmpty(); }
    // The error number the check reports: 0 when accepted, else the first
    // fault's number.
    int errorNumber() const { return faults.isEmpty() ? 0 : static_cast<int>(faults.first().fault); }
    QString message() const { return faults.isEmpty() ? QString() : faults.first().text; }
    bool has(ElsterFault fault) const;
};

// Checks the header record and the EUST.TXT content. With a federal state
// the tax number must have that state's 13-digit form, without one the
// form of any German state.
ElsterCheckResult checkElsterRecords(const QByteArray& header, const QByteArray& eust,
                                     std::optional<FederalState> state = std::nullopt);
// The same on the file as written (the path the module is given).
ElsterCheckResult checkElsterFile(const QByteArray& header, const QString& eustPath,
                                  std::optional<FederalState> state = std::nullopt);

// "FEHLERCODE" + number + separator + text, as the windows show a failed
// check (a blank on the pre-return page, a line break on the extension's).
QString elsterCheckMessage(const ElsterCheckResult& result, const QString& separator = QStringLiteral(" "));

} // namespace kx
