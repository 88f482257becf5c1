#pragma once
#include <QString>

namespace kx {

// The main window's caption once a company-year is open:
// Programmtitel + " [Mandant: " + MandantName + " Jahr: " + AktJahr + "]".
QString mainWindowCaption(const QString& programTitle, const QString& companyName, int year);

// The shutdown question built from the program title.
QString shutdownQuestionText(const QString& programTitle);

} // namespace kx
