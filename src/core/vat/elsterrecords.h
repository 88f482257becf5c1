#pragma once
#include "common/amount.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace kx {

// The two pieces handed to the ELSTER check: the header record (in memory)
// and the data file "EUST.TXT" (record 1, record 2 with its entries).
//
// Invariant: a built header is exactly kElsterHeaderLength characters plus
// CR LF, record 1 exactly kElsterRecord1Length plus CR LF, the record 2
// header exactly 35 characters, and every entry's two-digit length field
// equals the entry's length; nothing is written that would break it (a
// value too long for an entry is an error, not a cut length field). Both
// are Windows-1252 bytes, as the module reads them.

inline constexpr int kElsterHeaderLength = 2665;
inline constexpr int kElsterRecord1Length = 996;
inline constexpr int kElsterRecord2HeaderLength = 35;
// Four characters of length and line number, at most 99 in all.
inline constexpr int kElsterMaxValueLength = 95;

// Our fixed identification towards the tax administration.
inline constexpr const char* kElsterManufacturerNumber = "04711";
inline constexpr const char* kElsterMakerIdentification = "Kontorix Finanzbuchhaltung";
// The test marker of the header record.
inline constexpr const char* kElsterTestMarker = "700000004";
inline constexpr const char* kElsterLiveMarker = "000000000";

struct ElsterCompany {
    QString firma1;    // FIRMA1
    QString strasse;   // STRASSE
    QString plz;       // PLZ
    QString ort;       // ORT
    QString name;      // Name (the contact person)
    QString telefon;   // Telefon
    QString finanzamt; // Finanzamt (office name)
    QString fStrasse;  // F_Strasse
    QString fPlz;      // F_PLZ
    QString fPOrt;     // F_POrt
};

// What both kinds of return share.
struct ElsterCommon {
    ElsterCompany company;
    QString taxNumber13;     // the 13-digit tax number (elsterTaxNumberFromOffice)
    QDateTime now;           // date and time of the header and record 1
    QString programVersion;  // "5.02"; written with two decimals
    bool test = false;       // test transmission
    bool corrected = false;  // line 10: corrected return
};

// The VAT pre-return.
struct ElsterPreReturn {
    ElsterCommon common;
    int periodYear = 0;
    // The period code of the computation: two digits of the year and the
    // period ("01".."12", "41".."44", "19"); empty for a free range.
    QString periodCode;
    bool documentsSeparately = false; // line 22
    // The computed values by their print name without "UST.": "41N" (base,
    // whole units), "36S" (tax, two decimals). Missing lines count as 0.
    QMap<QString, Amount> lines;
    Amount payable; // line 83, "STEUER_SUMME20"
};

// The extension application with the special prepayment.
struct ElsterExtension {
    ElsterCommon common;
    int fiscalYear = 0;
    Amount specialPrepayment;     // line 38, whole units
    bool offsetWanted = false;    // line 29: "Verrechnung wird erwünscht"
    bool directDebitRevoked = false; // line 26: "Einzugsberechtigung wird ausnahmsweise wiederrufen"
};

// One entry of record 2 before it is written.
struct ElsterEntry {
    int line = 0;
    QString value;
};

// The special prepayment: a 11th of the remaining prepayments of the last
// year, whole units, toward zero (12345 → 1122).
qint64 specialPrepayment(qint64 remainingPrepayments);

// The value text of an amount: whole units for a base, cents for a
// two-decimal amount; "." and "," never appear, a minus sign leads.
QString elsterWholeUnits(Amount amount);
QString elsterCents(Amount amount);

// The entries in the order the module expects, zeros left out except for
// the lines always sent (09, 83; 09 and 38 for the extension).
QList<ElsterEntry> preReturnEntries(const ElsterPreReturn& input);
QList<ElsterEntry> extensionEntries(const ElsterExtension& input);
// True for the pre-return lines whose value is written in cents (the taxes
// and line 83), false for bases, flags and line 09.
bool elsterLineInCents(int line);
// Line 09: manufacturer number, contact, phone and company, cut to fit.
QString elsterContactValue(const ElsterCompany& company);

struct ElsterRecords {
    QByteArray header; // the header record with CR LF
    QByteArray eust;   // the whole content of EUST.TXT
};

// Builds both records; empty records and a German text in `error` when an
// entry does not fit.
ElsterRecords buildPreReturnRecords(const ElsterPreReturn& input, QString* error = nullptr);
ElsterRecords buildExtensionRecords(const ElsterExtension& input, QString* error = nullptr);

// Writes EUST.TXT anew; false with the file's error in `error`.
bool writeEustFile(const QString& path, const QByteArray& content, QString* error);

// Windows-1252 bytes of a text; characters it lacks become "?".
QByteArray toElsterBytes(const QString& text);
QString fromElsterBytes(const QByteArray& bytes);

} // namespace kx
