#pragma once
#include "openitem.h"

#include "common/userquestions.h"

#include <QDateTime>
#include <QString>

namespace kx {

class Database;

// The open-item side of deleting a posting: the questions the engine asks
// before its delete transaction, the refusal of automatic tax postings, and
// the reopening of an item whose settling posting goes.

// First, whether to delete the posting at all: "&Entfernen" (0) or "&Abbruch" (1).
Question deletePostingQuestion();
// Then, when the posting created an item that exists: "&Entfernen" deletes the item.
Question deleteOpenItemQuestion();
// Last, when the posting settled an item that exists and is not an
// automatic tax posting, whether to reopen it: "&Eröffnen" (0), "&Weiter" (1), "&Abbruch" (2).
Question reopenQuestion();
enum class ReopenAnswer { Reopen = 0, Continue = 1, Cancel = 2 };
ReopenAnswer reopenAnswerOf(int button);

inline const QString kAutomaticTaxPostingMessage =
    QStringLiteral("Dies ist eine automatische Umsatzsteuerbuchung!\rSo lange der OP abgeschlossen ist kann diese\r"
                   "Buchung nicht entfernt werden!");

// The refusal in place of the reopen question: a posting with USTAbgerechnet whose settled item is
// closed (Abgeschlossen 100) or that is one line of a group of more than one.
// Such a posting with neither is deleted without a question.
bool refusesAutomaticTaxDelete(bool ustAbgerechnet, int itemAbgeschlossen, int groupLines);

// "&Eröffnen": when round2(SkontoBe) > 0 equals the posting's rounded gross
// amount, SkontoBe := 0; else Bezahlt := max(Bezahlt - Brutto, 0); Offen
// grows by what SkontoBe or Bezahlt gave up; Abgeschlossen := 0, IUpdate := now.
void reopen(OpenItem& item, Amount brutto, const QDateTime& now);
// The same on the stored item, in the caller's transaction; a missing item
// fails with kOpenItemMissing.
bool reopenOpenItem(Database& db, qint64 nummer, Amount brutto, const QDateTime& now, QString* error);

} // namespace kx
