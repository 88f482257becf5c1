#pragma once
#include <QString>

namespace kx {

class Progress;
class UserQuestions;

// The directory of the delivered chart CHART for YEAR below BASEDIR: the
// newest of rahmen<y>_<chart> for y = year down to year - 5 that holds a
// KONTEN table, else rahmen_<chart>; blanks in the name become "_".
QString chartDirectory(const QString& baseDir, const QString& chartName, int year);

// The notice when the company's chart is unknown and the user has to pick it.
void warnChartUnknown(UserQuestions& ui);

// "Kontenrahmen updaten": asks before overwriting, then merges the delivered
// chart into the year: accounts by Kontonummer (the year keeps its own
// Belegnummer and Buchungstext), VAT keys by MwSt_Satz, and the
// classification tables KO_ART, KO_UART and BILANZ of the year templates.
// True when the chart was merged: the caller then offers to recompute the
// balances.
bool updateChart(const QString& chartDir, const QString& yearTemplateDir, const QString& yearDir, UserQuestions& ui,
                 Progress& progress);

} // namespace kx
