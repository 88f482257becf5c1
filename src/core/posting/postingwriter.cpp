/*
 * Keeps every posting row and the running balance fields of KONTEN in step. insert, update and
 * remove write the row through postingtable and then pass the posting to apply, once per
 * direction. In immediate mode apply loads the accounts of one posting, applies its effect and
 * stores them. In deferred mode it loads every account on the first call, applies effects in
 * memory and leaves the writing to finish. error_ keeps the text of the first failure.
 */
#include "postingwriter.h"

#include "postingtable.h"
#include "store/database.h"

namespace kx {

PostingValues balanceValuesOf(const PostingRecord& p)
{
    return {p.soll, p.haben, p.brutto, p.netto, p.ustBetrag, p.ustSollKonto, p.ustHabenKonto};
}

PostingWriter::PostingWriter(Database& db, qint64 receivablesCollective, qint64 payablesCollective, ErrorList& errors,
                             Mode mode)
    : db_(db), errors_(errors), mode_(mode), book_(receivablesCollective, payablesCollective)
{
}

PostingWriter::~PostingWriter() = default;

// Returning false lets callers write "store(...) || fail(...)" and record the reason in one
// expression.
bool PostingWriter::fail(const QString& e)
{
    error_ = e;
    return false;
}

bool PostingWriter::apply(const PostingRecord& p, BalanceBook::Direction direction)
{
    const BalanceFields fields = BalanceFields::running();
    if (mode_ == Mode::Deferred) {
        // Deferred mode loads the whole account set once; loaded_ keeps later postings from
        // reloading it, and it also tells finish whether there is anything to write.
        if (!loaded_ && !book_.load(db_, fields))
            return fail(db_.lastError());
        loaded_ = true;
        book_.apply(balanceValuesOf(p), direction, false, true, errors_);
        return true;
    }
    // The six accounts are both sides, both tax accounts and the two collective accounts, which
    // covers every account the balance rule may move.
    if (!book_.loadAccounts(db_, fields,
                            {p.soll, p.haben, p.ustSollKonto, p.ustHabenKonto, book_.receivablesCollective(),
                             book_.payablesCollective()}))
        return fail(db_.lastError());
    book_.apply(balanceValuesOf(p), direction, false, true, errors_);
    return book_.store(db_, fields) || fail(db_.lastError());
}

bool PostingWriter::insert(PostingRecord& p)
{
    // The row is inserted first so that p.buchNr is set before its effect is applied; a failed
    // insert applies nothing.
    return postingtable::insert(db_, p, &error_) && apply(p, BalanceBook::Direction::Forward);
}

bool PostingWriter::update(const PostingRecord& stored, const PostingRecord& changed)
{
    // The row is overwritten first, and oneRow confirms it still existed; only then is the old
    // effect reversed and the new one added.
    return postingtable::update(db_, changed, &error_) && apply(stored, BalanceBook::Direction::Reverse)
           && apply(changed, BalanceBook::Direction::Forward);
}

bool PostingWriter::remove(const PostingRecord& stored)
{
    // The row first: its effect is taken out only when the row was there.
    return postingtable::remove(db_, stored.buchNr, &error_) && apply(stored, BalanceBook::Direction::Reverse);
}

bool PostingWriter::finish()
{
    // In immediate mode every apply has already stored its accounts, and in deferred mode with no
    // posting nothing was loaded.
    if (mode_ == Mode::Immediate || !loaded_)
        return true;
    return book_.store(db_, BalanceFields::running()) || fail(db_.lastError());
}

} // namespace kx
