#pragma once
#include "common/sqlfragment.h"
#include "postingrecord.h"

#include <QDate>
#include <functional>
#include <optional>

namespace kx {

class Database;

// "The postings of account n": a posting belongs to an account when the
// account is its debit or credit account, or one of the two VAT accounts its
// tax is booked to (USTSollKonto, USTHabenKonto). A VAT account is seldom a
// posting's own side, yet its account statement lists every tax amount
// booked to it, so the same set is meant wherever a posting list is asked
// for one account (the command line's "postings --account").

// The condition on BUCHUNG (no table alias), the number bound four times.
SqlFragment accountPostingsCondition(qint64 account);
// The same rule on a posting held in memory; an account number is positive.
bool postingBelongsToAccount(const PostingRecord& posting, qint64 account);

// A choice of postings of the year: one kind (Art 0 batch, 1 dialog), a
// date range (each end optional, both inclusive) and one account as above.
struct PostingChoice {
    std::optional<int> art;
    QDate from;
    QDate to;
    std::optional<qint64> account;
};

// Every chosen posting in entry order (BuchNr), one at a time; false on a
// read error (year.lastError() set), after the rows read before it.
bool forEachChosenPosting(Database& year, const PostingChoice& choice,
                          const std::function<void(const PostingRecord&)>& onPosting);

} // namespace kx
