/*
 * Supplies the questions asked before a posting is deleted, the refusal of certain tax postings,
 * and the reversal applied to an item when the posting that settled it goes. reopen changes an
 * item in memory, and reopenOpenItem applies it to the stored row.
 */
#include "openitemdelete.h"

#include "common/numbers.h"

#include <algorithm>

namespace kx {

namespace {

Question removeQuestion(const QStringList& lines, const QStringList& buttons)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = QStringLiteral("Frage");
    q.text = lines.join(QLatin1Char('\n'));
    q.buttons = buttons;
    q.defaultButton = 0;
    // The last button cancels: with Entfernen and Abbruch that is 1, with the three reopen buttons
    // it is 2.
    q.cancelButton = int(buttons.size()) - 1;
    return q;
}

} // namespace

Question deletePostingQuestion()
{
    return removeQuestion({QStringLiteral("ACHTUNG:"), QString(), QStringLiteral("Möchten Sie wirklich diese Buchung löschen ?")},
                          {QStringLiteral("&Entfernen"), QStringLiteral("&Abbruch")});
}

Question deleteOpenItemQuestion()
{
    return removeQuestion({QStringLiteral("ACHTUNG:"), QStringLiteral("Möchten Sie wirklich den OP (offenen Posten)"),
                           QStringLiteral("dieser Buchung entfernen")},
                          {QStringLiteral("&Entfernen"), QStringLiteral("&Abbruch")});
}

Question reopenQuestion()
{
    return removeQuestion({QStringLiteral("ACHTUNG:"), QStringLiteral("Duch diese Buchung ist ein OP-Ausgeglichen worden!"),
                           QString(), QStringLiteral("Soll der OP wieder eröffnet werden?")},
                          {QStringLiteral("&Eröffnen"), QStringLiteral("&Weiter"), QStringLiteral("&Abbruch")});
}

ReopenAnswer reopenAnswerOf(int button)
{
    switch (button) {
    case 0:
        return ReopenAnswer::Reopen;
    case 1:
        return ReopenAnswer::Continue;
    // Any index other than 0 or 1 counts as Cancel.
    default:
        return ReopenAnswer::Cancel;
    }
}

bool refusesAutomaticTaxDelete(bool ustAbgerechnet, int itemAbgeschlossen, int groupLines)
{
    // With USTAbgerechnet, a one-line posting whose item is open (Abgeschlossen 0) is not refused;
    // the same posting with its item at 100 is refused.
    return ustAbgerechnet && (itemAbgeschlossen == 100 || groupLines > 1);
}

void reopen(OpenItem& item, Amount brutto, const QDateTime& now)
{
    // Offen gets back what SkontoBe or Bezahlt give up: a payment above
    // Bezahlt (an overpayment kept as credit) reopens the item with what it
    // had received, never with more than its Betrag.
    const Amount discount = item.skontoBe.round(bookedDecimals);
    // A deleted posting whose amount equals the discount counts as the discount posting: SkontoBe
    // 3.00 against Brutto 3.00 moves the 3.00 back to Offen.
    if (discount > Amount() && discount == brutto.round(bookedDecimals)) {
        item.offen += item.skontoBe;
        item.skontoBe = Amount();
    } else {
        const Amount before = item.bezahlt;
        // With Bezahlt 100 and a deleted payment of 120, Bezahlt clamps to 0 and Offen grows by
        // 100, not by 120.
        item.bezahlt = std::max(item.bezahlt - brutto, Amount());
        item.offen += before - item.bezahlt;
    }
    item.abgeschlossen = 0;
    item.iUpdate = now;
}

bool reopenOpenItem(Database& db, qint64 nummer, Amount brutto, const QDateTime& now, QString* error)
{
    QString readError;
    std::optional<OpenItem> item = openitemtable::read(db, nummer, &readError);
    if (!item) {
        if (error)
            *error = readError.isEmpty() ? kOpenItemMissing : readError;
        return false;
    }
    reopen(*item, brutto, now);
    // Nothing is written when the read fails.
    return openitemtable::update(db, *item, error);
}

} // namespace kx
