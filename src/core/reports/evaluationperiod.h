#pragma once
#include "common/dates.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// The period an evaluation covers and its text "ZEITRAUM". Every
// evaluation window (journals, balance list, statements, BWA, balance
// sheet) chooses it the same way: a month or quarter of the fiscal year
// (relative to its first month), the whole fiscal year, or a free range.
struct EvaluationPeriod {
    enum class Choice { Month, Quarter, FiscalYear, FreeRange };
    Choice choice = Choice::FiscalYear;
    // First and last day, both included; for the fiscal year its bounds.
    DateRange range;
    // "ZEITRAUM": "März 2009", "I. Quartal 2009", "Gesamtjahr 2009",
    // "von: 01.02.2009 bis: 15.03.2009".
    QString text;

    bool wholeYear() const { return choice == Choice::FiscalYear; }
};

// "AUSWERTUNG": "Auswertung in " + the currency the figures are in.
QString evaluationText(const QString& currency);

// "I. Quartal" .. "IV. Quartal".
const QStringList& quarterNames();

// fiscalYear: the open year's `Buchungsjahr`; year: its first and last day.
// month 1..12 (calendar month), quarter 0..3.
EvaluationPeriod monthEvaluationPeriod(int fiscalYear, const DateRange& year, int month);
EvaluationPeriod quarterEvaluationPeriod(int fiscalYear, const DateRange& year, int quarter);
EvaluationPeriod fiscalYearEvaluationPeriod(int fiscalYear, const DateRange& year);
// A free range; refused (nothing, German text in error) when a date is
// missing or the end lies before the start.
std::optional<EvaluationPeriod> freeEvaluationPeriod(const QDate& from, const QDate& to, QString* error);

} // namespace kx
