#pragma once
#include "store/recordlocks.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kx {

struct CompanyState;

// The month-closing flags of one year record: AB_01 .. AB_12 for the
// calendar months January to December.
struct MonthClosing {
    int Buchungsjahr = 0;
    QDate Jahr_Start;
    QDate Jahr_Ende;
    std::array<bool, 12> closed{};
};

// The captions of the twelve boxes, "Jan. gesperrt" to "Dez. gesperrt".
const QStringList& monthClosingCaptions();
// "AB_01" .. "AB_12".
QString monthClosingField(int month);

// The year record as the window opens it: empty flags become false and
// empty year dates become the fiscal year's first and last day; the record
// is written so. nullopt when the record is missing or cannot be read or
// written; error then holds the German text of a file that failed.
std::optional<MonthClosing> openMonthClosing(const CompanyState& state, QString* error = nullptr);
// The month-closing window's hold on the open year's record: the record
// (BU_JAHR of the company, keyed by the year) stays locked while the hold
// lives, so a second window on any workstation is refused; the flags are
// read as openMonthClosing reads them, only under the lock.
struct MonthClosingHold {
    std::optional<RecordLock> lock; // empty: another user holds the record
    std::optional<MonthClosing> closing;
};
MonthClosingHold holdMonthClosing(RecordLocks& locks, const CompanyState& state, QString* error = nullptr);

// "&Übernehmen": writes the twelve flags.
bool saveMonthClosing(const QString& companyDir, const MonthClosing& closing);

// The posting check: true when the date's calendar month is closed in the year's record.
bool isMonthClosed(const QString& companyDir, int year, const QDate& date);

inline const QString kMonthClosedMessage =
    QStringLiteral("Der Monat ist Abgeschlossen und es\rist in diesem keine Buchung mehr möglich!");

} // namespace kx
