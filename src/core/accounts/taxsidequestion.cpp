/*
 * Builds and answers the "wohin mit der Steuer" question. taxSideQuestion lays the three account
 * texts into fixed lines behind their prefixes, followed by the explanation lines. taxSideTextsOf
 * finds them again by caption and prefix, for a window with its own layout. askTaxSide maps the
 * pressed button to a TaxSide.
 */
#include "taxsidequestion.h"

namespace kx {

namespace {
// The builder and the parser share these prefixes; changing the text on one side only makes
// taxSideTextsOf answer nullopt.
const QString kGroup = QStringLiteral("bitte legen Sie fest, ob die MwSt im Soll oder im Haben gebucht wird");
const QString kDebit = QStringLiteral("Sollkonto: ");
const QString kCredit = QStringLiteral("Habenkonto: ");
const QString kTax = QStringLiteral("Steuerkonto: ");
} // namespace

const QStringList& taxSideExplanation()
{
    static const QStringList lines = {
        QStringLiteral("Sie haben eine automatische MwSt-Steuerverbuchung festgelegt!"),
        QStringLiteral("Aber keines der angegeben Konten hat eine Steuerverbuchung"),
        QStringLiteral("im Kontenrahmen festgelegt, deshalb kann ich nicht selbstständig"),
        QStringLiteral("entscheiden, ob die Steuer im Soll oder im Haben gebucht wird!"),
        QString(),
        QStringLiteral("Bitte wählen Sie: SOLL-Verbuchung oder HABEN-Verbuchung")};
    return lines;
}

Question taxSideQuestion(const TaxSideTexts& texts)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = kTaxSideCaption;
    // Lines 1 to 3 carry the texts; taxSideTextsOf reads them back.
    q.text = (QStringList{kGroup, kDebit + texts.debit, kCredit + texts.credit, kTax + texts.taxAccount, QString()}
              + taxSideExplanation())
                 .join(QLatin1Char('\n'));
    // Buttons 0 to 3 become Debit, Credit, NoVat and Undecided in askTaxSide; cancelButton 3 makes
    // the captionless button the answer to cancelling.
    q.buttons = {QStringLiteral("Soll-Verbuchung"), QStringLiteral("Haben-Verbuchung"), QStringLiteral("keine MwSt"),
                 QString()};
    q.defaultButton = 0;
    q.cancelButton = 3;
    return q;
}

std::optional<TaxSideTexts> taxSideTextsOf(const Question& q)
{
    if (q.caption != kTaxSideCaption)
        return std::nullopt;
    const QStringList lines = q.text.split(QLatin1Char('\n'));
    // Each prefix must open its line, and the text after it runs to the end of that line. Example:
    // "Sollkonto: 1200 Bank" gives debit "1200 Bank".
    if (lines.size() < 4 || !lines[1].startsWith(kDebit) || !lines[2].startsWith(kCredit) || !lines[3].startsWith(kTax))
        return std::nullopt;
    return TaxSideTexts{lines[1].mid(kDebit.size()), lines[2].mid(kCredit.size()), lines[3].mid(kTax.size())};
}

TaxSide askTaxSide(UserQuestions& ui, const TaxSideTexts& texts)
{
    switch (ui.ask(taxSideQuestion(texts))) {
    case 0:
        return TaxSide::Debit;
    case 1:
        return TaxSide::Credit;
    case 2:
        return TaxSide::NoVat;
    // Any answer other than 0, 1 or 2, the captionless button included, is Undecided.
    default:
        return TaxSide::Undecided;
    }
}

} // namespace kx
