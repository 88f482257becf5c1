#pragma once
#include "openitem.h"
#include "postingamounts.h"
#include "postingaccount.h"
#include "postingrecord.h"
#include "postingsettings.h"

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
    QString openItemAmountText; // empty: an open item takes the gross amount
    int entryCurrency = 0;      // 0: the book currency
    EntryMode mode = EntryMode::Gross;
    int vatIndex = 0;           // list position (CB_Index) of the chosen key
    QString rangeName;          // document number range of the window
    QString dateText;           // empty: today
    QString amountText;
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

struct CheckOutcome {
    bool ok = false;
    qint64 personalAccount = 0;
    // The item the store creates with the posting (check step 12).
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

    Database& db_;
    const PostingSettings& settings_;
    UserQuestions& ui_;
    PostingHooks& hooks_;
    const Clock& clock_;
    std::unique_ptr<CompanyTaxation> taxation_;
    bool keep_ = false;
    QHash<qint64, std::optional<PostingAccount>> accounts_;
    std::unique_ptr<VatKeyTable> keys_;
};

} // namespace kx
