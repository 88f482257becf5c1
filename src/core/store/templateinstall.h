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

// A new data directory starts as a snapshot of its template: the same tables
// with the template's records and the same version marker, written as one
// file in one step (what the structure check would build table by table).
// DIR must not hold a database yet.
bool seedFromTemplate(const QString& dir, const QString& templateDir, QString* error = nullptr);

} // namespace kx
