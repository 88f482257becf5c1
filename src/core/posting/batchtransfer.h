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

// "alle Buchungen": the batch postings of the list as it is shown (its
// order's search and date range) in one transaction; the count, -1 on a
// database error (error set).
int transferListedToDialog(Database& year, PostingListFilter list, QString* error);

} // namespace kx
