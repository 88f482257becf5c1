#pragma once
#include "chartsources.h"
#include "common/tablelayout.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace kx {

class Clock;
class Progress;
class RecordLocks;
class UserQuestions;

// The layout of MANDANT as the program delivers it (the company list's
// template MAN_ST in the share directory): the fields a new company may be
// given. Nothing, with the store's text in *error, when it cannot be read.
std::optional<TableDef> deliveredCompanyLayout(QString* error = nullptr);

// What the company wizard collects: the MANDANT fields of its pages and the
// choices that are no fields of their own.
struct CompanyInput {
    QVariantMap fields;  // MANDANT fields by name: MandantenNr, Firma1, "EG Identnummer", F_Finanznr, ...
    QString chart;       // shown name ("SKR 03"); empty: no chart
    bool euro = true;    // "Buchhaltung in Euro", else in the national currency
    int ustArt = 0;      // 0 Soll-, 1 Ist-Versteuerung, 2 keine Umsatzsteuerrechnung
    int abArt = 0;       // 0 Bilanzierung, 1 E/A-Rechnung
    int year = 0;        // first fiscal year; 0: the current year
    int startMonth = 1;  // 1: the fiscal year is the calendar year
    QString userPassword;    // typed text or the stored hash; empty: none
    QString auditorPassword;
    std::optional<int> payables;    // collective accounts; unset: the chart's presets
    std::optional<int> receivables;
};

struct CompanyResult {
    bool ok = false;
    bool refused = false; // refused by a rule (the start date), nothing written
    int mandant = 0;
    QString companyDir; // full path of M
    QString yearDir;    // full path of the first year (new company)
    QString problem;    // the German message shown
};

// The company list of P ordered by MandantenNr.
// A company list that cannot be read gives nothing, and its German text in error.
QList<QSqlRecord> listCompanies(const QString& programDir, QString* error = nullptr);
std::optional<QSqlRecord> findCompany(const QString& programDir, int mandant, QString* error = nullptr);

// The wizard's picture of an existing company: its fields, the first year
// (of Jahr_Start, else of its first year record, else the current year), the
// start month, the chart (or the one its payables account points to), and
// the collective accounts of its MANDANT.CFG.
CompanyInput loadCompanyInput(const QString& programDir, int mandant, const Clock& clock);

// "&Speichern" for a new company: the company tables, the first year with the
// chart's accounts and VAT keys and the remaining year tables, MANDANT.CFG,
// all built in a work directory that is then renamed to the first free
// MAN<n>; last the record that names it. A failure is shown and named in
// problem, and nothing of the company stays.
CompanyResult createCompany(const QString& programDir, const CompanyInput& input, UserQuestions& ui,
                            const Clock& clock, RecordLocks& locks, Progress& progress);

// The wizard's save for an existing company: its record (chart and currency
// stay as created) and the collective accounts in its MANDANT.CFG.
CompanyResult editCompany(const QString& programDir, int mandant, const CompanyInput& input, UserQuestions& ui,
                          const Clock& clock, RecordLocks& locks);

// At the start: what an interrupted company or year creation left (see
// DirectoryBuild) is removed from P and from the directory of every listed
// company; a creation whose list row was written keeps its directory.
// Returns the removed directories relative to P.
QStringList removeUnfinishedCreations(const QString& programDir, RecordLocks& locks);

// "Mandant &löschen": asks twice, then deletes the record only; the company
// directory stays on disk. True when deleted.
bool deleteCompany(const QString& programDir, int mandant, UserQuestions& ui);

// Jahr_Start of the wizard: the first of the start month of the year; year 0
// means the current year. Invalid when the month is outside 1..12.
QDate companyStartDate(int year, int startMonth, const Clock& clock);

// The federal states of the wizard's "Land:" list, in order; the chosen index
// is the installation's setting.
const QStringList& federalStates();

} // namespace kx
