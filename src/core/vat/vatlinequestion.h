#pragma once
#include "common/userquestions.h"

#include <optional>

namespace kx {

inline const QString kVatLineQuestionCaption = QStringLiteral("Kontokorrektur");

// "Kontokorrektur" for a tax account without a usable return line: the
// question's buttons are the lines "1".."99" and "&Abbruch"; its text ends
// with the account as "<number> <name>".
Question vatLineQuestion(qint64 kontonummer, const QString& kontobezeichnung);
// The account of such a question, for a window of its own layout; nothing
// for any other question.
struct VatLineAccount {
    qint64 number = 0;
    QString name;
};
std::optional<VatLineAccount> vatLineAccountOf(const Question& q);
// The chosen line 1..99, 0 when cancelled or closed.
int askVatLine(UserQuestions& ui, qint64 kontonummer, const QString& kontobezeichnung);

} // namespace kx
