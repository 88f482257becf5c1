/*
 * Turns the user's print choice into the options the engine starts with. It also builds the texts
 * shown around a print: start errors, page and record progress, and whether printer setup is
 * offered.
 */
#include "printsteps.h"

namespace kx {

PrintStart printStartFor(PrintDestination destination)
{
    // Every destination has a case. The trailing return, a plain print without export, is reached
    // only for a value outside the enum.
    switch (destination) {
    case PrintDestination::Print:
        return {printoption::Print, {}};
    case PrintDestination::Preview:
        return {printoption::Preview, {}};
    case PrintDestination::Pdf:
        return {printoption::Export, QStringLiteral("PDF")};
    case PrintDestination::Html:
        return {printoption::Export, QStringLiteral("HTML")};
    }
    return {};
}

PrintStart printStartWithoutDialog(const QString& exportFormat)
{
    // "PDF" starts an export in that format. An empty format yields NotChosen, leaving the choice
    // to the engine's options dialog.
    return {exportFormat.isEmpty() ? printoption::NotChosen : printoption::Export, exportFormat};
}

QList<NamedText> exportParameters(const QString& exportFormat)
{
    if (exportFormat.isEmpty())
        return {};
    // The compare is exact: "picture_jpeg" takes the branch below and asks for a file.
    if (exportFormat == QLatin1String("PICTURE_JPEG"))
        return {{QStringLiteral("Export.Quiet"), QStringLiteral("1")}};
    return {{QStringLiteral("Export.Quiet"), QStringLiteral("0")},
            {QStringLiteral("Export.File"), QString()},
            {QStringLiteral("Export.Path"), QString()}};
}

QString printStartErrorText(int code, const QString& projectPath, const QString& engineError)
{
    if (code == kPrintCancelledByUser)
        return {};
    // Code -1 gives the message, then the project path and the engine's text, each on its own
    // line.
    return QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten Nr:") + QString::number(code)
           + QLatin1Char('\n') + projectPath + QLatin1Char('\n') + engineError;
}

QString nextPageText(int page)
{
    return QStringLiteral("nächste Seite: ") + QString::number(page);
}

QString recordProgressText(int record)
{
    return QString::number(record) + QStringLiteral(". Datensatz");
}

bool printerSetupOffered(ProjectType type, int kind)
{
    // Label projects and kinds of 100 or more get no printer setup.
    return (type == ProjectType::List || type == ProjectType::Card) && kind < 100;
}

} // namespace kx
