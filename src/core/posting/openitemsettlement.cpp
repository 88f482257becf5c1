/*
 * Decides, then applies, how a payment posting settles open items. decideSettlement runs a
 * Settlement over rounds: each round compares an amount with an item's Offen and, when they
 * differ, takes a choice from preset options, ctx.chooseRound or a ui question. The chosen item
 * changes and generated postings (discount or reduction, cash-basis VAT transfers) are recorded in
 * a SettlementPlan, and an overpayment's rest can start a follow-up round on another item. Later
 * rounds read items from changed_ before the database, so they see what earlier rounds decided.
 * applySettlement writes the item changes, refusing any stored item whose Offen differs from what
 * the plan saw, and applyToPayment puts the settled item and group number on the payment.
 */
#include "openitemsettlement.h"
#include "postingamounts.h"

#include "common/numbers.h"
#include "store/database.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace kx {

namespace {

// Every amount comparison and stored result goes through this rounding, so a remainder below a
// cent counts as zero.
Amount round2(Amount a)
{
    return a.round(bookedDecimals);
}

QString money(Amount a)
{
    return amountText(bookedDecimals, a.toDouble());
}

// Ebene0 4 and 5 are the personal kinds, the same pair the list's debtor and creditor queries use.
bool isPersonalKind(int ebene0)
{
    return ebene0 == 4 || ebene0 == 5;
}

// The state of a settlement over its rounds: the payment as the rounds
// change it and the items as the changes decided so far leave them.
class Settlement {
public:
    Settlement(SettlementContext& ctx, const PostingRecord& payment) : ctx_(ctx), payment_(payment) {}

    SettlementPlan run(const OpenItem& picked, const QList<SettlementOptions>& options);

private:
    struct FollowUp {
        OpenItem item;
        Amount amount;
    };
    std::optional<FollowUp> round(const OpenItem& item, Amount a, bool followUp, const SettlementOptions& o);

    std::optional<FollowUp> overpayment(const OpenItem& item, Amount a, SettlementChoice choice,
                                        const SettlementOptions& o);
    void shortPayment(const OpenItem& item, Amount a, SettlementChoice choice, const SettlementOptions& o);

    void close(const OpenItem& item, Amount discount, Amount paid);
    void transferVat(const OpenItem& item, Amount x, const QString& text);
    void takeGroup(bool always);
    void cancel(const QString& problem = {});

    std::optional<OpenItem> item(qint64 nummer);
    QList<OpenItem> otherOpenItems(qint64 account, const QSet<qint64>& selected);
    std::optional<PostingRecord> creatingPosting(const OpenItem& item);
    std::optional<int> kindOf(qint64 account);
    qint64 personalAccountOfPayment();
    bool failed(bool readFailed);

    SettlementContext& ctx_;
    // A copy, because takeGroup changes its splittnummer, and each generated posting copies the
    // group number from it.
    PostingRecord payment_;
    SettlementPlan plan_;
    QHash<qint64, OpenItem> changed_; // items as the plan leaves them
    // Set by cancel and by AdjustAmount. Each step that reads the database checks it afterwards,
    // because a failed read cancels from inside.
    bool stopped_ = false;
    int index_ = 0;
};

// The first round gets the payment's gross amount. options.value(i) gives default options for
// rounds beyond the list, which makes those rounds ask. The loop ends when a round returns no
// follow-up or something stopped the settlement.
SettlementPlan Settlement::run(const OpenItem& picked, const QList<SettlementOptions>& options)
{
    std::optional<FollowUp> next = FollowUp{picked, payment_.brutto};
    for (int i = 0; next && !stopped_; ++i) {
        index_ = i;
        const FollowUp current = *next;
        next = round(current.item, current.amount, i > 0, options.value(i));
    }
    // Only result, adjustedAmount and problem survive, so the caller finds none of the recorded
    // item changes or postings.
    if (plan_.result != SettlementResult::Done) {
        // Nothing of a cancelled or repeated store is written.
        const SettlementPlan keep = plan_;
        plan_ = SettlementPlan();
        plan_.result = keep.result;
        plan_.adjustedAmount = keep.adjustedAmount;
        plan_.problem = keep.problem;
    }
    return plan_;
}

std::optional<Settlement::FollowUp> Settlement::round(const OpenItem& item, Amount a, bool followUp,
                                                      const SettlementOptions& o)
{
    const SettlementCase c = settlementCase(a, item.offen);
    // An exact match closes the item on its whole Offen and asks nothing.
    if (c == SettlementCase::Exact) {
        plan_.settledItem = item.nummer;
        close(item, Amount(), item.offen);
        transferVat(item, item.offen, item.bezeichnung);
        return std::nullopt;
    }
    const QList<SettlementChoice> offered = offeredChoices(c, followUp);
    SettlementOptions chosen = o;
    if (!o.choice && ctx_.chooseRound) {
        SettlementRound shown;
        shown.index = index_;
        shown.item = item;
        shown.amount = a;
        shown.settlementCase = c;
        shown.followUp = followUp;
        shown.offered = offered;
        shown.personalAccount = personalAccountOfPayment();
        // Other items are gathered only for an overpayment, the one case where the rest can move
        // on to them.
        if (c == SettlementCase::Overpayment)
            shown.otherItems = otherOpenItems(item.kontonummer, {item.nummer});
        // otherOpenItems cancels on a read error and returns an empty list, so the question is not
        // shown.
        if (stopped_)
            return std::nullopt;
        const std::optional<SettlementOptions> answer = ctx_.chooseRound(shown);
        // A chooser that gives no answer cancels; an answer without a choice becomes Cancel.
        if (!answer) {
            cancel();
            return std::nullopt;
        }
        chosen = *answer;
        if (!chosen.choice)
            chosen.choice = SettlementChoice::Cancel;
    }
    SettlementChoice choice;
    if (chosen.choice) {
        choice = *chosen.choice;
    } else {
        // settlementQuestion builds its buttons from the same offeredChoices list, so button index
        // n maps to offered[n]; -1 or any other out-of-range answer becomes Cancel.
        const int answer = ctx_.ui.ask(settlementQuestion(c, a, round2(item.offen), followUp));
        choice = answer >= 0 && answer < offered.size() ? offered[answer] : SettlementChoice::Cancel;
    }
    // A preset choice can be one the round does not offer, e.g. AdjustAmount on a follow-up round,
    // which cancels with kSettlementChoiceNotOffered.
    if (!offered.contains(choice)) {
        cancel(kSettlementChoiceNotOffered);
        return std::nullopt;
    }
    if (choice == SettlementChoice::Cancel) {
        cancel();
        return std::nullopt;
    }
    // Nothing is recorded: the caller gets the item's Offen as the amount to put on the payment
    // instead. Example: Offen 100.00 with 95.00 paid gives adjustedAmount 100.00.
    if (choice == SettlementChoice::AdjustAmount) {
        plan_.result = SettlementResult::AmountChanged;
        plan_.adjustedAmount = round2(item.offen);
        stopped_ = true;
        return std::nullopt;
    }
    if (c == SettlementCase::Overpayment)
        return overpayment(item, a, choice, chosen);
    shortPayment(item, a, choice, chosen);
    return std::nullopt;
}

std::optional<Settlement::FollowUp> Settlement::overpayment(const OpenItem& picked, Amount a,
                                                            SettlementChoice choice, const SettlementOptions& o)
{
    plan_.settledItem = picked.nummer;
    // Credit closes the picked item, but VAT is transferred on the whole payment a, not only on
    // its Offen.
    if (choice == SettlementChoice::Credit) {
        close(picked, Amount(), picked.offen);
        transferVat(picked, a, picked.bezeichnung);
        return std::nullopt;
    }
    // Further items: the picked one first, then the selection in order.
    QList<OpenItem> selected = {picked};
    QSet<qint64> selectedNumbers = {picked.nummer};
    for (qint64 n : o.furtherItems) {
        if (selectedNumbers.contains(n))
            continue;
        const std::optional<OpenItem> further = item(n);
        if (stopped_)
            return std::nullopt;
        // A further item that is unknown, or already closed by the plan or the database, cancels
        // the whole settlement.
        if (!further || !further->isOpen()) {
            cancel(kOpenItemMissing);
            return std::nullopt;
        }
        selected.append(*further);
        selectedNumbers.insert(n);
    }
    Amount r = a;
    Amount before = a; // the rest before the last subtraction
    int last = -1;     // the last item the loop reached
    // Example: a 150 against selected items with Offen 100 and 80. k=0 leaves r=50 and closes the
    // first; k=1 sets before=50 and r=-30, so the second stays open and last=1. The follow-up
    // round then settles it with 50 as a short payment.
    for (int k = 0; k < selected.size() && r > Amount(); ++k) {
        before = r;
        r -= selected[k].offen;
        last = k;
        if (round2(r) >= Amount()) {
            close(selected[k], Amount(), selected[k].offen);
            transferVat(selected[k], selected[k].offen, selected[k].bezeichnung);
        }
    }
    if (round2(r).isZero())
        return std::nullopt;
    // Example: a 250 against 100 and 80 closes both and leaves 70. The 70 goes to followUpItem, or
    // to the lowest-numbered other open item when none is set.
    if (r > Amount()) {
        // The rest goes to the item the cursor of the account's other items is on.
        const QList<OpenItem> others = otherOpenItems(picked.kontonummer, selectedNumbers);
        if (stopped_)
            return std::nullopt;
        for (const OpenItem& other : others)
            if (o.followUpItem == 0 || other.nummer == o.followUpItem)
                return FollowUp{other, r};
        // No other item: the rest stays on the account as credit.
        return std::nullopt;
    }
    // The rest did not cover selected[last]: the selection cursor stands on
    // the next selected item after the loop, or on that one when it is the
    // last; the follow-up settles it with what was left for selected[last].
    const int at = last + 1 < selected.size() ? last + 1 : last;
    return FollowUp{selected[at], before};
}

void Settlement::shortPayment(const OpenItem& item, Amount a, SettlementChoice choice, const SettlementOptions& o)
{
    // The item stays open with a Continue change for the paid part; only PartialPayment moves
    // Termin3, by extensionDays. VAT is transferred on the paid amount only.
    if (choice == SettlementChoice::ContinueOpen || choice == SettlementChoice::PartialPayment) {
        ItemChange change;
        change.kind = ItemChange::Kind::Continue;
        change.nummer = item.nummer;
        change.offenSeen = item.offen;
        change.paid = a;
        change.extensionDays = choice == SettlementChoice::PartialPayment ? o.extensionDays : 0;
        change.paymentDate = payment_.datum;
        plan_.itemChanges.append(change);
        OpenItem after = item;
        applyChange(after, change, QDateTime());
        changed_.insert(item.nummer, after);
        transferVat(item, a, item.bezeichnung);
        return;
    }
    // Discount or reduction.
    const bool discount = choice == SettlementChoice::Discount;
    // Example: Offen 100 paid with 97 gives d=3. That 3 is posted as discount or reduction, and
    // the item closes with discount 3 and paid 97.
    const Amount d = item.offen - a;
    const std::optional<PostingRecord> creating = creatingPosting(item);
    if (stopped_)
        return;
    qint64 account = o.account;
    if (account == 0) {
        QString error;
        const std::optional<qint64> preset = presetSettlementAccount(ctx_.yearDb, item, creating, choice, &error);
        if (!preset) {
            cancel(error);
            return;
        }
        account = *preset;
    }
    // A preset of 0 means the VAT key named no account, or there was no key at all; both cancel.
    if (account == 0) {
        cancel(kSettlementAccountMissing);
        return;
    }
    // Forces the payment into the group, because the generated posting must share it;
    // p.splittnummer below copies that number.
    takeGroup(true);
    plan_.settledItem = item.nummer;

    GeneratedPosting g;
    g.kind = GeneratedPosting::Kind::Discount;
    g.mode = GeneratedPosting::Mode::Gross;
    g.amount = d;
    PostingRecord& p = g.record;
    p.art = payment_.art;
    p.datum = payment_.datum;
    p.buchungsnummer = payment_.buchungsnummer;
    p.splittnummer = payment_.splittnummer;
    p.opAbgeschlossen = item.nummer;
    p.buchungstext = (discount ? QStringLiteral("Skontoverrechnung (") : QStringLiteral("Minderung ("))
                     + payment_.buchungstext + QLatin1Char(')');
    p.brutto = d;
    qint64 soll = payment_.soll;
    qint64 haben = payment_.haben;
    // With a creating posting, its sides are swapped and its VAT key is used. Without one, the
    // payment's sides are kept and the key is the Steuersatz of the chosen account.
    if (creating) {
        g.vatKey = creating->mwst;
        soll = creating->haben;
        haben = creating->soll;
    } else {
        const QVariant steuersatz =
            ctx_.yearDb.scalar(QStringLiteral("SELECT Steuersatz FROM KONTEN WHERE Kontonummer = ?"), {account});
        if (failed(ctx_.yearDb.failed()))
            return;
        if (!steuersatz.isNull() && steuersatz.isValid())
            g.vatKey = steuersatz.toInt();
    }
    // Each side that is not a personal account, or whose kind cannot be read, becomes the
    // settlement account. Example: creating Soll 10001 (personal) and Haben a revenue account swap
    // to Soll revenue and Haben 10001, and then the Soll becomes the settlement account.
    for (qint64* side : {&soll, &haben}) {
        const std::optional<int> kind = kindOf(*side);
        if (stopped_)
            return;
        if (!kind || !isPersonalKind(*kind))
            *side = account;
    }
    p.soll = soll;
    p.haben = haben;
    plan_.postings.append(g);
    // VAT is transferred on the whole Offen, because the item closes completely even though only a
    // was paid.
    transferVat(item, item.offen, p.buchungstext);
    close(item, d, a);
}

// Records the Offen seen, so applySettlement can detect a change made elsewhere. changed_ is
// updated, and the creating posting's BuchNr is added to touchedPostings once only.
void Settlement::close(const OpenItem& item, Amount discount, Amount paid)
{
    ItemChange change;
    change.kind = ItemChange::Kind::Close;
    change.nummer = item.nummer;
    change.offenSeen = item.offen;
    change.discount = discount;
    change.paid = paid;
    change.paymentDate = payment_.datum;
    plan_.itemChanges.append(change);
    OpenItem after = item;
    applyChange(after, change, QDateTime());
    changed_.insert(item.nummer, after);
    if (const std::optional<PostingRecord> creating = creatingPosting(item))
        if (!plan_.touchedPostings.contains(creating->buchNr))
            plan_.touchedPostings.append(creating->buchNr);
}

// Acts only under cash-basis taxation, for an item with a VAT rate whose key has a cash-basis
// account. takeGroup(false) groups the payment only when it has no group yet.
void Settlement::transferVat(const OpenItem& item, Amount x, const QString& text)
{
    if (ctx_.method != TaxationMethod::CashBasis || !item.mwstSatz)
        return;
    const std::optional<VatKey> key = readVatKey(ctx_.yearDb, *item.mwstSatz);
    if (failed(ctx_.yearDb.failed()) || !key || key->cashBasisAccount == 0)
        return;
    const QList<VatKey> keys = readVatKeys(ctx_.yearDb);
    if (failed(ctx_.yearDb.failed()))
        return;
    takeGroup(false);
    std::optional<GeneratedPosting> g =
        cashBasisTransfer(item, key, ctx_.method, ctx_.today, payment_, x, text,
                          keys.isEmpty() ? std::nullopt : std::optional<int>(keys.first().number));
    if (g)
        plan_.postings.append(*g);
}

void Settlement::takeGroup(bool always)
{
    if (always || payment_.splittnummer == 0) {
        payment_.splittnummer = ctx_.groupNumber;
        plan_.paymentGroup = ctx_.groupNumber;
    }
}

void Settlement::cancel(const QString& problem)
{
    plan_.result = SettlementResult::Cancel;
    plan_.problem = problem;
    stopped_ = true;
}

// Turns a failed read into a cancel carrying the database's error, and returns whether it failed.
bool Settlement::failed(bool readFailed)
{
    if (readFailed)
        cancel(ctx_.yearDb.lastError());
    return readFailed;
}

// Items the plan has already changed come from changed_. A missing item without a read error
// returns nullopt without cancelling, which leaves the decision to the caller.
std::optional<OpenItem> Settlement::item(qint64 nummer)
{
    if (const auto it = changed_.constFind(nummer); it != changed_.constEnd())
        return *it;
    QString error;
    std::optional<OpenItem> i = openitemtable::read(ctx_.yearDb, nummer, &error);
    if (!error.isEmpty())
        cancel(error);
    return i;
}

// The SQL filters by stored state; the override from changed_ and the isOpen check then drop items
// the plan has already closed. Results are ordered by Nummer, and a read failure cancels and
// returns an empty list.
QList<OpenItem> Settlement::otherOpenItems(qint64 account, const QSet<qint64>& selected)
{
    QList<OpenItem> items;
    if (!ctx_.yearDb.forEachRow(QStringLiteral("SELECT ") + openitemtable::kColumns
                                    + QStringLiteral(" FROM OP WHERE COALESCE(Abgeschlossen, 0) < 1 AND Kontonummer = ? "
                                                     "ORDER BY Nummer"),
                                {account}, [&](const QSqlQuery& q) {
                                    OpenItem i = openitemtable::fromRow(q);
                                    const auto it = changed_.constFind(i.nummer);
                                    if (it != changed_.constEnd())
                                        i = *it;
                                    if (!selected.contains(i.nummer) && i.isOpen())
                                        items.append(i);
                                })) {
        cancel(ctx_.yearDb.lastError());
        return {};
    }
    return items;
}

// Without a readPosting callback, or with a link number below 1, there is no creating posting.
std::optional<PostingRecord> Settlement::creatingPosting(const OpenItem& item)
{
    if (!ctx_.readPosting || item.creatingPosting() < 1)
        return std::nullopt;
    return ctx_.readPosting(item.creatingPosting());
}

// Takes Soll when it is a personal account; otherwise Haben, whose kind is not checked.
qint64 Settlement::personalAccountOfPayment()
{
    const std::optional<int> kind = kindOf(payment_.soll);
    return kind && isPersonalKind(*kind) ? payment_.soll : payment_.haben;
}

// An unknown account gives an invalid variant and so nullopt, the same result as a read failure.
std::optional<int> Settlement::kindOf(qint64 account)
{
    const QVariant v = ctx_.yearDb.scalar(QStringLiteral("SELECT Ebene0 FROM KONTEN WHERE Kontonummer = ?"), {account});
    if (failed(ctx_.yearDb.failed()) || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

} // namespace

// The key number comes from the creating posting when there is one, otherwise from the item's VAT
// rate. No number or no key gives 0, and a database failure gives nullopt with the error. Discount
// picks the key's discount account; any other choice picks its reduction account.
std::optional<qint64> presetSettlementAccount(Database& yearDb, const OpenItem& item,
                                              const std::optional<PostingRecord>& creating, SettlementChoice choice,
                                              QString* error)
{
    const std::optional<int> keyNumber = creating ? creating->mwst : item.mwstSatz;
    if (!keyNumber)
        return 0;
    const std::optional<VatKey> key = readVatKey(yearDb, *keyNumber);
    if (yearDb.failed()) {
        if (error)
            *error = yearDb.lastError();
        return std::nullopt;
    }
    if (!key)
        return 0;
    return choice == SettlementChoice::Discount ? key->discountAccount : key->reductionAccount;
}

QString choiceCaption(SettlementChoice choice)
{
    switch (choice) {
    case SettlementChoice::FurtherItems:
        return QStringLiteral("weitere &Offene-Posten Verbuchen");
    case SettlementChoice::Credit:
        return QStringLiteral("als &Guthaben verbuchen");
    case SettlementChoice::Discount:
        return QStringLiteral("als &Skonto verbuchen");
    case SettlementChoice::Reduction:
        return QStringLiteral("als &Minderung verbuchen");
    case SettlementChoice::AdjustAmount:
        return QStringLiteral("&Beträge angleichen");
    case SettlementChoice::ContinueOpen:
        return QStringLiteral("&Differenzbetrag als offenen Posten weiterführen");
    case SettlementChoice::PartialPayment:
        return QStringLiteral("als Teilzahlung verbuchen");
    case SettlementChoice::Cancel:
        return QStringLiteral("Abbruch");
    }
    return {};
}

QString choiceHint(SettlementChoice choice)
{
    switch (choice) {
    case SettlementChoice::Discount:
        return QStringLiteral("Sie gewähren Skonto, dies ist aber nur bis zu 3% vom OP-Betrag erlaubt");
    case SettlementChoice::Reduction:
        return QStringLiteral("Sie gewähren eine Minderung: z.B. die Ware hatte Mängel");
    case SettlementChoice::ContinueOpen:
        return QStringLiteral("der Restbetrag wird als Offener-Posten weiter geführt");
    case SettlementChoice::PartialPayment:
        return QStringLiteral("der Restbetrag wird als Offener-Posten weiter geführt, der Termin bis zur nächsten "
                              "Mahnung wird verschoben");
    default:
        return {};
    }
}

// The comparison is made at two decimals, so 100.004 against an Offen of 100.00 is Exact.
SettlementCase settlementCase(Amount a, Amount offen)
{
    const Amount ra = round2(a);
    const Amount o = round2(offen);
    if (ra == o)
        return SettlementCase::Exact;
    return ra > o ? SettlementCase::Overpayment : SettlementCase::ShortPayment;
}

// The order matters, because question answers are indexes into this list. Overpayment offers
// FurtherItems, Credit, [AdjustAmount], Cancel; a short payment offers Discount, Reduction,
// [AdjustAmount], ContinueOpen, PartialPayment, Cancel. Follow-up rounds never offer AdjustAmount.
QList<SettlementChoice> offeredChoices(SettlementCase c, bool followUp)
{
    QList<SettlementChoice> out;
    switch (c) {
    case SettlementCase::Exact:
        return out;
    case SettlementCase::Overpayment:
        out = {SettlementChoice::FurtherItems, SettlementChoice::Credit};
        break;
    case SettlementCase::ShortPayment:
        out = {SettlementChoice::Discount, SettlementChoice::Reduction};
        break;
    }
    if (!followUp)
        out.append(SettlementChoice::AdjustAmount);
    if (c == SettlementCase::ShortPayment)
        out << SettlementChoice::ContinueOpen << SettlementChoice::PartialPayment;
    out.append(SettlementChoice::Cancel);
    return out;
}

Question settlementQuestion(SettlementCase c, Amount a, Amount open, bool followUp)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = kSettlementCaption;
    QStringList lines;
    if (c == SettlementCase::Overpayment) {
        lines << kOverpaymentQuestion << QStringLiteral("offener Betrag: ") + money(open)
              << QStringLiteral("Buchungsbetrag: ") + money(a) << QStringLiteral("Guthaben: ") + money(a - open);
    } else {
        lines << QStringLiteral("offener Betrag: ") + money(open) << QStringLiteral("Buchungsbetrag: ") + money(a)
              << QStringLiteral("Differenz: ") + money(open - a);
    }
    q.text = lines.join(QLatin1Char('\n'));
    for (SettlementChoice choice : offeredChoices(c, followUp))
        q.buttons.append(choiceCaption(choice));
    // The first offered choice is the default, and the last, Cancel in every non-exact case, is
    // the cancel button. For Exact there are no buttons, and cancelButton is -1.
    q.defaultButton = 0;
    q.cancelButton = int(q.buttons.size()) - 1;
    return q;
}

// Close sets Offen to 0, adds the discount to SkontoBe and the payment to Bezahlt, and marks the
// item closed (100). Continue lowers Offen, never below zero: Offen 100 paid 40 leaves 60, and a
// payment reaching Offen also closes it. The plan passes an invalid time; applySettlement passes
// the real one.
void applyChange(OpenItem& item, const ItemChange& change, const QDateTime& now)
{
    if (change.kind == ItemChange::Kind::Close) {
        item.skontoBe += change.discount;
        item.offen = Amount();
        item.bezahlt += change.paid;
        item.kfmAbgeschlossen = 0;
        item.abgeschlossen = 100;
    } else {
        item.offen = std::max(round2(item.offen - change.paid), Amount());
        item.bezahlt = round2(item.bezahlt + change.paid);
        if (item.offen.isZero())
            item.abgeschlossen = 100;
        if (change.extensionDays != 0)
            item.termin3 = item.termin3.addDays(change.extensionDays);
    }
    item.abschlussdatum = change.paymentDate;
    item.iUpdate = now;
}

SettlementPlan decideSettlement(SettlementContext& ctx, const PostingRecord& payment, const OpenItem& picked,
                                const QList<SettlementOptions>& options)
{
    return Settlement(ctx, payment).run(picked, options);
}

void applyToPayment(const SettlementPlan& plan, PostingRecord& payment)
{
    if (plan.settledItem != 0)
        payment.opAbgeschlossen = plan.settledItem;
    if (plan.paymentGroup != 0)
        payment.splittnummer = plan.paymentGroup;
}

bool applySettlement(Database& yearDb, const SettlementPlan& plan, const QDateTime& now, QString* error)
{
    // A cancelled or adjusted plan writes nothing and still succeeds.
    if (plan.result != SettlementResult::Done)
        return true;
    for (const ItemChange& change : plan.itemChanges) {
        QString readError;
        std::optional<OpenItem> item = openitemtable::read(yearDb, change.nummer, &readError);
        if (!item) {
            if (error)
                *error = readError.isEmpty() ? kOpenItemMissing : readError;
            return false;
        }
        // Each change re-reads the stored item and requires it to be open with exactly the Offen
        // the plan saw. The first mismatch or failed update returns false, and earlier updates are
        // not undone here.
        if (!item->isOpen() || item->offen != change.offenSeen) {
            if (error)
                *error = kOpenItemChangedMeanwhile;
            return false;
        }
        applyChange(*item, change, now);
        if (!openitemtable::update(yearDb, *item, error))
            return false;
    }
    return true;
}

std::optional<GeneratedPosting> cashBasisTransfer(const OpenItem& item, const std::optional<VatKey>& itemKey,
                                                  TaxationMethod method, const QDate& today,
                                                  const PostingRecord& payment, Amount x, const QString& text,
                                                  std::optional<int> firstKey)
{
    if (method != TaxationMethod::CashBasis || !itemKey || itemKey->cashBasisAccount == 0)
        return std::nullopt;
    // The rate date is the item's date when valid and not before 1990-01-01, otherwise today.
    const QDate rateDate = item.opDatum.isValid() && item.opDatum >= QDate(1990, 1, 1) ? item.opDatum : today;
    // The tax in the payment, x - x / (1 + r), computed exactly and rounded once.
    const ExactValue paid = ExactValue::of(x);
    const ExactValue factor = ExactValue::ofDecimal(itemKey->rateOn(rateDate, method)) + ExactValue::ofInteger(1);
    // Example: x 119 with a rate of 0.19 gives 119 - 119/1.19 = 19.00.
    const Amount amount = round2((paid - paid / factor).toAmount());

    GeneratedPosting g;
    g.kind = GeneratedPosting::Kind::VatTransfer;
    g.mode = GeneratedPosting::Mode::PureTax;
    g.amount = amount;
    g.vatKey = firstKey;
    PostingRecord& p = g.record;
    p.art = payment.art;
    p.datum = payment.datum;
    p.buchungsnummer = payment.buchungsnummer;
    p.splittnummer = payment.splittnummer;
    p.opAbgeschlossen = item.nummer;
    p.ustAbgerechnet = true;
    // The tax moves from the cash-basis account (Soll) to the key's tax account for the rate date
    // (Haben). The posting is marked ustAbgerechnet and booked as pure tax.
    p.soll = itemKey->cashBasisAccount;
    p.haben = itemKey->taxAccountOn(rateDate, method);
    p.buchungstext = QStringLiteral("fällige UST ") + text;
    p.brutto = amount;
    return g;
}

} // namespace kx
