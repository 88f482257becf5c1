#pragma once
#include "common/amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kx {

// One row of BUCHUNG as the engine works on it. A number field of 0 is an
// empty field of the table (no account, no open item, no group); amounts are
// Amounts and become REAL only when the row is written.
//
// Invariants of a stored posting (kept by the check before every write):
// ustBetrag = round2(round2(brutto) - round2(netto)) unless the posting is
// pure tax; at most one of ustSollKonto and ustHabenKonto is set, except
// between two automatic-tax accounts; without VAT (taxation method 2) mwst is
// empty and ustBetrag 0. Its balance effect is in KONTEN exactly once.
struct PostingRecord {
    qint64 buchNr = 0; // 0: not stored yet
    QString buchungsnummer;
    QString buchungsnummerSort;
    QDate datum;
    qint64 soll = 0;
    qint64 haben = 0;
    Amount brutto;
    Amount netto;
    Amount ustBetrag;
    std::optional<int> mwst; // MwSt_Satz of the key; empty without VAT
    qint64 ustSollKonto = 0;
    qint64 ustHabenKonto = 0;
    QString buchungstext;
    QString kosten1;
    QString kosten2;
    qint64 splittnummer = 0;
    int art = 0; // 0 batch, 1 dialog
    qint64 stapelnummer = 0;
    qint64 dialognummer = 0;
    qint64 offen = 0;           // Nummer of the open item this posting created
    qint64 opAbgeschlossen = 0; // Nummer of the open item this posting settled
    bool ustAbgerechnet = false;
    QDate termin;
    qint64 geld = 0;               // entry currency when not the book currency
    std::optional<double> faktor;  // its conversion factor
    QDateTime iUpdate;

    bool isStored() const { return buchNr > 0; }
    // Field by field: a stored row read twice compares equal exactly when
    // nobody wrote it in between (BUCHUNG keeps no row version).
    bool operator==(const PostingRecord&) const = default;
};

} // namespace kx
