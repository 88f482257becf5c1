#include "statementrun.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reportdata/printjob.h"
#include "store/database.h"

namespace kx {

bool prepareStatement(Database& year, const StatementBalances& request, StatementData& out, ErrorList& errors,
                      Progress& progress, QString* error)
{
    PostingSelection selection;
    if (request.period) {
        selection.condition = QStringLiteral("Datum BETWEEN ? AND ?");
        selection.binds = {request.period->first.toString(Qt::ISODate), request.period->last.toString(Qt::ISODate)};
    }
    if (!computePeriodBalances(year, selection, QDate(), QDate(), request.receivablesCollective,
                               request.payablesCollective, errors, progress, nullptr, request.convert)) {
        if (error)
            *error = year.failed() ? year.lastError() : QString();
        return false;
    }
    return readStatementData(year, out, error);
}

QStringList statementTemplate(const ReportValues& values, const QString& programDirectory, const QString& name)
{
    return templateLines(fillTemplateFile(values, templateFilePath(programDirectory, name)));
}

QString evaluationText(const QString& currency) { return QStringLiteral("Auswertung in ") + currency; }

} // namespace kx
