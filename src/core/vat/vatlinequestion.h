#pragma once
#include "common/userquestions.h"

namespace kx {

inline const QString kVatLineQuestionCaption = QStringLiteral("Kontokorrektur");

// "Kontokorrektur" for a tax account without a usable return line: the
// question's buttons are the lines "1".."99" and "&Abbruch"; its text ends
// with the account as "<number> <name>".
Question vatLineQuestion(qint64 kontonummer, const QString& kontobezeichnung);
// The chosen line 1..99, 0 when cancelled or closed.
int askVatLine(UserQuestions& ui, qint64 kontonummer, const QString& kontobezeichnung);

} // namespace kx
