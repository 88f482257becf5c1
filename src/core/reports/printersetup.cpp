/*
 * Copies the printer part of one report project into another and saves the result under the
 * target's file name in the user project location of the program directory.
 */
#include "printersetup.h"

#include "report/reportproject.h"
#include "reportdata/reportlocations.h"

#include <QFileInfo>

namespace kx {

bool copyPrinterSetup(const QString& fromProject, const QString& toProject, const QString& programDirectory,
                      QString* error)
{
    const ProjectRead from = readReportProject(fromProject);
    if (!from.project) {
        *error = printFailureMessage(from.error, fromProject);
        return false;
    }
    // A source with no printer name ends successfully without reading the target.
    if (from.project->printer.printer.isEmpty())
        return true;
    ProjectRead to = readReportProject(toProject);
    if (!to.project) {
        *error = printFailureMessage(to.error, toProject);
        return false;
    }
    // Identical printer settings skip the write, leaving any stored user copy untouched.
    if (to.project->printer == from.project->printer)
        return true;
    to.project->printer = from.project->printer;
    ReportError written;
    // The write goes to the user project path built from the target's file name, not back to the
    // `toProject` path.
    if (!writeReportProject(*to.project, userProjectPath(programDirectory, QFileInfo(toProject).fileName()), &written)) {
        *error = written.text;
        return false;
    }
    return true;
}

} // namespace kx
