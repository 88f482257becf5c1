#pragma once
#include <QString>

namespace kx {

// A form printed on both sides of the sheet: the second project takes the
// printer, copies and duplex setting of the first. The changed copy goes to
// the program directory (where the printer setup stores projects); nothing
// is written when both already agree or the first names no printer. False
// with a German text when a project cannot be read or written.
bool copyPrinterSetup(const QString& fromProject, const QString& toProject, const QString& programDirectory,
                      QString* error);

} // namespace kx
