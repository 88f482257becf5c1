#pragma once
#include "elsterrecords.h"
#include "taxnumber.h"
#include "vatreturnrun.h"

#include <QDateTime>
#include <optional>

namespace kx {

struct CompanyState;

// A company set up for filing: a federal state with German tax numbers, a
// four-digit tax-office number and a tax number; its fields as the records
// carry them and the 13-digit tax number.
struct ElsterFiler {
    FederalState state;
    ElsterCompany company;
    QString taxNumber13;
};

// Reads the company record and checks it in that order; nothing, with the
// German message for the first missing piece, before anything is computed
// or written.
std::optional<ElsterFiler> readElsterFiler(const CompanyState& state, QString* error);

struct PreReturnChoices {
    bool test = false;
    bool corrected = false;
    bool documentsSeparately = false;
};

// The records' input of a computed pre-return: every line's base and tax
// under its print name ("41N", "36S").
ElsterPreReturn preReturnInput(const ElsterFiler& filer, const VatReturnRun& run, const PreReturnChoices& choices,
                               const QDateTime& now);

struct ExtensionChoices {
    bool test = false;
    bool corrected = false;
    bool offsetWanted = false;       // line 29
    bool directDebitRevoked = false; // line 26
};

// The records' input of the extension application: the special prepayment
// (line 38) is an 11th of the remaining prepayments of the last year, whole
// euros (specialPrepayment).
ElsterExtension extensionInput(const ElsterFiler& filer, int fiscalYear, qint64 remainingPrepayments,
                               const ExtensionChoices& choices, const QDateTime& now);

} // namespace kx
