#pragma once
#include "common/userquestions.h"
#include "postinglist.h"
#include "postingrecord.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kx {

class Database;

// Batch postings (Art 0) can still be changed and deleted; transferred into
// the dialog area (Art 1) they are final. The transfer changes nothing but
// Art: no check runs and no balance moves, both kinds count from their store.

// "diese Buchung übernehmen": "Aus&buchen" (0) or "&Abbruch" (1).
Question transferOneQuestion();
// "alle Buchungen in den Dialog übernehmen": the same buttons.
Question transferAllQuestion();

// Transfers the chosen postings, as the list showed them, in one
// transaction; those shown as dialog postings already are left alone. Under
// the write lock every one must still be stored as shown: one that another
// workstation changed or deleted since refuses the whole transfer
// (postingChangedMeanwhile, *changedMeanwhile set), nothing is written. The
// count transferred, -1 on a refusal or database error (error set).
int transferToDialog(Database& year, const QList<PostingRecord>& shown, QString* error,
                     bool* changedMeanwhile = nullptr);

inline const QString kBatchChangedMeanwhile =
    QStringLiteral("Die Stapelbuchungen wurden inzwischen an einem anderen Arbeitsplatz geändert!");

struct ListedTransfer {
    enum class Status { Transferred, Declined, ChangedMeanwhile, Failed };
    Status status = Status::Failed;
    int count = 0; // postings transferred
    QString error; // the German text of ChangedMeanwhile, the store's of Failed
};

// "alle Buchungen": reads which batch postings the list holds (its order's
// search and date range: how many and the highest BuchNr), asks
// transferAllQuestion through ui, and on "Aus&buchen" transfers exactly
// those in one transaction. A posting another workstation stores while the
// question is open has a higher BuchNr and stays in the batch; when the
// listed set no longer counts as many under the write lock (one deleted,
// changed out of or into the list meanwhile), nothing is transferred
// (ChangedMeanwhile). No write transaction is open while asking.
ListedTransfer transferListedToDialog(Database& year, PostingListFilter list, UserQuestions& ui);

} // namespace kx
