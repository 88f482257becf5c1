#include "reportfiles.h"

#include "books/companystate.h"
#include "store/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kx::gui {

namespace {

// The file of that name in dir, whatever the case on disk.
QString fileIn(const QString& dir, const QString& file)
{
    const QDir d(dir);
    if (d.exists(file))
        return d.filePath(file);
    for (const QString& name : d.entryList(QDir::Files))
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return d.filePath(name);
    return {};
}

} // namespace

QString reportProjectPath(const QString& programDirectory, const QString& file)
{
    if (QString own = fileIn(programDirectory, file); !own.isEmpty())
        return own;
    if (QString delivered = fileIn(QDir(resolveShareDir()).filePath(QStringLiteral("reports")), file);
        !delivered.isEmpty())
        return delivered;
    return QDir(programDirectory).filePath(file);
}

QString userProjectPath(const QString& programDirectory, const QString& file)
{
    if (QString own = fileIn(programDirectory, file); !own.isEmpty())
        return own;
    return QDir(programDirectory).filePath(file);
}

ReportContext reportContextOf(const CompanyState& state)
{
    // No evaluation has run in this window: the computed values are empty
    // until the evaluations hand their own.
    static const ReportValues noComputedValues;
    return {state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis, state.AktMandant,
            state.Buchungswaehrung, &noComputedValues, {}};
}

} // namespace kx::gui
