#pragma once
#include "openitem.h"
#include "postingamounts.h"
#include "postingaccount.h"
#include "postingrecord.h"
#include "postingsettings.h"

#include "common/tablelayout.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace kx {

class Clock;
class CompanyTaxation;
class Database;
class UserQuestions;
class VatKeyTable;

inline const QString kNoAmountMessage = QStringLiteral("Sie haben noch keinen Buchungsbetrag eingegeben!");
// (kAmountLimitMessage, common/amount.h: an amount above kLargestBookedAmount.)
// "Die Währung " + number + this: an entry currency GELD does not convert.
inline const QString kUnknownCurrencyTail =
    QStringLiteral(" ist nicht in der Währungstabelle eingetragen oder hat keinen Umrechnungsfaktor!");
inline const QString kOpenItemAmountMessage = QStringLiteral(
    "Der OP-Betrag passt nicht zur Buchung: er darf nicht 0 sein und muss dasselbe Vorzeichen haben wie der "
    "Buchungsbetrag!");
inline const QString kOutsideYearMessage =
    QStringLiteral("Das Buchungsdatum liegt außerhalb des Buchungsjahrs,\rdas Datum ist nicht möglich!");
inline const QString kIdenticalAccountsMessage =
    QStringLiteral("Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!");
inline const QString kOldSixteenPercentQuestion =
    QStringLiteral("Ist diese Buchung ein manueller OP-Ausgleich für 16% MwSt auf 2006 oder älter ?");
// "Das Sollkonto: " / "Das Habenkonto: " + number + this.
inline const QString kMissingAccountQuestionTail = QStringLiteral(" existiert nicht! Möchten Sie das Konto anlegen?");

// What the entry mask hands to the check besides the posting's own fields
// (Soll, Haben, Buchungstext, Buchungsnummer are set on the record).
struct CheckInputs {
    std::optional<Amount> openItemAmount; // nullopt: an open item takes the gross amount
    int entryCurrency = 0;      // 0: the book currency
    EntryMode mode = EntryMode::Gross;
    // MwSt_Satz of the chosen key. A number without a key counts as key 0,
    // the "keine Steuer" of the delivered charts. A window translates the
    // row of its key list into the number (vatKeyAtRow, accounts/vatkeys.h).
    int vatKey = 0;
    QString rangeName;          // document number range of the window
    QString dateText;           // empty: today
    // The amount as typed in a window or on the command line, read by the
    // check with the tolerant reader (readNumber). An amount the core made
    // (a template, a reversal, a change, a settlement's posting) is set as
    // `amount`; it counts while no text is typed over it.
    QString amountText;
    std::optional<Amount> amount;

    // The typed text, forgetting an amount set before: a blank field then
    // means no amount, not the amount the request was made with.
    void setTypedAmount(const QString& text)
    {
        amountText = text;
        amount.reset();
    }
    void setAmount(Amount a)
    {
        amount = a;
        amountText.clear();
    }
    bool amountBlank() const { return !amount && amountText.trimmed().isEmpty(); }
    // The entered amount: the typed text read (the only reader of it), or
    // else `amount`, or 0.
    Amount enteredAmount() const;
    // What an amount field shows for it: the typed text, or the amount with
    // two decimals and the German decimal comma (fieldAmountText).
    QString amountFieldText() const;
};

// Window actions the check can start; the desktop opens its windows, the
// command line answers without one.
class PostingHooks {
public:
    virtual ~PostingHooks() = default;
    // "Yes" to the question for a missing account: the account assistant.
    virtual void createAccount(qint64 number) { (void)number; }
    // The open-item window in create mode over the prepared item; nullopt
    // for "&Abbruch" (the posting is stored all the same).
    virtual std::optional<OpenItem> confirmOpenItem(const OpenItem& draft);
};

// Why an open item of that amount cannot be made for the posting (its gross
// amount and split group as checked): above kLargestBookedAmount, 0 at the
// booked places, or of the other sign than the posting's gross amount (a
// line of a split group carries the group's total and is not compared);
// empty when it may. The check, "op create" and the open-item window ask it.
QString openItemAmountProblem(Amount item, const PostingRecord& posting);

struct CheckOutcome {
    bool ok = false;
    qint64 personalAccount = 0;
    // The item the store creates with the posting (an invoice on a personal account).
    std::optional<OpenItem> openItem;
};

// The single gate of every posting: validates the record and completes its
// derived fields (date, amounts, VAT, tax accounts, text), asking what the
// rules ask. It writes nothing to the database: the document number counter
// and the open item are written by the store, in the same transaction as
// the posting (see PostingEngine).
class PostingCheck {
public:
    PostingCheck(Database& year, const PostingSettings& settings, UserQuestions& ui, PostingHooks& hooks,
                 const Clock& clock);

    ~PostingCheck();
    CheckOutcome run(PostingRecord& p, const CheckInputs& in);

    // During an import under the write lock nothing changes the accounts
    // and keys: they are read once for the run instead of for every posting.
    void keepReads(bool on);

private:
    std::optional<PostingAccount> account(qint64 number, QString* error);
    // The first typed text longer than its BUCHUNG field, or empty.
    QString fieldLengthProblem(const PostingRecord& p);

    Database& db_;
    const PostingSettings& settings_;
    UserQuestions& ui_;
    PostingHooks& hooks_;
    const Clock& clock_;
    std::unique_ptr<CompanyTaxation> taxation_;
    bool keep_ = false;
    QHash<qint64, std::optional<PostingAccount>> accounts_;
    std::unique_ptr<VatKeyTable> keys_;
    std::optional<TableDef> layout_; // BUCHUNG as stored, read at the first check
};

} // namespace kx
