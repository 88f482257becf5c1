#pragma once
#include <QString>

namespace kx {

class Progress;
class UserQuestions;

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
