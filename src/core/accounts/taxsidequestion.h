#pragma once
#include "common/userquestions.h"

#include <optional>

namespace kx {

// "wohin mit der Steuer": the posting check cannot tell on which side the
// tax of a posting goes and asks. The texts are each an account number, a
// blank and a name (for the tax account: the key's name).
struct TaxSideTexts {
    QString debit;
    QString credit;
    QString taxAccount;
};

enum class TaxSide { Undecided = 0, Debit = 1, Credit = 2, NoVat = 3 };

inline const QString kTaxSideCaption = QStringLiteral("wohin mit der Steuer");

// The question with its texts and the four buttons "Soll-Verbuchung",
// "Haben-Verbuchung", "keine MwSt" and one without caption (undecided, also
// the answer when the window is closed).
Question taxSideQuestion(const TaxSideTexts& texts);
// The three texts back from such a question, for a window of its own layout.
std::optional<TaxSideTexts> taxSideTextsOf(const Question& q);
// The memo lines the question explains itself with.
const QStringList& taxSideExplanation();
TaxSide askTaxSide(UserQuestions& ui, const TaxSideTexts& texts);

} // namespace kx
