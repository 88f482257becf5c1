#pragma once
#include "openitemsettlement.h"
#include "postingcheck.h"
#include "postingrecord.h"
#include "postingsettings.h"

#include <QString>
#include <memory>
#include <optional>

namespace kx {

class Clock;
class Database;
class PostingWriter;
class ErrorList;
class UserQuestions;

inline const QString kStoreQuestion = QStringLiteral("Möchten Sie die Buchung speichern?");
inline const QString kFinalPostingMessage =
    QStringLiteral("Diese Buchung ist in den Dialogbereich übernommen und kann nicht mehr geändert oder gelöscht werden.");
// A change or delete finds the stored row, re-read under the write lock,
// other than the user saw it: another workstation changed or deleted it.
QString postingChangedMeanwhile(qint64 buchNr);

// The cash-book mode of the posting window: one cash account, the counter
// account typed per posting and the direction chosen.
struct CashBookEntry {
    qint64 cashAccount = 0;
    qint64 counterAccount = 0; // 0: blank
    bool expense = false;      // "Ausgabe"; else "Einnahme"
};

struct StoreRequest {
    PostingRecord posting; // buchNr > 0: a change of that stored posting
    // A change: the stored row as the window showed it. The store refuses
    // when the row differs from it (read first, and again under the write
    // lock). Unset: the row as the store reads it before its questions.
    std::optional<PostingRecord> storedAsShown;
    // posting.splittnummer is only a proposal for a new group: the number
    // is drawn again under the write lock, so that two workstations
    // starting a group at once never share one.
    bool newGroup = false;
    CheckInputs inputs;
    bool viaPostAction = true; // started by "&Buchen": no confirmation question
    int area = 0;              // Art of the window: 0 batch (and cash book), 1 dialog
    std::optional<CashBookEntry> cashBook;
    // The open item the user picked to settle with this payment, and what
    // the settlement window holds for each round (missing rounds are asked).
    qint64 pickedOpenItem = 0;
    QList<SettlementOptions> settlement;
    // The settlement window: shown for a round without options, with the
    // figures of the checked payment; nullopt cancels the store.
    SettlementChooser chooseSettlement;
};

enum class StoreStatus {
    Stored,
    Cancelled, // silently: nothing entered, or the user declined
    Refused,   // the check refused; its messages were shown
    Failed,    // a database error; error holds its text
};

struct StoreResult {
    StoreStatus status = StoreStatus::Cancelled;
    QString error;
    PostingRecord posting; // as stored (with BuchNr), or as the check left it
};

// A posting that passed its questions and check, waiting to be written.
struct PreparedPosting {
    PostingRecord posting;
    std::optional<PostingRecord> stored; // the version a change replaces
    std::optional<OpenItem> openItem;    // created with the posting
    QString rangeName;
    bool proposedNumber = false;         // drawn from the range at the write
    std::optional<SettlementPlan> settlement; // the item changes of a payment
    QList<PreparedPosting> generated;    // discount and VAT transfer postings
    // Group numbers proposed before the write lock for a new group of this
    // posting (and its generated postings): replaced by one number drawn
    // under the lock.
    QList<qint64> groupProposals;
};

// Several postings stored as one: all of them or none.
struct GroupStoreResult {
    StoreStatus status = StoreStatus::Cancelled;
    QString error;
    QList<PostingRecord> postings; // as stored, in order
};

enum class DeleteStatus { Deleted, Cancelled, Refused, Failed };

struct DeleteResult {
    DeleteStatus status = DeleteStatus::Cancelled;
    QString error;
};

// The store, change and delete of one posting as the user does them: the
// questions first, with no transaction open, then one BEGIN IMMEDIATE
// transaction that writes the document number counter, the open item, the
// posting and its balance effect together. A crash leaves all of it or none.
// A posting whose figures or balance effect would leave Amount's range
// (AmountOverflow) is refused with that message, and nothing is stored.
class PostingEngine {
public:
    PostingEngine(Database& year, const PostingSettings& settings, UserQuestions& ui, PostingHooks& hooks,
                  const Clock& clock, ErrorList& errors);

    ~PostingEngine();
    PostingEngine(const PostingEngine&) = delete;
    PostingEngine& operator=(const PostingEngine&) = delete;

    StoreResult store(const StoreRequest& request);
    DeleteResult remove(qint64 buchNr);
    // The lines of one document (a template of several lines): every line's
    // questions and check first, then one transaction for all of them. A
    // line refused or cancelled stores nothing. Lines with newGroup share
    // one group number, drawn under the write lock.
    GroupStoreResult storeGroup(const QList<StoreRequest>& lines);

    // Many postings as one action (an import): one transaction, the
    // balances held in memory and written once by commitBatch. The same
    // check and questions as store; nothing is written before the commit.
    // A posting refused for an Amount overflow leaves the batch to be
    // rolled back: commitBatch then refuses.
    bool beginBatch();
    StoreResult storeInBatch(const StoreRequest& request);
    bool commitBatch();
    void rollbackBatch();

    const PostingSettings& settings() const { return settings_; }

private:
    std::optional<PreparedPosting> prepare(const StoreRequest& request, StoreResult& r);
    // After a store: the hint for every cash box the postings took below
    // zero (cashbalance.h); stored all the same.
    void warnOfCashBelowZero(const QList<PostingRecord>& stored);
    // After the check, before the write: the settlement rounds of the picked item; may
    // change the payment's amount and check it again. False: cancelled.
    bool settle(const StoreRequest& request, PreparedPosting& prepared, StoreResult& r);
    // A posting the settlement generates, checked like any other.
    std::optional<PreparedPosting> prepareGenerated(const GeneratedPosting& g, const QString& rangeName);
    // Inside the transaction: number, sort key, open item, row and balances.
    bool write(PreparedPosting& prepared, PostingWriter& writer, QString* error);
    // The lines of p's group (1 without a group); nullopt on a read error.
    std::optional<qint64> groupLinesOf(const PostingRecord& p, QString* error);
    // Inside the transaction: the group still has the lines a delete decided on.
    bool sameGroupLines(const PostingRecord& p, qint64 decidedOn, QString* error);
    // Inside the transaction: the stored row still as shown; else conflict_.
    bool stillAsShown(const PostingRecord& shown, QString* error);
    // Inside the transaction: one new group number for the proposals of
    // postings (and their generated ones).
    bool drawGroup(QList<PreparedPosting*> postings, QString* error);
    // The result of a write: the stored posting, or the failure with its text.
    // A conflict found under the lock is shown here, after the transaction.
    StoreResult outcome(StoreResult r, const PreparedPosting& prepared, bool written, const QString& error);
    // A posting whose figures or balance effect leave Amount's range: its
    // message shown, the posting refused.
    StoreResult refusedByOverflow(StoreResult r, const AmountOverflow& overflow);
    // storeGroup's work, which an overflow may leave at any point.
    GroupStoreResult storeGroupLines(const QList<StoreRequest>& lines);

    Database& db_;
    const PostingSettings& settings_;
    UserQuestions& ui_;
    const Clock& clock_;
    ErrorList& errors_;
    PostingCheck check_;
    std::unique_ptr<PostingWriter> batch_;
    // Set by a write that found its row changed meanwhile: the refusal,
    // shown once the transaction is over.
    QString conflict_;
    bool batchBroken_ = false;
};

} // namespace kx
