/*
 * Turns store and delete requests into database writes for the posting book. Each request is
 * prepared outside any transaction: questions are asked, the record goes through PostingCheck, and
 * a picked open item's settlement is decided, which may add generated postings. Inside one
 * transaction, proposed group and document numbers are then drawn again and the shown row is
 * checked to be unchanged. write then stores the open item, the posting, the settlement and the
 * generated postings in that order. A conflict found under the lock sets conflict_, which outcome
 * reports as Refused rather than Failed. beginBatch, storeInBatch and commitBatch share one
 * transaction and a deferred writer across many postings.
 */
#include "postingengine.h"

#include "cashbalance.h"
#include "documentnumbers.h"
#include "openitem.h"
#include "openitemcreation.h"
#include "openitemdelete.h"
#include "postingtable.h"
#include "postingwriter.h"

#include "common/errorlist.h"
#include "common/userquestions.h"
#include "store/database.h"

namespace kx {

QString postingChangedMeanwhile(qint64 buchNr)
{
    return QStringLiteral("Die Buchung %1 wurde inzwischen an einem anderen Arbeitsplatz geändert oder gelöscht. "
                          "Es wurde nichts gespeichert.")
        .arg(buchNr);
}

namespace {

Question buttonsQuestion(const QString& text, const QStringList& buttons)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = QStringLiteral("Frage");
    q.text = text;
    q.buttons = buttons;
    // The last button is the cancel button; callers treat any answer other than 0, the first
    // button, as a refusal to go on.
    q.cancelButton = int(buttons.size()) - 1;
    return q;
}

bool nothingEntered(const StoreRequest& r)
{
    // A cash-book entry counts as empty when no counter account is given, whatever its cash
    // account; any other record only when both accounts are 0.
    if (r.cashBook)
        return r.cashBook->counterAccount == 0;
    return r.posting.soll == 0 && r.posting.haben == 0;
}

} // namespace

PostingEngine::PostingEngine(Database& year, const PostingSettings& settings, UserQuestions& ui, PostingHooks& hooks,
                             const Clock& clock, ErrorList& errors)
    : db_(year), settings_(settings), ui_(ui), clock_(clock), errors_(errors), check_(year, settings, ui, hooks, clock)
{
}

PostingEngine::~PostingEngine() = default;

std::optional<PreparedPosting> PostingEngine::prepare(const StoreRequest& request, StoreResult& r)
{
    PostingRecord p = request.posting;
    // r hands back the request's record even when preparation stops early; after the check it gets
    // the checked record instead.
    r.posting = p;
    if (nothingEntered(request))
        return std::nullopt;
    if (!request.viaPostAction
        && ui_.ask(buttonsQuestion(kStoreQuestion, {QStringLiteral("&Speichern"), QStringLiteral("&Abbruch")})) != 0)
        return std::nullopt;
    if (request.cashBook) {
        const CashBookEntry& c = *request.cashBook;
        // Example: an expense on counter account 4900 paid from cash account 1000 books Soll 4900,
        // Haben 1000; an income swaps the two.
        p.soll = c.expense ? c.counterAccount : c.cashAccount;
        p.haben = c.expense ? c.cashAccount : c.counterAccount;
    }
    // A record with no amount, no accounts and no text stores nothing, and no warning is given.
    if (request.inputs.amountBlank() && p.soll == 0 && p.haben == 0
        && p.buchungstext.trimmed().isEmpty())
        return std::nullopt;

    PreparedPosting prepared;
    prepared.rangeName = request.inputs.rangeName;
    if (p.isStored()) {
        QString error;
        prepared.stored = postingtable::read(db_, p.buchNr, &error);
        // A row that is gone is a failure unless the caller sent the row it showed; in that case
        // the comparison below reports it as changed meanwhile.
        if (!prepared.stored && (!error.isEmpty() || !request.storedAsShown)) {
            r.status = StoreStatus::Failed;
            r.error = error.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(p.buchNr) : error;
            return std::nullopt;
        }
        // An empty stored value differs from any shown one, so a deleted row is caught here too,
        // and stored is always set when the next check is reached.
        if (request.storedAsShown && prepared.stored != request.storedAsShown) {
            r.error = postingChangedMeanwhile(p.buchNr);
            ui_.warning(r.error);
            r.status = StoreStatus::Refused;
            return std::nullopt;
        }
        if (prepared.stored->art == 1) {
            ui_.warning(kFinalPostingMessage);
            r.status = StoreStatus::Refused;
            return std::nullopt;
        }
    }

    // The number the window would propose; drawn again under the write lock,
    // so two workstations never store the same proposal.
    prepared.proposedNumber = p.buchungsnummer.trimmed().isEmpty();
    if (prepared.proposedNumber)
        p.buchungsnummer = nextDocumentNumber(db_, request.inputs.rangeName, nullptr);

    // A refused check still hands back the record with its derived fields through r.posting.
    CheckOutcome checked = check_.run(p, request.inputs);
    r.posting = p;
    if (!checked.ok) {
        r.status = StoreStatus::Refused;
        return std::nullopt;
    }
    p.art = request.cashBook ? 0 : request.area;
    prepared.posting = p;
    prepared.openItem = checked.openItem;
    // The number of a new group is only a proposal; drawGroup replaces it under the lock.
    if (request.newGroup && p.splittnummer > 0)
        prepared.groupProposals.append(p.splittnummer);
    if (request.pickedOpenItem > 0 && !settle(request, prepared, r))
        return std::nullopt;
    return prepared;
}

bool PostingEngine::settle(const StoreRequest& request, PreparedPosting& prepared, StoreResult& r)
{
    QString error;
    // At most two rounds: AmountChanged in round 0 re-runs the check with the item's amount and
    // decides again on a fresh read of the item; in round 1 the plan is applied as it stands.
    for (int round = 0;; ++round) {
        const std::optional<OpenItem> item = openitemtable::read(db_, request.pickedOpenItem, &error);
        if (!item) {
            if (!error.isEmpty()) {
                r.status = StoreStatus::Failed;
                r.error = error;
                return false;
            }
            ui_.warning(kOpenItemMissing);
            r.status = StoreStatus::Refused;
            return false;
        }
        SettlementContext ctx{db_, ui_, settings_.method, clock_.today(), nextGroupNumber(db_, &error),
                              [this](qint64 n) { return postingtable::read(db_, n); },
                              request.chooseSettlement};
        SettlementPlan plan = decideSettlement(ctx, prepared.posting, *item, request.settlement);
        if (plan.result == SettlementResult::Cancel) {
            r.status = StoreStatus::Cancelled;
            if (!plan.problem.isEmpty())
                ui_.warning(plan.problem);
            return false;
        }
        if (plan.result == SettlementResult::AmountChanged && round == 0) {
            // The payment takes the item's amount: checked again in gross
            // mode and book currency, its result not used.
            CheckInputs again = request.inputs;
            again.setAmount(fixedDecimalsAmount(plan.adjustedAmount, 2));
            again.mode = EntryMode::Gross;
            again.entryCurrency = 0;
            check_.run(prepared.posting, again);
            continue;
        }
        applyToPayment(plan, prepared.posting);
        if (plan.paymentGroup != 0)
            prepared.groupProposals.append(plan.paymentGroup);
        // Each generated posting goes through the full check; one refusal refuses the payment as
        // well, before anything is written.
        for (const GeneratedPosting& g : plan.postings) {
            std::optional<PreparedPosting> generated = prepareGenerated(g, request.inputs.rangeName);
            if (!generated) {
                r.status = StoreStatus::Refused;
                return false;
            }
            prepared.generated.append(*generated);
        }
        prepared.settlement = std::move(plan);
        return true;
    }
}

std::optional<PreparedPosting> PostingEngine::prepareGenerated(const GeneratedPosting& g, const QString& rangeName)
{
    PreparedPosting prepared;
    prepared.posting = g.record;
    prepared.rangeName = rangeName;
    CheckInputs in;
    in.mode = EntryMode(int(g.mode));
    in.setAmount(fixedDecimalsAmount(g.amount, 2));
    in.dateText = g.record.datum.toString(Qt::ISODate);
    in.rangeName = rangeName;
    in.vatKey = g.vatKey.value_or(0);
    const CheckOutcome checked = check_.run(prepared.posting, in);
    if (!checked.ok)
        return std::nullopt;
    prepared.openItem = checked.openItem;
    // art is taken from the generated record again after the check, as prepare does for a typed
    // posting.
    prepared.posting.art = g.record.art;
    return prepared;
}

bool PostingEngine::stillAsShown(const PostingRecord& shown, QString* error)
{
    QString readError;
    // A read error is a failure; a row that is gone or differs in any field is a conflict, kept in
    // conflict_ so that outcome reports Refused.
    const std::optional<PostingRecord> now = postingtable::read(db_, shown.buchNr, &readError);
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    if (now && *now == shown)
        return true;
    conflict_ = postingChangedMeanwhile(shown.buchNr);
    *error = conflict_;
    return false;
}

bool PostingEngine::drawGroup(QList<PreparedPosting*> postings, QString* error)
{
    QList<qint64> proposals;
    // Only the passed postings' proposals are gathered; generated postings get their number
    // through the walk below.
    for (const PreparedPosting* w : postings)
        proposals += w->groupProposals;
    if (proposals.isEmpty())
        return true;
    // One number is drawn for all proposals together, so every line stored by storeGroup ends in
    // the same group.
    const qint64 drawn = nextGroupNumber(db_, error);
    if (drawn <= 0)
        return false;
    // The generated postings of a settlement took the payment's group.
    while (!postings.isEmpty()) {
        // Each posting is visited and then its generated postings. Example: proposals {7} and
        // drawn 12, so a payment in group 7 and its generated lines in group 7 all become 12,
        // while other group numbers stay.
        PreparedPosting* w = postings.takeLast();
        if (proposals.contains(w->posting.splittnummer))
            w->posting.splittnummer = drawn;
        if (w->settlement && proposals.contains(w->settlement->paymentGroup))
            w->settlement->paymentGroup = drawn;
        w->groupProposals.clear();
        for (PreparedPosting& g : w->generated)
            postings.append(&g);
    }
    return true;
}

std::optional<qint64> PostingEngine::groupLinesOf(const PostingRecord& p, QString* error)
{
    // A posting outside a group counts as a group of one line.
    if (p.splittnummer <= 0)
        return 1;
    const QVariant count =
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ?"), {p.splittnummer});
    if (db_.failed() || !count.isValid()) {
        *error = db_.lastError();
        return std::nullopt;
    }
    return count.toLongLong();
}

bool PostingEngine::sameGroupLines(const PostingRecord& p, qint64 decidedOn, QString* error)
{
    const std::optional<qint64> now = groupLinesOf(p, error);
    if (!now)
        return false;
    if (*now == decidedOn)
        return true;
    // The last line takes the group's open item along: a line added or
    // deleted meanwhile changes what this delete would do.
    conflict_ = postingChangedMeanwhile(p.buchNr);
    *error = conflict_;
    return false;
}

bool PostingEngine::write(PreparedPosting& w, PostingWriter& writer, QString* error)
{
    PostingRecord& p = w.posting;
    // A change replaces the row the user saw, or nothing: its balance
    // effect is taken out as read here, under the lock.
    if (w.stored && !stillAsShown(*w.stored, error))
        return false;
    if (w.proposedNumber) {
        // Drawn now, under the lock, in place of the preview; an open item prepared with the
        // posting takes the same document number.
        p.buchungsnummer = nextDocumentNumber(db_, w.rangeName, error);
        if (!error->isEmpty())
            return false;
        if (w.openItem)
            w.openItem->belegnummer = p.buchungsnummer;
    }
    // The counter is advanced for a typed number as well; only AdvanceResult::Failed stops the
    // write.
    if (advanceDocumentNumber(db_, p.buchungsnummer, w.rangeName, error) == AdvanceResult::Failed)
        return false;
    // A changed posting keeps its place among equal document numbers.
    const qint64 sequence = w.stored ? w.stored->buchNr : nextRunningSequence(db_);
    p.buchungsnummerSort = documentSortKey(p.buchungsnummer, sequence);
    // The item is stored before the posting and linked to p.buchNr only after the writer has
    // stored the posting.
    if (w.openItem && !storeNewOpenItem(db_, *w.openItem, p, clock_.now(), error))
        return false;
    if (!(w.stored ? writer.update(*w.stored, p) : writer.insert(p))) {
        *error = writer.error();
        return false;
    }
    if (w.openItem && !setCreatingPosting(db_, w.openItem->nummer, p.buchNr, error))
        return false;
    if (!w.settlement)
        return true;
    if (!applySettlement(db_, *w.settlement, clock_.now(), error)) {
        // An item settled or changed on another workstation since the
        // decision: refused like a changed posting, not a store failure.
        if (*error == kOpenItemChangedMeanwhile || *error == kOpenItemMissing)
            conflict_ = *error;
        return false;
    }
    for (qint64 n : w.settlement->touchedPostings)
        if (!postingtable::touch(db_, n, clock_.now(), error))
            return false;
    // Generated postings use the same writer in the same transaction, and a failure in any of them
    // fails the whole store.
    for (PreparedPosting& g : w.generated)
        if (!write(g, writer, error))
            return false;
    return true;
}

StoreResult PostingEngine::store(const StoreRequest& request)
{
    // Cleared for each request, so a conflict from an earlier store cannot turn this one into
    // Refused.
    conflict_.clear();
    StoreResult r;
    try {
        // Preparation and all its questions run before the transaction opens, so no question waits
        // while the lock is held.
        std::optional<PreparedPosting> prepared = prepare(request, r);
        if (!prepared)
            return r;
        QString error;
        bool written = false;
        {
            Transaction t(db_);
            PostingWriter writer(db_, settings_.receivables, settings_.payables, errors_);
            // Each step runs only if the one before succeeded; a false anywhere leaves the
            // transaction uncommitted.
            written = t.isActive() && drawGroup({&*prepared}, &error) && write(*prepared, writer, &error) && t.commit();
        }
        // Cash warnings are given only for committed postings, and they go to the error list
        // rather than to a dialog.
        if (written)
            warnOfCashBelowZero({prepared->posting});
        return outcome(r, *prepared, written, error);
    } catch (const AmountOverflow& overflow) {
        // A figure or a balance beyond Amount's range: the transaction has
        // rolled back on the way out, nothing is stored.
        return refusedByOverflow(r, overflow);
    }
}

void PostingEngine::warnOfCashBelowZero(const QList<PostingRecord>& stored)
{
    QStringList warnings;
    for (const PostingRecord& p : stored)
        for (const QString& w : cashBelowZeroWarnings(db_, p))
            if (!warnings.contains(w))
                warnings.append(w);
    for (const QString& w : warnings)
        errors_.add(w);
}

StoreResult PostingEngine::refusedByOverflow(StoreResult r, const AmountOverflow& overflow)
{
    ui_.warning(overflow.message());
    r.status = StoreStatus::Refused;
    return r;
}

GroupStoreResult PostingEngine::storeGroup(const QList<StoreRequest>& lines)
{
    conflict_.clear();
    try {
        return storeGroupLines(lines);
    } catch (const AmountOverflow& overflow) {
        // As in store: the transaction has rolled back, nothing is stored.
        GroupStoreResult refused;
        refused.status = refusedByOverflow(StoreResult(), overflow).status;
        return refused;
    }
}

GroupStoreResult PostingEngine::storeGroupLines(const QList<StoreRequest>& lines)
{
    GroupStoreResult result;
    QList<PreparedPosting> prepared;
    // Every line is prepared before anything is written; the first line that is refused or
    // cancelled ends the group with its status, and nothing is stored.
    for (const StoreRequest& line : lines) {
        StoreResult r;
        std::optional<PreparedPosting> p = prepare(line, r);
        if (!p) {
            result.status = r.status;
            result.error = r.error;
            return result;
        }
        prepared.append(std::move(*p));
    }
    QString error;
    bool written = false;
    {
        Transaction t(db_);
        PostingWriter writer(db_, settings_.receivables, settings_.payables, errors_);
        QList<PreparedPosting*> all;
        for (PreparedPosting& p : prepared)
            all.append(&p);
        // drawGroup over all lines gives them one shared group number.
        written = t.isActive() && drawGroup(all, &error);
        for (PreparedPosting& p : prepared)
            written = written && write(p, writer, &error);
        written = written && t.commit();
    }
    // The status is built from the first line; an empty list gives a default PreparedPosting.
    const StoreResult r = outcome(StoreResult(), prepared.value(0), written, error);
    result.status = r.status;
    result.error = r.error;
    if (written) {
        for (const PreparedPosting& p : prepared)
            result.postings.append(p.posting);
        warnOfCashBelowZero(result.postings);
    }
    return result;
}

StoreResult PostingEngine::outcome(StoreResult r, const PreparedPosting& prepared, bool written,
                                   const QString& error)
{
    if (!written && !conflict_.isEmpty()) {
        // Shown once the write lock is given back.
        ui_.warning(conflict_);
        r.status = StoreStatus::Refused;
        r.error = conflict_;
        return r;
    }
    // Without a conflict, a failed write is a failure carrying the step's error, or else the
    // database's last error.
    if (!written) {
        r.status = StoreStatus::Failed;
        r.error = error.isEmpty() ? db_.lastError() : error;
        return r;
    }
    r.status = StoreStatus::Stored;
    r.posting = prepared.posting;
    return r;
}

bool PostingEngine::beginBatch()
{
    // One transaction stays open across many storeInBatch calls, and account and key reads are
    // cached for its length.
    if (!db_.transaction())
        return false;
    batch_ = std::make_unique<PostingWriter>(db_, settings_.receivables, settings_.payables, errors_,
                                             PostingWriter::Mode::Deferred);
    batchBroken_ = false;
    check_.keepReads(true);
    return true;
}

StoreResult PostingEngine::storeInBatch(const StoreRequest& request)
{
    conflict_.clear();
    StoreResult r;
    try {
        std::optional<PreparedPosting> prepared = prepare(request, r);
        if (!prepared)
            return r;
        QString error;
        // No transaction of its own: a failed posting is reported while earlier postings of the
        // batch stay pending. A successful beginBatch is required, since batch_ is used without a
        // check.
        const bool written = drawGroup({&*prepared}, &error) && write(*prepared, *batch_, &error);
        return outcome(r, *prepared, written, error);
    } catch (const AmountOverflow& overflow) {
        // The balances held in memory may have taken part of the posting:
        // the batch can only be rolled back.
        batchBroken_ = true;
        return refusedByOverflow(r, overflow);
    }
}

bool PostingEngine::commitBatch()
{
    // A broken batch is never committed; finish writes the deferred work before the commit, and
    // any failure rolls back every posting of the batch.
    const bool ok = !batchBroken_ && batch_->finish() && db_.commit();
    if (!ok)
        db_.rollback();
    batch_.reset();
    check_.keepReads(false);
    return ok;
}

void PostingEngine::rollbackBatch()
{
    batch_.reset();
    check_.keepReads(false);
    db_.rollback();
}

DeleteResult PostingEngine::remove(qint64 buchNr)
{
    conflict_.clear();
    DeleteResult r;
    QString error;
    // The row read here is the version the questions are answered for and the one compared again
    // under the lock.
    const std::optional<PostingRecord> p = postingtable::read(db_, buchNr, &error);
    if (!error.isEmpty())
        return {DeleteStatus::Failed, error};
    if (!p) {
        // Deleted at another workstation after the caller showed it.
        r.error = QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(buchNr);
        ui_.warning(r.error);
        r.status = DeleteStatus::Refused;
        return r;
    }
    if (p->art == 1) {
        ui_.warning(kFinalPostingMessage);
        r.status = DeleteStatus::Refused;
        return r;
    }
    if (ui_.ask(deletePostingQuestion()) != 0)
        return r;

    // What happens to the open items is decided before anything is written.
    // The lines of a split group share the item of the document: only the
    // last line takes it along.
    const std::optional<qint64> groupLines = groupLinesOf(*p, &error);
    if (!groupLines)
        return {DeleteStatus::Failed, error};
    std::optional<OpenItem> created;
    // Example: deleting one of three lines of a split group leaves the item; deleting the only or
    // last line removes it after confirmation.
    if (p->offen > 0 && *groupLines <= 1) {
        created = openitemtable::read(db_, p->offen, &error);
        if (!error.isEmpty())
            return {DeleteStatus::Failed, error};
        if (created && ui_.ask(deleteOpenItemQuestion()) != 0)
            return r;
    }
    bool reopenItem = false;
    if (p->opAbgeschlossen > 0) {
        std::optional<OpenItem> settled = openitemtable::read(db_, p->opAbgeschlossen, &error);
        if (!error.isEmpty())
            return {DeleteStatus::Failed, error};
        if (settled) {
            if (p->ustAbgerechnet) {
                // An automatically settled tax posting may be refused, depending on the item's
                // settled state and the group size; otherwise the user chooses to reopen the item,
                // leave it, or cancel.
                if (refusesAutomaticTaxDelete(true, settled->abgeschlossen, int(*groupLines))) {
                    ui_.warning(kAutomaticTaxPostingMessage);
                    r.status = DeleteStatus::Refused;
                    return r;
                }
            } else {
                const ReopenAnswer answer = reopenAnswerOf(ui_.ask(reopenQuestion()));
                if (answer == ReopenAnswer::Cancel)
                    return r;
                reopenItem = answer == ReopenAnswer::Reopen;
            }
        }
    }

    // Under the lock: the row and its group as decided on, else nothing is
    // deleted. The settled item is reopened as it is now, not as it was read
    // before the questions (a payment booked on it meanwhile stays).
    bool ok = false;
    QString writerError;
    {
        Transaction t(db_);
        PostingWriter writer(db_, settings_.receivables, settings_.payables, errors_);
        // Each step runs only after the previous one succeeded, in this order: row unchanged,
        // group size unchanged, item deleted, settled item reopened, row removed, commit.
        ok = t.isActive() && stillAsShown(*p, &error) && sameGroupLines(*p, *groupLines, &error)
             && (!created || openitemtable::remove(db_, created->nummer, &error))
             && (!reopenItem || reopenOpenItem(db_, p->opAbgeschlossen, p->brutto, clock_.now(), &error))
             && writer.remove(*p) && t.commit();
        // The writer's error is saved before the writer goes out of scope.
        writerError = writer.error();
    }
    if (!ok && !conflict_.isEmpty()) {
        ui_.warning(conflict_);
        return {DeleteStatus::Refused, conflict_};
    }
    if (!ok) {
        r.status = DeleteStatus::Failed;
        // The first non-empty error wins: the step's, then the writer's, then the database's.
        r.error = !error.isEmpty() ? error : !writerError.isEmpty() ? writerError : db_.lastError();
        return r;
    }
    r.status = DeleteStatus::Deleted;
    return r;
}

} // namespace kx
