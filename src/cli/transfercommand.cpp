#include "context.h"

#include "posting/batchtransfer.h"
#include "posting/postingtable.h"

namespace kx::cli {

// transfer-batch N... | --all [--from DATUM] [--to DATUM]: batch postings
// into the dialog area, after the window's question.
int runTransferBatch(Context& c)
{
    const bool all = c.flag(QStringLiteral("all"));
    const QStringList numbers = c.line().words.mid(1);
    if (all == !numbers.isEmpty())
        return c.fail(Usage, QStringLiteral("transfer-batch erwartet BuchNr oder --all."));
    QList<qint64> chosen;
    for (const QString& n : numbers) {
        const auto v = parseInteger(n);
        if (!v || *v <= 0)
            return c.fail(Usage, QStringLiteral("Erwartet wird die BuchNr einer Buchung: ") + n);
        chosen.append(*v);
    }
    PostingListFilter range; // the batch list in date order
    range.order = PostingListOrder::Date;
    for (const auto& [name, date] : {std::pair{"from", &range.from}, std::pair{"to", &range.to}})
        if (const auto v = c.option(QLatin1String(name))) {
            *date = parseDate(*v);
            if (!date->isValid())
                return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *v);
        }
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    // The chosen postings as they are when the question is asked: the
    // transfer refuses when one of them changes before it.
    QList<PostingRecord> shown;
    QString error;
    for (qint64 n : chosen) {
        const auto p = postingtable::read(year, n, &error);
        if (!p)
            return error.isEmpty() ? c.fail(Refused, QStringLiteral("Die Buchung %1 gibt es nicht.").arg(n))
                                   : c.fail(DataError, error);
        shown.append(*p);
    }
    int moved = 0;
    if (all) {
        // The core asks and transfers what the list held when it asked.
        const ListedTransfer t = transferListedToDialog(year, range, c.ui());
        switch (t.status) {
        case ListedTransfer::Status::Declined:
            return c.fail(Refused, QStringLiteral("Es wurde nichts übernommen."));
        case ListedTransfer::Status::ChangedMeanwhile:
            return c.fail(Refused, t.error);
        case ListedTransfer::Status::Failed:
            return c.fail(DataError, t.error);
        case ListedTransfer::Status::Transferred:
            break;
        }
        moved = t.count;
    } else {
        if (c.ui().ask(transferOneQuestion()) != 0)
            return c.fail(Refused, QStringLiteral("Es wurde nichts übernommen."));
        bool changedMeanwhile = false;
        moved = transferToDialog(year, shown, &error, &changedMeanwhile);
        if (moved < 0)
            return c.fail(changedMeanwhile ? Refused : DataError, error);
    }
    c.out().record({{QStringLiteral("Uebernommen"), moved}});
    return Success;
}

} // namespace kx::cli
