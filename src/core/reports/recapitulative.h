#pragma once
#include "common/amount.h"
#include "common/dates.h"
#include "common/sqlfragment.h"
#include "posting/postingrecord.h"
#include "reportdata/printjob.h"
#include "reportdata/reportnames.h"

#include <QList>
#include <QString>
#include <optional>

namespace kx {

class Database;

// The recapitulative statement of intra-Community supplies (Zusammenfassende
// Meldung): the postings of a quarter on an account of VAT-return line 41
// (supplies) or 42 (triangular deals), with the partner's EU VAT id, and the
// two files for online filing made from them.

struct RecapRow {
    PostingRecord posting;
    QString egId;                // EGID of the debit and credit account's addresses, joined
    std::optional<int> sollPos;  // "UST-POS" of the debit account (SUSTPOS)
    std::optional<int> habenPos; // of the credit account (HUSTPOS)

    // The line the posting counts for: the debit account's when it is 41 or
    // 42, else the credit account's. A supply is booked against the revenue
    // account on the credit side, so its line is usually HUSTPOS.
    int line() const;
    bool triangular() const { return line() == 42; }
    // The id without blanks split after its country code.
    QString countryCode() const;
    QString idNumber() const;
};

// The list's statement: the partners' ids and lines joined to the postings,
// only the postings on line 41 or 42, ordered by partner and line. The
// period (none: the whole year) is bound. printStatement selects every column
// of the join for the print engine, listStatement the columns readRecap reads.
SqlFragment recapPrintStatement(const std::optional<DateRange>& period);
SqlFragment recapListStatement(const std::optional<DateRange>& period);

// Reads the list; nothing with the German text in error when it fails.
std::optional<QList<RecapRow>> readRecapitulative(Database& year, const std::optional<DateRange>& period,
                                                  QString* error);

// The company fields the files carry ("FIRMA." names of the MANDANT record).
struct RecapCompany {
    QString egIdentnummer;
    QString firma1, vorname, name;
    QString strasse, plz, ort, telefon, email;
    int year = 0; // the open fiscal year ("FIRMA.BUCHUNGSJAHR")
};
// The fields out of the MANDANT record's names; the database columns
// "EG Identnummer" and "E-Mail" are also found under "EG_Identnummer", "E_Mail".
RecapCompany recapCompanyOf(const NameList& mandant, int year);

// "&", "<", ">", '"', "'" and the German umlauts and ß as XML entities.
QString recapEscaped(const QString& text);
// 1..4 for a period text beginning with "I.", "II.", "III", "IV"; else none.
std::optional<int> recapQuarterOf(const QString& periodText);
// Netto (or a sum of it) cut to whole units, as the files write it.
QString recapWholeUnits(Amount amount);

// The XML file for the online form, one element a line, "\r\n" free.
QString recapXml(const RecapCompany& company, const QString& periodText, bool corrected,
                 const QList<RecapRow>& rows);
// The CSV file for the ELSTER form: a header and one line per run of
// consecutive rows with the same id and line, their amounts summed.
QString recapCsv(const QList<RecapRow>& rows);

// Writes a file whole or not at all (an older file stays on a failure);
// false with the German text in error.
bool saveRecapFile(const QString& path, const QString& text, QString* error);

// Shown after either file was written.
QString recapSavedMessage(const QString& fileName);

inline const QString kRecapProject = QStringLiteral("ZUSAMMENEG.LST");

// The print job of the list (ZUSAMMENEG.LST, kind 8). Nothing with an empty
// error for an empty list, which prints nothing.
std::optional<PrintJob> buildRecapPrintJob(const ReportContext& context, const std::optional<DateRange>& period,
                                           const QList<RecapRow>& rows, QString* error);

} // namespace kx
