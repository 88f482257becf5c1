#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class Clock;
class Progress;
class UserQuestions;
struct CompanyState;

// One BU_JAHR record of a company.
struct FiscalYear {
    int Buchungsjahr = 0;
    QString Verzeichnis;
    int Status = 0;
    QDate Jahr_Start;
    QDate Jahr_Ende;
};

// Bits of BU_JAHR.Status.
inline constexpr int kYearInEuro = 1;
inline constexpr int kBalancesCarried = 2;
inline constexpr int kOpenItemsCarried = 4;

// The company's years in year order. A year list that cannot be read gives
// nothing, and its German text in error.
QList<FiscalYear> listFiscalYears(const QString& companyDir, QString* error = nullptr);
std::optional<FiscalYear> findFiscalYear(const QString& companyDir, int year, QString* error = nullptr);
// The year's directory below the company directory; empty when the record is missing.
QString fiscalYearDirectory(const QString& companyDir, int year);

// The year after the last existing one, which the creation window preselects.
int proposedNewYear(const QList<FiscalYear>& years);
// The years the creation window offers: "1995" to "2010", and on to the
// later of next year and the proposed one, so current years can be created.
QStringList creatableYears(const Clock& clock, int proposed);

// The year tables taken over with their records into a new year, in the order copied.
const QStringList& tablesTakenIntoNewYear();

struct NewYearResult {
    bool ok = false;
    bool refused = false; // refused by a rule (no year, the year exists), not a failure of the data
    QString yearDir;
    QString problem; // the message shown
};

// "&Anlegen": the year record, its directory, the open year's tables of
// tablesTakenIntoNewYear() with their records (every document number range
// starts again), the other tables from P/start_jahr. Year 0 means none was
// chosen. The year is built in a work directory beside its place and renamed
// into it; BU_JAHR names it last, so an interruption leaves no year behind.
// A refusal (no year, year exists, directory not writable) or a failure shows
// its message and stores nothing. The open year stays open; the caller opens it anew.
NewYearResult createFiscalYear(const CompanyState& state, int year, UserQuestions& ui, Progress& progress);

} // namespace kx
