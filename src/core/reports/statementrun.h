#pragma once
#include "evaluationperiod.h"
#include "statementdata.h"

#include "common/dates.h"
#include "posting/balances.h"
#include "reportdata/reportvalues.h"

#include <optional>

namespace kx {

class ErrorList;
class Progress;

// The period balances a statement is built from, then its data: the balance
// sheet reads every posting of the year (period empty), the profit and loss
// only the postings of its period, each counting as inside it (no balance
// brought forward). With convert the amounts are in the other currency.
// False with a German text on a database error or when the user cancelled
// (error empty then).
struct StatementBalances {
    std::optional<DateRange> period;
    qint64 receivablesCollective = 0;
    qint64 payablesCollective = 0;
    const PeriodConversion* convert = nullptr;
};
bool prepareStatement(Database& year, const StatementBalances& request, StatementData& out, ErrorList& errors,
                      Progress& progress, QString* error);

// A text template of the program directory (BILANZ.TXT, GVRECH.TXT) filled
// with the report values, as lines; a missing file gives none.
QStringList statementTemplate(const ReportValues& values, const QString& programDirectory, const QString& name);

// The fields of the company's MANDANT record for the "FIRMA." names of the
// templates; false with a German text when the record cannot be read.
bool readCompanyValues(const QString& programDirectory, int company, NameList& out, QString* error);

} // namespace kx
