#pragma once
#include "openitem.h"
#include "postingrecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kx {

class Database;

// The creation window "offenen Posten anlegen" (TOp_Anlegen) without its
// widgets: what it starts with, the payment terms, and what its store writes.
inline const QString kOpenItemCreationCaption = QStringLiteral("offenen Posten anlegen");
// Shown in edit mode over the disabled fields of a settled item.
inline const QString kOpenItemAlreadyClosed = QStringLiteral("Achtung: Der OP ist schon abgeschlossen !");
// (kOpenItemMissing, openitem.h: shown before the window closes on a missing item.)

// The mode the window is called with.
enum class OpenItemWindowMode { Create = 1, Edit = -2 };

// Payment terms of an address: discount percentages and the days to the two
// discount deadlines and to the net due date.
struct PaymentTerms {
    double skonto1 = 0;
    double skonto2 = 0;
    int tage1 = 0;
    int tage2 = 0;
    int tage3 = 0;
};

// The terms of the address filed under the posting's Soll, else under its
// Haben (index Konto of ADRESSEN); nullopt when neither has one. A read
// error also gives nullopt and fills error (empty otherwise).
std::optional<PaymentTerms> paymentTermsFor(Database& db, const PostingRecord& posting, QString* error);

// A new item for the posting, with the payment terms of its personal
// account when there are any. amount: the optional open-item amount; nullopt takes Brutto.
OpenItem newOpenItem(const PostingRecord& posting, std::optional<Amount> amount, qint64 personalAccount,
                     const std::optional<PaymentTerms>& terms, const QDateTime& now);

// What the window starts with.
struct OpenItemWindowStart {
    enum class State {
        Create,  // a new item, not stored yet
        Edit,    // the posting's stored item
        Missing, // edit mode without the item: show notice, close
    };
    State state = State::Create;
    OpenItem item;
    bool readOnly = false; // a settled item: fields disabled
    QString notice;        // kOpenItemAlreadyClosed / kOpenItemMissing, or empty
};

// A posting whose Offen names an existing item is edited, whatever
// the mode; edit mode on a missing item gives Missing. Create mode builds
// the new item with its payment terms (newOpenItem). nullopt (and error) when
// OP or ADRESSEN cannot be read.
std::optional<OpenItemWindowStart> startOpenItemWindow(Database& db, OpenItemWindowMode mode,
                                                       const PostingRecord& posting, std::optional<Amount> amount,
                                                       qint64 personalAccount, const QDateTime& now, QString* error);

// Every store of the window: Betrag := round2(Betrag), Bezahlt := 0,
// Offen := round2(Betrag).
void prepareForStore(OpenItem& item);

// "Speichern" in create mode: appends the item (prepareForStore applied, IUpdate
// now) and links the posting record: its Offen := the item's Nummer, its
// OPAbgeschlossen cleared. The posting itself is stored by the engine.
// Inside the caller's transaction.
bool storeNewOpenItem(Database& db, OpenItem& item, PostingRecord& posting, const QDateTime& now, QString* error);

// "Speichern" in edit mode: writes the item (prepareForStore applied, IUpdate now) in
// its own write transaction.
// A settled item has its fields disabled and is refused with
// kOpenItemAlreadyClosed; a deleted one with kOpenItemMissing.
bool storeEditedOpenItem(Database& db, OpenItem& item, const QDateTime& now, QString* error);

// After the creating posting is stored, in its transaction: Dialognummer := its BuchNr.
bool setCreatingPosting(Database& db, qint64 nummer, qint64 buchNr, QString* error);

} // namespace kx
