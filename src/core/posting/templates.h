#pragma once
#include "postingengine.h"

#include <QList>
#include <optional>

namespace kx {

class Database;

// Booking templates ("Macrobuchungen") in MACRO, which has the layout of
// BUCHUNG. A template's Buchungsnummer names the number range its postings
// draw from; lines with the same Splittnummer > 0 form one template of
// several lines. Templates never touch balances, open items or counters.

// One template line as the template window stores it.
struct TemplateLine {
    PostingRecord line;   // Soll, Haben, Buchungstext, Kosten1/2, Buchungsnummer (range), Splittnummer
    EntryMode mode = EntryMode::Gross; // only gross and net are offered
    int entryCurrency = 0;             // becomes Geld
    QString amountText;
    int vatKey = 0;                    // MwSt_Satz of the chosen key
};

enum class TemplateStore { Stored, Beep, Refused, Failed };

// Stores a new template line (or the line macroNr when it is > 0): blank
// accounts and text are refused with a beep; an amount (or the gross of a
// net amount) above kLargestBookedAmount is Refused with kAmountLimitMessage
// in *error; net amounts get their gross
// amount from the key's rate on `today`, unrounded (a key changed its rate
// on a date: a template written now takes today's); gross amounts keep
// Netto 0.
TemplateStore storeTemplateLine(Database& year, const TemplateLine& t, qint64 macroNr, const QDate& today,
                                QString* error, qint64* storedNr = nullptr);

// Deletes the template line macroNr; false on a database error (error set).
// Templates carry no balances or open items, so nothing else changes.
bool deleteTemplateLine(Database& year, qint64 macroNr, QString* error);

// What applying the template line macroNr gives the posting window: one
// request per line; several are stored together as one split posting
// (PostingEngine::storeGroup, each line with its confirmation question,
// all of them or none); a single one is completed in the entry mask. Every
// field of the template that BUCHUNG has is taken over; the range becomes
// the number range and the number is drawn anew; posting.mwst keeps the
// template's own key (unset when it names none, inputs.vatKey is then 0), so
// the window knows whether the key is the template's choice or still to be
// preselected from the accounts; a template of several lines
// gets a new group number, drawn under the write lock of the store. area is
// the Art of the posting window (0 batch, 1 dialog) the postings go into.
struct TemplateApplication {
    QList<StoreRequest> postings;
    qint64 group = 0; // the proposed new group of a multi-line template, else 0
};
std::optional<TemplateApplication> applyTemplate(Database& year, qint64 macroNr, EntryMode windowMode, int area,
                                                 QString* error);

} // namespace kx
