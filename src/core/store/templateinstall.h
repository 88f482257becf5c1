#pragma once
#include <QString>
#include <QStringList>

namespace kx {

// The template directories an installation carries: MAN_ST, start_mandant,
// start_jahr and the charts of accounts "rahmen*".
QStringList installedTemplateDirs(const QString& shareDir);

// Copies every template directory of the share directory into P when it is
// missing there or older (a lower structure version, or built after P's copy).
// Returns the directories that were copied; failures go to *error.
QStringList refreshTemplates(const QString& programDir, const QString& shareDir, QString* error = nullptr);

} // namespace kx
