/*
 * Computes the profit-and-loss result and its text from statement data, for accrual or cash-basis
 * modes. `buildProfitAndLoss` sets side rules: a per-block sum signed by the first account's
 * nature, plus cash-basis widening by VAT accounts. It passes these to `buildSide` for side 0. In
 * statement mode it then balances the result against the balance-sheet accounts. The template and
 * title helpers swap the wording for cash-basis modes.
 */
#include "profitandloss.h"

#include <QRegularExpression>

namespace kx {

namespace {

// Receipts (level 2, key 1) and taxes (level 1, key 3) on a cash basis also
// take the VAT accounts that feed a VAT-return line: output VAT (level 2,
// key 26) and input VAT (level 3, key 20).
bool widenedOnCashBasis(const BlockKey& key, const StatementAccount& a)
{
    // An account that feeds no VAT-return line (`vatLine` 0 or below) never widens a block.
    if (a.vatLine <= 0)
        return false;
    if (key == BlockKey{1, 3})
        return a.ebene3 == 20;
    if (key == BlockKey{2, 1})
        return a.ebene2 == 26;
    return false;
}

} // namespace

QStringList profitAndLossTemplate(QStringList lines, ProfitAndLossMode mode)
{
    // Statement mode returns the template lines unchanged.
    if (!isCashBasis(mode))
        return lines;
    // Static, so the pattern is compiled once and reused on every call.
    static const QRegularExpression heading(QStringLiteral("Gewinn- und Verlust"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QString& line : lines)
        line.replace(heading, QStringLiteral("Einnahme - Ausgabe"));
    return lines;
}

QString profitAndLossTitle(ProfitAndLossMode mode)
{
    return isCashBasis(mode) ? QStringLiteral("Einnahme - Ausgabe - Rechnung")
                             : QStringLiteral("Gewinn- und Verlust - Rechnung");
}

ProfitAndLoss buildProfitAndLoss(const StatementData& data, const StatementOptions& options, ProfitAndLossMode mode,
                                 const QStringList& templateLines)
{
    SideRules rules;
    // Widening applies only on a cash basis; statement mode keeps the plain blocks.
    if (isCashBasis(mode))
        rules.widened = widenedOnCashBasis;
    rules.evaluate = [](const BlockKey&, const QList<const StatementAccount*>& accounts) {
        BlockOutcome out;
        // An empty block keeps an untouched outcome.
        if (accounts.isEmpty())
            return out;
        // The block's first account decides: revenue adds, expense subtracts.
        const bool revenue = accounts.first()->creditNatured;
        // Example: a credit-natured first account with amounts 100 and 30 gives +130. An
        // expense-natured first account with the same amounts gives -130.
        for (const StatementAccount* a : accounts)
            out.amount += revenue ? a->amount : -a->amount;
        return out;
    };
    SideResult side = buildSide(data, 0, options, rules);
    ProfitAndLoss out;
    out.result = side.total;
    if (mode == ProfitAndLossMode::Statement) {
        // The balance-sheet accounts are those with `ebene0` 1 to 3.
        const Amount balanceSheet =
            data.signedSum([](const StatementAccount& a) { return a.ebene0 > 0 && a.ebene0 < 4; });
        // Example: balance sheet 1000.00 and result -999.95 give a difference of -0.05. That adds
        // a line, and the result becomes -1000.00, so both sums cancel.
        const Amount difference = (-(balanceSheet.round(2) + out.result.round(2))).round(2);
        if (!difference.isZero()) {
            const QString text = QStringLiteral("Gewinne / Verlust aus Währungsumrechnung ");
            side.lines << QString() << statementline::position(text, difference);
            side.rows << StatementRow{StatementRow::Kind::Position, text.trimmed(), 0, difference};
            out.result += difference;
        }
    }
    // The order is template, result line, an empty line, then the side's lines. `rows` leaves out
    // the template and the result.
    out.lines << profitAndLossTemplate(templateLines, mode)
              << QStringLiteral("Jahresüberschuß : ") + statementline::amountText(out.result) << QString()
              << side.lines;
    out.rows = side.rows;
    return out;
}

} // namespace kx
