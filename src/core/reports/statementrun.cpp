/*
 * Connects a year database to the statement builders. prepareStatement first computes the period
 * balances and only then reads them back as StatementData. statementTemplate fills a text template
 * file with report values. readCompanyValues copies the company's MANDANT row into a name list.
 */
#include "statementrun.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reportdata/printjob.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

bool prepareStatement(Database& year, const StatementBalances& request, StatementData& out, ErrorList& errors,
                      Progress& progress, QString* error)
{
    PostingSelection selection;
    // Without a period no condition is set, so every posting of the year is read. With a period,
    // both bounds are bound as ISO date strings.
    if (request.period) {
        selection.condition = QStringLiteral("Datum BETWEEN ? AND ?");
        selection.binds = {request.period->first.toString(Qt::ISODate), request.period->last.toString(Qt::ISODate)};
    }
    if (!computePeriodBalances(year, selection, QDate(), QDate(), request.receivablesCollective,
                               request.payablesCollective, errors, progress, nullptr, request.convert)) {
        // When the database itself has not failed, the error is left empty, which is how a
        // cancelled run is reported.
        if (error)
            *error = year.failed() ? year.lastError() : QString();
        return false;
    }
    // The statement data is read only after the balances were computed successfully.
    return readStatementData(year, out, error);
}

QStringList statementTemplate(const ReportValues& values, const QString& programDirectory, const QString& name)
{
    return templateLines(fillTemplateFile(values, templateFilePath(programDirectory, name)));
}

bool readCompanyValues(const QString& programDirectory, int company, NameList& out, QString* error)
{
    Database db(programDirectory, Database::Mode::ReadOnly);
    // The list is cleared first, so a missing company row leaves it empty while still returning
    // true.
    out = NameList();
    const bool ok = db.forEachRow(QStringLiteral("SELECT * FROM MANDANT WHERE Mandant = ?"), {company},
                                  [&](const QSqlQuery& q) {
                                      const QSqlRecord r = q.record();
                                      for (int i = 0; i < r.count(); ++i)
                                          out.set(r.fieldName(i), q.value(i).toString());
                                      // Returning false stops after the first row, so only one
                                      // record is copied.
                                      return false;
                                  });
    if (!ok && error)
        *error = db.lastError();
    return ok;
}

} // namespace kx
