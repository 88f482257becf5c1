/*
 * Reads, completes and writes the month-closing flags AB_01 to AB_12 of a company's BU_JAHR
 * record, and answers the posting check for one date. openMonthClosing reads the open year's row,
 * fills empty year dates from readFiscalYearBounds, and writes the dates and then the flags back,
 * so the record is complete once the window has opened. holdMonthClosing takes the record lock
 * before any of this is read. saveMonthClosing and isMonthClosed each open their own Database on
 * the company directory and touch only the row keyed by the year.
 */
#include "monthclosing.h"

#include "companystate.h"
#include "store/database.h"
#include "fiscalyearbounds.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

const QStringList& monthClosingCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Jan. gesperrt"),  QStringLiteral("Feb. gesperrt"),  QStringLiteral("März gesperrt"),
        QStringLiteral("April gesperrt"), QStringLiteral("Mai gesperrt"),   QStringLiteral("Juni gesperrt"),
        QStringLiteral("Juli gesperrt"),  QStringLiteral("Aug. gesperrt"),  QStringLiteral("Sep. gesperrt"),
        QStringLiteral("Okt. gesperrt"),  QStringLiteral("Nov. gesperrt"),  QStringLiteral("Dez. gesperrt")};
    return captions;
}

QString monthClosingField(int month)
{
    // Zero-padded to two digits: month 3 gives "AB_03" and month 12 gives "AB_12"; the month is
    // not range-checked, so 0 would give "AB_00".
    return QStringLiteral("AB_%1").arg(month, 2, 10, QLatin1Char('0'));
}

namespace {

// The twelve names in month order, so in the SELECT of openMonthClosing they follow the two dates
// at value positions 2 to 13, which the loop filling closed relies on.
QString flagColumns()
{
    QStringList f;
    for (int m = 1; m <= 12; ++m)
        f.append(monthClosingField(m));
    return f.join(QStringLiteral(", "));
}

// An invalid date is bound as a null string so the column is written empty; a valid one is bound
// as ISO yyyy-MM-dd text.
QString dateOrNull(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace

std::optional<MonthClosing> openMonthClosing(const CompanyState& state, QString* error)
{
    Database m(state.Mandantverzeichnis, Database::Mode::ExistingOnly);
    MonthClosing c;
    bool found = false;
    // The callback returns false after the first row, which ends the iteration; a false result of
    // forEachRow means the read itself failed, and lastError is handed out.
    if (!m.forEachRow(QStringLiteral("SELECT Jahr_Start, Jahr_Ende, ") + flagColumns()
                          + QStringLiteral(" FROM BU_JAHR WHERE Buchungsjahr = ?"),
                      {state.AktJahr}, [&](const QSqlQuery& q) {
                          c.Buchungsjahr = state.AktJahr;
                          c.Jahr_Start = q.value(0).toDate();
                          c.Jahr_Ende = q.value(1).toDate();
                          for (int i = 0; i < 12; ++i)
                              c.closed[size_t(i)] = q.value(2 + i).toBool(); // NULL reads as false
                          found = true;
                          return false;
                      })) {
        if (error)
            *error = m.lastError();
        return std::nullopt;
    }
    // No row for the open year: nullopt without touching error.
    if (!found)
        return std::nullopt;
    // Only an empty start date triggers the lookup, and then both dates come from the computed
    // bounds, replacing any stored end date.
    if (!c.Jahr_Start.isValid()) {
        const DateRange range = readFiscalYearBounds(state.Programmverzeichnis, state.Mandantverzeichnis,
                                                     state.AktMandant, state.AktJahr, error);
        if (!range.isValid())
            return std::nullopt;
        c.Jahr_Start = range.first;
        c.Jahr_Ende = range.last;
    }
    // The dates are written back even when they were already stored, and saveMonthClosing then
    // writes all twelve flags, so flags read as NULL are stored as 0.
    if (!m.exec(QStringLiteral("UPDATE BU_JAHR SET Jahr_Start = ?, Jahr_Ende = ? WHERE Buchungsjahr = ?"),
                {dateOrNull(c.Jahr_Start), dateOrNull(c.Jahr_Ende), c.Buchungsjahr}))
        return std::nullopt;
    if (!saveMonthClosing(state.Mandantverzeichnis, c))
        return std::nullopt;
    return c;
}

bool saveMonthClosing(const QString& companyDir, const MonthClosing& closing)
{
    Database m(companyDir, Database::Mode::ExistingOnly);
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < 12; ++i) {
        // Each flag is bound as 1 or 0 in month order; the year goes last to match the trailing
        // WHERE placeholder.
        sets.append(quoteName(monthClosingField(i + 1)) + QStringLiteral(" = ?"));
        binds.append(closing.closed[size_t(i)] ? 1 : 0);
    }
    binds.append(closing.Buchungsjahr);
    return m.exec(QStringLiteral("UPDATE BU_JAHR SET ") + sets.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE Buchungsjahr = ?"),
                  binds);
}

bool isMonthClosed(const QString& companyDir, int year, const QDate& date)
{
    // An invalid date counts as not closed and opens no database.
    if (!date.isValid())
        return false;
    Database m(companyDir, Database::Mode::ExistingOnly);
    return m.scalar(QStringLiteral("SELECT ") + quoteName(monthClosingField(date.month()))
                        + QStringLiteral(" FROM BU_JAHR WHERE Buchungsjahr = ?"),
                    {year})
        .toBool();
}

MonthClosingHold holdMonthClosing(RecordLocks& locks, const CompanyState& state, QString* error)
{
    // The lock is taken first; when it is refused, closing stays nullopt and nothing is read, so
    // the caller tells a refusal from hold.lock.
    MonthClosingHold hold{lockRecord(locks, state.Mandantverzeichnis, QStringLiteral("BU_JAHR"), QString::number(state.AktJahr)),
                          std::nullopt};
    if (hold.lock)
        hold.closing = openMonthClosing(state, error);
    return hold;
}

} // namespace kx
