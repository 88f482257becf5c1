#include "postingengine.h"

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

namespace {

Question buttonsQuestion(const QString& text, const QStringList& buttons)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = QStringLiteral("Frage");
    q.text = text;
    q.buttons = buttons;
    q.cancelButton = int(buttons.size()) - 1;
    return q;
}

bool nothingEntered(const StoreRequest& r)
{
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
    r.posting = p;
    if (nothingEntered(request))
        return std::nullopt;
    if (!request.viaPostAction
        && ui_.ask(buttonsQuestion(kStoreQuestion, {QStringLiteral("&Speichern"), QStringLiteral("&Abbruch")})) != 0)
        return std::nullopt;
    if (request.cashBook) {
        const CashBookEntry& c = *request.cashBook;
        p.soll = c.expense ? c.counterAccount : c.cashAccount;
        p.haben = c.expense ? c.cashAccount : c.counterAccount;
    }
    if (request.inputs.amountBlank() && p.soll == 0 && p.haben == 0
        && p.buchungstext.trimmed().isEmpty())
        return std::nullopt;

    PreparedPosting prepared;
    prepared.rangeName = request.inputs.rangeName;
    if (p.isStored()) {
        QString error;
        prepared.stored = postingtable::read(db_, p.buchNr, &error);
        if (!prepared.stored) {
            r.status = StoreStatus::Failed;
            r.error = error.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(p.buchNr) : error;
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

    CheckOutcome checked = check_.run(p, request.inputs);
    r.posting = p;
    if (!checked.ok) {
        r.status = StoreStatus::Refused;
        return std::nullopt;
    }
    p.art = request.cashBook ? 0 : request.area;
    prepared.posting = p;
    prepared.openItem = checked.openItem;
    if (request.pickedOpenItem > 0 && !settle(request, prepared, r))
        return std::nullopt;
    return prepared;
}

bool PostingEngine::settle(const StoreRequest& request, PreparedPosting& prepared, StoreResult& r)
{
    QString error;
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
    prepared.posting.art = g.record.art;
    return prepared;
}

bool PostingEngine::write(PreparedPosting& w, PostingWriter& writer, QString* error)
{
    PostingRecord& p = w.posting;
    if (w.proposedNumber) {
        p.buchungsnummer = nextDocumentNumber(db_, w.rangeName, error);
        if (!error->isEmpty())
            return false;
        if (w.openItem)
            w.openItem->belegnummer = p.buchungsnummer;
    }
    if (advanceDocumentNumber(db_, p.buchungsnummer, w.rangeName, error) == AdvanceResult::Failed)
        return false;
    // A changed posting keeps its place among equal document numbers.
    const qint64 sequence = w.stored ? w.stored->buchNr : nextRunningSequence(db_);
    p.buchungsnummerSort = documentSortKey(p.buchungsnummer, sequence);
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
    if (!applySettlement(db_, *w.settlement, clock_.now(), error))
        return false;
    for (qint64 n : w.settlement->touchedPostings)
        if (!postingtable::touch(db_, n, clock_.now(), error))
            return false;
    for (PreparedPosting& g : w.generated)
        if (!write(g, writer, error))
            return false;
    return true;
}

StoreResult PostingEngine::store(const StoreRequest& request)
{
    StoreResult r;
    try {
        std::optional<PreparedPosting> prepared = prepare(request, r);
        if (!prepared)
            return r;
        QString error;
        Transaction t(db_);
        PostingWriter writer(db_, settings_.receivables, settings_.payables, errors_);
        const bool written = t.isActive() && write(*prepared, writer, &error) && t.commit();
        return outcome(r, *prepared, written, error);
    } catch (const AmountOverflow& overflow) {
        // A figure or a balance beyond Amount's range: the transaction has
        // rolled back on the way out, nothing is stored.
        return refusedByOverflow(r, overflow);
    }
}

StoreResult PostingEngine::refusedByOverflow(StoreResult r, const AmountOverflow& overflow)
{
    ui_.warning(overflow.message());
    r.status = StoreStatus::Refused;
    return r;
}

StoreResult PostingEngine::outcome(StoreResult r, const PreparedPosting& prepared, bool written,
                                   const QString& error) const
{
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
    StoreResult r;
    try {
        std::optional<PreparedPosting> prepared = prepare(request, r);
        if (!prepared)
            return r;
        QString error;
        const bool written = write(*prepared, *batch_, &error);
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
    DeleteResult r;
    QString error;
    const std::optional<PostingRecord> p = postingtable::read(db_, buchNr, &error);
    if (!p) {
        r.status = DeleteStatus::Failed;
        r.error = error.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(buchNr) : error;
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
    const qint64 groupLines =
        p->splittnummer > 0
            ? db_.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ?"), {p->splittnummer})
                  .toLongLong()
            : 1;
    std::optional<OpenItem> created;
    if (p->offen > 0 && groupLines <= 1) {
        created = openitemtable::read(db_, p->offen, &error);
        if (!error.isEmpty())
            return {DeleteStatus::Failed, error};
        if (created && ui_.ask(deleteOpenItemQuestion()) != 0)
            return r;
    }
    std::optional<OpenItem> reopened;
    if (p->opAbgeschlossen > 0) {
        std::optional<OpenItem> settled = openitemtable::read(db_, p->opAbgeschlossen, &error);
        if (!error.isEmpty())
            return {DeleteStatus::Failed, error};
        if (settled) {
            if (p->ustAbgerechnet) {
                if (refusesAutomaticTaxDelete(true, settled->abgeschlossen, int(groupLines))) {
                    ui_.warning(kAutomaticTaxPostingMessage);
                    r.status = DeleteStatus::Refused;
                    return r;
                }
            } else {
                const ReopenAnswer answer = reopenAnswerOf(ui_.ask(reopenQuestion()));
                if (answer == ReopenAnswer::Cancel)
                    return r;
                if (answer == ReopenAnswer::Reopen) {
                    reopen(*settled, p->brutto, clock_.now());
                    reopened = settled;
                }
            }
        }
    }

    Transaction t(db_);
    PostingWriter writer(db_, settings_.receivables, settings_.payables, errors_);
    const bool ok = t.isActive() && (!created || openitemtable::remove(db_, created->nummer, &error))
                    && (!reopened || openitemtable::update(db_, *reopened, &error)) && writer.remove(*p) && t.commit();
    if (!ok) {
        r.status = DeleteStatus::Failed;
        r.error = !error.isEmpty() ? error : !writer.error().isEmpty() ? writer.error() : db_.lastError();
        return r;
    }
    r.status = DeleteStatus::Deleted;
    return r;
}

} // namespace kx
