#pragma once
#include "common/amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

class QSqlQuery;

namespace kx {

class Database;

// One row of OP: an invoice of a customer or supplier that is still to be
// paid, or was paid.
//
// Invariant of an item (checked by balanced()):
//
//     Offen + Bezahlt + SkontoBe = Betrag
//
// It holds after creation and every store of the creation window (Bezahlt 0,
// Offen Betrag, SkontoBe 0 on a new item), a partial payment or a continued
// short payment (Offen shrinks by what Bezahlt grows), closing by an exact
// payment, by further items that cover an item whole, or by a discount or
// reduction (SkontoBe + Bezahlt take over all of Offen), and reopening by
// the deletion of a payment or discount posting that closed the item, since
// Offen gets back exactly what SkontoBe or Bezahlt give up.
//
// The rules break it in these places, and the code follows them there:
// - "&Beträge angleichen" changes the payment instead of the item, so the
//   payment no longer says what the customer paid; the item then follows
//   the exact rule and keeps the relation;
// - an item with a negative Betrag (a credit note) meets the rules' "not
//   below 0" for Offen and Bezahlt, which are made for positive amounts;
// - items written by the imports and by older versions are taken as they are.
// Two places where the rules as first written broke it are mended: reopening
// gives Offen back only what Bezahlt or SkontoBe give up (an overpayment
// kept as credit no longer pushes Offen above Betrag), and an edit of an
// open item keeps its payments (Offen := Betrag - Bezahlt - SkontoBe).
struct OpenItem {
    qint64 nummer = 0; // 0: not stored yet
    qint64 kontonummer = 0;
    qint64 gegenkonto = 0;
    QString belegnummer;
    QString bezeichnung;
    QDate opDatum;
    Amount betrag;
    Amount offen;
    Amount bezahlt;
    Amount verrechnet;
    double skonto = 0;  // percent, first deadline
    double skonto2 = 0; // percent, second deadline
    Amount skontoBe;
    QDate termin1, termin2, termin3;
    std::optional<int> mwstSatz;
    qint64 dialognummer = 0;
    qint64 stapelnummer = 0;
    int abgeschlossen = 0; // 0 or empty: open; 100: settled
    QDate abschlussdatum;
    int status = 0; // dunning level 0..4
    std::array<QDate, 4> mahnung{};
    QString bemerkung;
    QString auftrag;
    QString fakturaAuftrag;
    qint64 kfmTrans = 0;
    int kfmAbgeschlossen = 0;
    QDateTime iUpdate;

    bool isOpen() const { return abgeschlossen < 1; }
    bool isSettled() const { return abgeschlossen > 0; }
    // BuchNr of the posting that created the item: Stapelnummer of older
    // data when it is set, else Dialognummer; 0 when neither is.
    qint64 creatingPosting() const { return stapelnummer >= 1 ? stapelnummer : dialognummer; }
    bool balanced() const { return offen + bezahlt + skontoBe == betrag; }
};

// Shown by the creation window and the CLI when an item is missing; also the
// refusal of a write to an item that was deleted meanwhile.
inline const QString kOpenItemMissing = QStringLiteral("Achtung: Der OP wurde nicht gefunden!");

// The only writer of OP rows. Every function works inside the caller's write
// transaction and fills error (German) on failure.
namespace openitemtable {

// The columns read by fromRow, in that order.
extern const QString kColumns;
OpenItem fromRow(const QSqlQuery& q, int first = 0);

// The stored item; nullopt when there is none or on a read error (error
// says which, empty when the row is simply missing).
std::optional<OpenItem> read(Database& db, qint64 nummer, QString* error = nullptr);
// Appends item and sets item.nummer to the number the table gave it.
bool insert(Database& db, OpenItem& item, QString* error);
// Writes every field of the stored row item.nummer; a missing row is an error.
bool update(Database& db, const OpenItem& item, QString* error);
// A missing row is an error.
bool remove(Database& db, qint64 nummer, QString* error);

} // namespace openitemtable
} // namespace kx
