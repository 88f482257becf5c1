#pragma once
#include "printkinds.h"
#include "reportnames.h"

#include <QList>
#include <QString>

namespace kx {

// The options a print starts with.
namespace printoption {
inline constexpr int Print = 0;
inline constexpr int NotChosen = 256; // the options dialog decides
inline constexpr int Preview = 512;
inline constexpr int Export = 2048;
} // namespace printoption

// The engine's answers the job reacts to.
inline constexpr int kPrintCancelledByUser = -99;
inline constexpr int kPrintPageFull = -998;

// The buttons of the print destination dialog.
enum class PrintDestination { Print, Preview, Pdf, Html };

struct PrintStart {
    int options = printoption::Print;
    QString exportFormat; // empty: no export
};

PrintStart printStartFor(PrintDestination destination);
// Printing without the dialog: an export format exports, else the options
// dialog of the engine decides.
PrintStart printStartWithoutDialog(const QString& exportFormat);

// The export parameters set before the format is selected: a JPEG export
// runs quietly; every other format asks for its file.
QList<NamedText> exportParameters(const QString& exportFormat);

// The message of a failed start; empty for the user's cancel, which is silent.
QString printStartErrorText(int code, const QString& projectPath, const QString& engineError);
// Progress texts while a list prints.
QString nextPageText(int page);
QString recordProgressText(int record);

// "&Drucker einrichten" is offered for list and card projects of kinds below 100.
bool printerSetupOffered(ProjectType type, int kind);

} // namespace kx
