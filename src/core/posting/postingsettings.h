#pragma once
#include "currencyconversion.h"

#include "accounts/vatkeys.h"
#include "common/dates.h"

#include <QString>
#include <array>
#include <optional>

namespace kx {

struct CompanyState;

// The company and year settings the posting engine reads, taken once when a
// posting window or command starts (the check of every posting reads them
// from here instead of from three files).
struct PostingSettings {
    TaxationMethod method = TaxationMethod::Accrual;
    int bookCurrency = 0;  // Buchungswaehrung
    int euroCurrency = 0;  // WaehrungEuro
    int otherCurrency = 0; // the one of WaehrungEuro / WaehrungLand that is not the book currency
    qint64 receivables = 0; // SammelkontoForderungen
    qint64 payables = 0;    // SammelkontoVerbindlichkeiten
    bool hasYearRecord = false;
    DateRange fiscalYear;
    std::array<bool, 12> closedMonths{}; // AB_01 .. AB_12
    bool textFromAccountNames = false;   // "bei leerem Buchungstext Kontenbeschriftung nutzen"
    CurrencyTable currencies; // GELD of the company

    bool monthClosed(const QDate& d) const { return d.isValid() && closedMonths[size_t(d.month() - 1)]; }
    // The short name of a currency of the company ("EUR", "DM" when GELD
    // names none).
    QString currencyShortName(int zaehler) const;
};

// Reads them for the open year of state; nullopt with a German text in
// *error when a file cannot be read.
std::optional<PostingSettings> readPostingSettings(const CompanyState& state, QString* error);

} // namespace kx
