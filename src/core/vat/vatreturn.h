#pragma once
#include "accounts/vatkeys.h"
#include "common/amount.h"
#include "common/dates.h"
#include "reportdata/reportvalues.h"

#include <optional>

// The VAT pre-return ("Umsatzsteuervoranmeldung") of a period.
//
// Invariant of a VatReturnResult: for every return line n (0..100)
// tables.base[n] / tables.tax[n] hold the signed sums of the postings that
// reached line n, after the truncations to whole currency units and the
// merges of the form (35+36 into 35 and 36, 76 into 80, 95 into 98, 94 into
// 96, 52 into 53, 73 into 74, 84 into 85, the sign reversals of line 91's
// base and line 39's tax); tables.secondBase / secondTax hold the same sums
// as they stood right after the postings were read (lines 0..99, line 100
// stays 0). sums[1], [5], [10], [15], [20] are the output tax, total tax,
// tax after input tax, after line 69 and after the special prepayment; all
// other sums are 0. payable == tax[83] == sums[20].

namespace kx {

class Database;
class ErrorList;
class Progress;
class UserQuestions;

struct VatReturnRequest {
    // Postings dated within the range; none: every posting of the year.
    std::optional<DateRange> range;
    TaxationMethod method = TaxationMethod::Accrual;
};

struct VatReturnResult {
    VatReturnTables tables;
    Amount payable;       // line 83: positive is owed, negative a refund
    qint64 postings = 0;  // postings read
    bool aborted = false; // "Abbruch": the totals cover the postings read so far
};

// Computes the return in the year's database. Posting problems become lines
// of errors (cleared first, then headed "Umsatzsteuervoranmeldung:"); a tax
// account without a usable line is asked for through ui ("Kontokorrektur")
// and the answer stored into its UST-POS at once. Nothing (the database's
// text in *error) only when the year cannot be read.
std::optional<VatReturnResult> computeVatReturn(Database& year, const VatReturnRequest& request, ErrorList& errors,
                                                UserQuestions& ui, Progress& progress, QString* error);

// The second half of the computation, on the raw line sums: keeps a copy
// in secondBase/secondTax, truncates, merges and totals. Exposed for the
// figures of the form itself.
void finishVatReturnTables(VatReturnTables& tables);

} // namespace kx
