#pragma once
#include "openitem.h"
#include "postingrecord.h"

#include "accounts/vatkeys.h"
#include "common/userquestions.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kx {

class Database;

// Settling open items with a payment, in two halves: decideSettlement asks
// the user (or takes the window's choice) and computes what is to be
// written, reading only; applySettlement then writes the item changes inside
// the engine's one transaction of the store. The postings a settlement
// generates (discount or reduction, cash-basis VAT transfer) come back as
// drafts, which the engine checks and stores like any other posting.

inline const QString kSettlementCaption = QStringLiteral("Offenen-Posten Ausbuchen");
inline const QString kOverpaymentQuestion =
    QStringLiteral("Beträge stimmen nicht überein: was soll mit dem Restbetrag passieren?");
// The apply half finds an item changed since the decision (another
// workstation settled or edited it): nothing is written.
inline const QString kOpenItemChangedMeanwhile =
    QStringLiteral("Der OP wurde inzwischen an einem anderen Arbeitsplatz geändert!");
// The window's choice is not one the round offers.
inline const QString kSettlementChoiceNotOffered = QStringLiteral("Diese Auswahl ist hier nicht möglich!");
// A discount or reduction without an account (none chosen, none preset by the key).
inline const QString kSettlementAccountMissing =
    QStringLiteral("wählen Sie das Konto aus, für die Minderungsbuchung oder die Skontoverbuchung:");

// The choices of the settlement window, for its radio buttons and the CLI's
// --answer alike (choiceCaption is the button text).
enum class SettlementChoice {
    FurtherItems,   // "weitere &Offene-Posten Verbuchen"
    Credit,         // "als &Guthaben verbuchen"
    Discount,       // "als &Skonto verbuchen"
    Reduction,      // "als &Minderung verbuchen"
    AdjustAmount,   // "&Beträge angleichen"
    ContinueOpen,   // "&Differenzbetrag als offenen Posten weiterführen"
    PartialPayment, // "als Teilzahlung verbuchen"
    Cancel,         // "Abbruch"
};
QString choiceCaption(SettlementChoice choice);
// The hint the window shows at the choice; empty where it has none.
QString choiceHint(SettlementChoice choice);

// One round compares a = the payment (or the rest of it) with o = round2(Offen).
enum class SettlementCase { Exact, Overpayment, ShortPayment };
SettlementCase settlementCase(Amount a, Amount offen);

// The choices a round offers, in the window's order; a follow-up round hides
// "&Beträge angleichen". Exact: none.
QList<SettlementChoice> offeredChoices(SettlementCase c, bool followUp);
// The question of a round: its choices as buttons, "Abbruch" the cautious one.
// open is the "offener Betrag" the page shows.
Question settlementQuestion(SettlementCase c, Amount a, Amount open, bool followUp);

// Result of the settle call, made when a payment with a picked item is stored.
enum class SettlementResult { Cancel = -1, Done = 0, AmountChanged = 1 };

// What the window's controls hold besides the choice, for one round.
struct SettlementOptions {
    std::optional<SettlementChoice> choice; // empty: asked through UserQuestions
    QList<qint64> furtherItems; // "ausgewählte Offene-Posten", after the picked item, in order
    qint64 followUpItem = 0;    // the row of the account's other items the cursor is on; 0: the first
    qint64 account = 0;         // discount or reduction account; 0: the key's preset
    int extensionDays = 0;      // "Zahlungsziel um … Tage verlängern"
};

// A change of one item, computed when deciding, written when applying.
struct ItemChange {
    enum class Kind {
        Close,    // with discount s and paid p
        Continue, // the rest stays open (short payment continued, partial payment)
    };
    Kind kind = Kind::Close;
    qint64 nummer = 0;
    Amount offenSeen; // Offen when decided: apply refuses an item changed since
    Amount discount;  // s
    Amount paid;      // p, or the payment a of a continued item
    int extensionDays = 0; // Termin3 moves (partial payment)
    QDate paymentDate;     // Abschlussdatum
};

// Applies one change to an item (the rule, without the table).
void applyChange(OpenItem& item, const ItemChange& change, const QDateTime& now);

// A posting the settlement generates; the engine checks and stores it.
struct GeneratedPosting {
    enum class Kind { Discount, VatTransfer };
    enum class Mode { Gross = 0, Net = 1, PureTax = 2 }; // entry mode of the check
    Kind kind = Kind::Discount;
    // Soll, Haben, Buchungstext, Datum, Buchungsnummer, Art, Splittnummer,
    // OPAbgeschlossen, USTAbgerechnet; brutto holds the amount as well.
    PostingRecord record;
    Amount amount;
    Mode mode = Mode::Gross;
    std::optional<int> vatKey; // MwSt_Satz for the check
};

struct SettlementPlan {
    SettlementResult result = SettlementResult::Done;
    Amount adjustedAmount; // AmountChanged: the payment's new gross amount
    qint64 settledItem = 0;  // the payment's OPAbgeschlossen; 0: left as it is
    qint64 paymentGroup = 0; // the payment's new Splittnummer; 0: left as it is
    QList<ItemChange> itemChanges;
    QList<GeneratedPosting> postings; // in order of storing
    QList<qint64> touchedPostings;    // creating postings whose IUpdate := now
    QString problem; // a Cancel that was not the user's: why
};

// The account the discount or reduction posting is preset to: the Skonto or
// Minderung account of the VAT key of the creating posting (its MwSt), else
// of the item's MwSt_Satz; 0 when the key has none. nullopt on a read error
// (error says which). choice: Discount or Reduction.
std::optional<qint64> presetSettlementAccount(Database& yearDb, const OpenItem& item,
                                              const std::optional<PostingRecord>& creating, SettlementChoice choice,
                                              QString* error);

// One round as the settlement window shows it: the item, the amount a it
// compares with round2(Offen), and what the page needs besides.
struct SettlementRound {
    int index = 0; // 0: the picked item; a follow-up round hides "&Beträge angleichen"
    OpenItem item; // as the earlier rounds of this settlement leave it
    Amount amount; // a: the payment, or the rest of it
    SettlementCase settlementCase = SettlementCase::ShortPayment;
    bool followUp = false;
    QList<SettlementChoice> offered;
    // The payment's Soll, or its Haben when the Soll is not a personal account.
    qint64 personalAccount = 0;
    // Overpayment: the other open items of the item's account, in Nummer order.
    QList<OpenItem> otherItems;
};

// Chooses the options of a round that has none given; nullopt cancels.
using SettlementChooser = std::function<std::optional<SettlementOptions>(const SettlementRound&)>;

// What a settlement reads besides the payment and the item. Nothing in it is
// written; the caller holds no write transaction while the questions wait.
struct SettlementContext {
    Database& yearDb; // OP, KONTEN, MWST
    UserQuestions& ui;
    TaxationMethod method = TaxationMethod::Accrual;
    QDate today;
    // The next free group number (document numbers): taken when the
    // payment needs a new group (discount, or a VAT transfer on a payment
    // without one); the plan's paymentGroup then equals it.
    qint64 groupNumber = 0;
    // The stored posting of a BuchNr; nullopt when it does not exist. Empty:
    // no creating posting is known.
    std::function<std::optional<PostingRecord>(qint64 buchNr)> readPosting;
    // The settlement window: asked for every round whose options hold no
    // choice, before the question through ui.
    SettlementChooser chooseRound;
};

// The settle call: rounds from the picked item with the payment's gross
// amount until one needs no other; options[i] holds the window's inputs of
// round i (missing: asked). Cancel in any round cancels all: nothing of the
// earlier rounds is written either.
SettlementPlan decideSettlement(SettlementContext& ctx, const PostingRecord& payment, const OpenItem& picked,
                                const QList<SettlementOptions>& options = {});

// The payment's own fields of the plan: OPAbgeschlossen and Splittnummer.
void applyToPayment(const SettlementPlan& plan, PostingRecord& payment);

// Writes the plan's item changes in the caller's transaction. An item that
// is gone (kOpenItemMissing) or whose Offen or state changed since the
// decision (kOpenItemChangedMeanwhile) fails the whole apply; the caller
// rolls back.
bool applySettlement(Database& yearDb, const SettlementPlan& plan, const QDateTime& now, QString* error);

// The cash-basis VAT transfer for a paid gross amount x of the item, or
// nullopt when the company is not on cash basis or the item's key has no
// IST_Steuerkonto. The rate date is OPDatum, or today before 1 January 1990.
// firstKey: the first VAT key, with which the check runs in pure-tax mode.
std::optional<GeneratedPosting> cashBasisTransfer(const OpenItem& item, const std::optional<VatKey>& itemKey,
                                                  TaxationMethod method, const QDate& today,
                                                  const PostingRecord& payment, Amount x, const QString& text,
                                                  std::optional<int> firstKey);

} // namespace kx
