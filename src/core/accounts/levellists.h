#pragma once
#include <QList>
#include <QString>

namespace kx {

class Database;

// One entry of the account editor's level lists ("Kontoart (2.Ebene)",
// "Unterteilung (3.Ebene)", "Freinstruktur (4.Ebene)").
struct LevelEntry {
    int code = 0;   // Bilanzpos, Kontenart or Unterordnung
    QString text;
};

// The entries of level 1 (BILANZ rows of Art = parentCode, an Ebene0), level 2
// (KO_ART rows of Art = parentCode, a Bilanzpos) or level 3 (KO_UART rows of
// Kontenart = parentCode), in table order. An empty list hides the level and
// every level below it.
QList<LevelEntry> levelEntries(Database& db, int level, int parentCode);

// The entry a list preselects for a stored level code: the Index of the row
// with that code; -1 when the code has no row.
int storedLevelIndex(Database& db, int level, int code);

} // namespace kx
