#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class Database;
class UserQuestions;

// The document number ranges of a year (table Belegnr) as the range editor
// "Belegnummern" and the posting window's range box see them. The default
// range has an empty Beleg and always exists. Every write is one unit of work
// of its own on the directory of the connection passed in.

struct NumberRange {
    qint64 zaehler = 0; // the key; 0: not stored yet
    QString beleg;      // the prefix; empty for the default range
    qint64 nummer = 0;  // the last number used; a new range starts at 0
    bool deAktiv = false;
};

inline const QString kDefaultRangeNotDeletable = QStringLiteral("Diese Belegnummer ist nicht löschbar!");

// Appends the default range (Beleg empty, Nummer 0) when Belegnr is empty.
// The posting window and the editor run it when they open.
bool ensureDefaultRange(Database& yearDb, QString* error);

// The Beleg of every range that is not DeAktiv, in Ix_Beleg order: the list of
// the posting window's CB_Nummer, whose first entry is preselected.
std::optional<QStringList> activeRangeNames(Database& yearDb, QString* error);

// Every range in key order: the editor's grid.
std::optional<QList<NumberRange>> listNumberRanges(Database& yearDb, QString* error);

// Zaehler of the default range: the first range in key order when its Beleg
// is empty; 0 when the first range has a prefix or there is none.
std::optional<qint64> defaultRangeKey(Database& yearDb, QString* error);

enum class RangeEdit {
    Done,
    Refused, // the message went through ui; nothing was written
    Failed   // database error, in error
};

inline const QString kRangeChangedMeanwhile =
    QStringLiteral("Der Belegnummernkreis wurde inzwischen an einem anderen Arbeitsplatz geändert. "
                   "Es wurde nichts gespeichert.");

// Appends range (zaehler 0; zaehler is then set) or writes the stored record.
// Storing the default range clears its Beleg again: its prefix cannot change.
// A Beleg longer than its field is refused with the field-length message.
// shown: the stored record as the editor showed it. A record that differs
// under the write lock (a posting advanced its counter meanwhile) is refused
// with kRangeChangedMeanwhile rather than set back.
RangeEdit storeNumberRange(Database& yearDb, NumberRange& range, UserQuestions& ui, QString* error,
                           const std::optional<NumberRange>& shown = std::nullopt);

// Deletes the range; the default range is refused with
// kDefaultRangeNotDeletable.
RangeEdit deleteNumberRange(Database& yearDb, qint64 zaehler, UserQuestions& ui, QString* error);

} // namespace kx
