#pragma once
#include "common/userquestions.h"
#include "postinglist.h"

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

// Transfers the batch postings among numbers (others are left alone) in one
// transaction; the count transferred, -1 on a database error (error set).
int transferToDialog(Database& year, const QList<qint64>& numbers, QString* error);

// "alle Buchungen": the batch postings of the list as it is shown (its
// order's search and date range) in one transaction; the count, -1 on a
// database error (error set).
int transferListedToDialog(Database& year, PostingListFilter list, QString* error);

} // namespace kx
