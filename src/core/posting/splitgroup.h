#pragma once
#include "postingengine.h"

#include <QList>
#include <optional>

namespace kx {

class Database;

// One split posting: the lines of BUCHUNG that share a Splittnummer > 0. One
// account stays on the fixed side, the lines vary on the other; the total is
// the document's amount and the remainder what the stored lines do not
// cover yet. A group of one line is no group: closing makes it a single
// posting.
//
// The lines are stored and deleted through the engine like any posting;
// this class adds what the split window knows: total, remainder, fixed side,
// the defaults of a new line and the group's open item.

inline const QString kRemainderNotZeroQuestion =
    QStringLiteral("Der Restbetrag ist ungleich null!\r\nDie Splittbuchung ist nicht vollständig\r\n"
                   "oder passen Sie den Gesamtbetrag an!");
inline const QString kSingleLineMessage =
    QStringLiteral("Es wurde nur eine Buchung angelegt,\r\ndiese wird nicht als Splitt gespeichert,\r\n"
                   "sondern als Einzelbuchung!");

inline const QString kSplitGroupChangedMeanwhile =
    QStringLiteral("Die Splittbuchung wurde inzwischen an einem anderen Arbeitsplatz geändert. "
                   "Es wurde nichts gespeichert.");

// "Habensplitt": the debit account is fixed and the lines vary on the credit
// side; "Sollsplitt" the other way round.
enum class FixedSide { Debit, Credit };

class SplitGroup {
public:
    // Opens group `number` (0: a new one, numbered with the next group
    // number as a proposal): its lines, the sum of their gross amounts as
    // total, the first open item of a line as the group's, the fixed side
    // from the first and last line.
    static std::optional<SplitGroup> open(Database& year, qint64 number, QString* error);

    qint64 number() const { return number_; }
    // A new group whose first line is not stored yet: its number is the
    // proposal, drawn again when that line is stored.
    bool isNew() const { return new_; }
    // After a line was stored: the group takes the number it was stored with.
    void adopt(const PostingRecord& storedLine);
    Amount total() const { return total_; }
    void setTotal(Amount total) { total_ = total; }
    // Total minus the gross amounts of the stored lines.
    Amount remainder() const { return total_ - linesGross_; }
    int lineCount() const { return int(lines_.size()); }
    const QList<PostingRecord>& lines() const { return lines_; }
    qint64 openItem() const { return openItem_; }
    FixedSide fixedSide() const { return fixedSide_; }
    // Only while the group has no line; afterwards the side is fixed.
    bool canSwitchSide() const { return lines_.isEmpty(); }
    void setFixedSide(FixedSide side) { fixedSide_ = side; }
    // For a copied first line: Soll without Haben gives "Habensplitt",
    // Haben without Soll "Sollsplitt".
    void takeSideFrom(const PostingRecord& firstLine);

    // A new line: the last line's document number, date and key, and the
    // fixed account on the fixed side.
    PostingRecord newLine() const;
    // The request of a line as the split window stores it: no confirmation,
    // the group's number (drawn under the write lock for a new group) and
    // open item, the total as the open-item amount, and area: the Art of the
    // posting window the split was started from (0 batch, 1 dialog).
    StoreRequest lineRequest(PostingRecord line, CheckInputs inputs, int area) const;

    // Re-reads the lines after a store or delete (remainder, open item).
    bool reload(Database& year, QString* error);

private:
    qint64 number_ = 0;
    bool new_ = false;
    Amount total_;
    Amount linesGross_;
    QList<PostingRecord> lines_;
    qint64 openItem_ = 0;
    FixedSide fixedSide_ = FixedSide::Debit;
};

// Closing the split window. A remainder other than 0 asks kRemainderNotZeroQuestion
// ("&Weiter" keeps the window open: false); a group of exactly one line is
// told kSingleLineMessage and becomes a single posting (Splittnummer cleared,
// without a new check) when it still has that one line under the write lock,
// else kSplitGroupChangedMeanwhile. True when the window may close.
bool closeSplitGroup(Database& year, SplitGroup& group, UserQuestions& ui, QString* error);

} // namespace kx
