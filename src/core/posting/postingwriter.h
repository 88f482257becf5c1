#pragma once
#include "balances.h"
#include "postingrecord.h"

#include <memory>

namespace kx {

class Database;
class ErrorList;

// The only way a posting reaches, changes or leaves BUCHUNG: the row and its
// balance effect on the running fields of KONTEN (Saldo, Haben, Soll, ASaldo)
// are written together, inside the caller's write transaction, so that the
// running fields always equal a recomputation from all postings.
//
// Immediate mode reads and writes just the accounts one posting touches (at
// most the two accounts, two tax accounts and their collective accounts).
// Deferred mode, for runs of thousands of postings (imports, carry-forward),
// keeps every account in memory and writes them once in finish().
class PostingWriter {
public:
    enum class Mode { Immediate, Deferred };

    PostingWriter(Database& db, qint64 receivablesCollective, qint64 payablesCollective, ErrorList& errors,
                  Mode mode = Mode::Immediate);
    ~PostingWriter();
    PostingWriter(const PostingWriter&) = delete;
    PostingWriter& operator=(const PostingWriter&) = delete;

    // Appends p (setting p.buchNr) and adds its effect.
    bool insert(PostingRecord& p);
    // Takes the stored version's effect out, writes changed over it (same
    // BuchNr) and adds the changed effect.
    bool update(const PostingRecord& stored, const PostingRecord& changed);
    // Takes the effect out and deletes the row.
    bool remove(const PostingRecord& stored);
    // Deferred mode: writes the accounts. Nothing to do in immediate mode.
    bool finish();

    // A German text of the last failure.
    const QString& error() const { return error_; }

private:
    bool apply(const PostingRecord& p, BalanceBook::Direction direction);
    bool fail(const QString& e);

    Database& db_;
    ErrorList& errors_;
    Mode mode_;
    BalanceBook book_;
    bool loaded_ = false;
    QString error_;
};

// The fields of a posting the balance rule reads.
PostingValues balanceValuesOf(const PostingRecord& p);

} // namespace kx
