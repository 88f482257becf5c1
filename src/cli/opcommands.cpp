/*
 * Runs the open-item subcommands list, create, settle, dun and remove. `runOp` first checks the
 * word count of each subcommand and, for all but list, parses the item number. It reads only the
 * options that subcommand takes, rejects any other, opens the current year, and then takes the
 * branch for that subcommand. List prints rows built by `itemFields` plus the sum, or a PDF.
 * Settle fills `EntryOptions` from the item and goes through `applyOptions` and `storeAndPrint`
 * like a posting.
 */
#include "context.h"
#include "entryoptions.h"
#include "reportoutput.h"

#include "posting/entrymask.h"
#include "posting/openitemforposting.h"
#include "posting/openitemlist.h"
#include "posting/postingamounts.h"
#include "reports/openitemprints.h"

namespace kx::cli {

namespace {

// The order here sets both the columns of the text list and the key order of each JSON object.
Fields itemFields(const OpenItem& i)
{
    return {{QStringLiteral("Nummer"), i.nummer},
            {QStringLiteral("Kontonummer"), i.kontonummer},
            {QStringLiteral("Gegenkonto"), i.gegenkonto},
            {QStringLiteral("Belegnummer"), i.belegnummer},
            {QStringLiteral("Bezeichnung"), i.bezeichnung},
            {QStringLiteral("OPDatum"), i.opDatum},
            {QStringLiteral("Betrag"), amountValue(i.betrag)},
            {QStringLiteral("Offen"), amountValue(i.offen)},
            {QStringLiteral("Bezahlt"), amountValue(i.bezahlt)},
            {QStringLiteral("SkontoBe"), amountValue(i.skontoBe)},
            {QStringLiteral("Skonto"), i.skonto},
            {QStringLiteral("Termin1"), i.termin1},
            {QStringLiteral("Termin3"), i.termin3},
            {QStringLiteral("Abgeschlossen"), i.abgeschlossen},
            {QStringLiteral("Status"), i.status},
            {QStringLiteral("Dialognummer"), i.dialognummer}};
}

int list(Context& c, Database& year, OpenItemView view, qint64 account, OpenItemSort sort)
{
    QString error;
    const auto items = openItems(year, view, account, sort, &error);
    // The sum is read only if the items were read; both share `error`, so the message of whichever
    // failed is printed.
    const auto sum = items ? openItemsSum(year, view, account, &error) : std::nullopt;
    if (!items || !sum)
        return c.fail(DataError, error);
    QList<Fields> rows;
    for (const OpenItem& i : *items)
        rows.append(itemFields(i));
    // The items with the window's sum line ("Summe:").
    if (c.out().json()) {
        QJsonArray listed;
        for (const Fields& row : std::as_const(rows)) {
            QJsonObject o;
            for (const auto& [name, value] : row)
                o.insert(name, jsonValue(value));
            listed.append(o);
        }
        printJson(QJsonObject{{QStringLiteral("OffenePosten"), listed}, {QStringLiteral("Summe"), jsonAmount(*sum)}});
        return Success;
    }
    QStringList columns;
    // Column names come from an empty item, so the header matches `itemFields` even when no item
    // is listed.
    for (const auto& [name, value] : itemFields(OpenItem{}))
        columns.append(name);
    c.out().list(rows, columns);
    c.out().record({{QStringLiteral("Summe"), amountValue(*sum)}});
    return Success;
}

std::optional<qint64> number(Context& c, const QString& word, int* rc)
{
    const auto n = parseInteger(word);
    // Only positive whole numbers pass; e.g. "0" or "-3" gives Usage.
    if (!n || *n <= 0) {
        *rc = c.fail(Usage, QStringLiteral("Erwartet wird eine Nummer: ") + word);
        return std::nullopt;
    }
    return qint64(*n);
}

} // namespace

// op list [--account N | --view all|debtors|creditors] [--sort SPALTE] [--pdf DATEI]
// op create BUCHNR [--op-amount BETRAG] | settle OP [post options] | dun OP STUFE [--pdf DATEI] | remove OP
int runOp(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    // The word counts include "op" itself: list takes 2 words, create, settle and remove take 3,
    // and dun takes 4 (e.g. "op dun 7 2").
    const bool ok = (sub == QLatin1String("list") && w.size() == 2) || (sub == QLatin1String("create") && w.size() == 3)
                    || (sub == QLatin1String("settle") && w.size() == 3) || (sub == QLatin1String("dun") && w.size() == 4)
                    || (sub == QLatin1String("remove") && w.size() == 3);
    if (!ok)
        return c.fail(Usage, QStringLiteral("op erwartet \"list\", \"create BUCHNR\", \"settle OP\", \"dun OP STUFE\" "
                                            "oder \"remove OP\"."));
    int rc = Success;
    std::optional<qint64> n;
    // Every subcommand but list takes its item or posting number from the third word.
    if (sub != QLatin1String("list") && !(n = number(c, w[2], &rc)))
        return rc;
    EntryOptions o;
    std::optional<QString> account, view, sort, amount, pdf;
    // Only list and dun read `--pdf`, so on the other subcommands it remains unread when the
    // unused-option check runs.
    if (sub == QLatin1String("list") || sub == QLatin1String("dun"))
        pdf = c.option(QStringLiteral("pdf"));
    if (sub == QLatin1String("list")) {
        account = c.option(QStringLiteral("account"));
        view = c.option(QStringLiteral("view"));
        sort = c.option(QStringLiteral("sort"));
    } else if (sub == QLatin1String("create")) {
        amount = c.option(QStringLiteral("op-amount"));
    } else if (sub == QLatin1String("settle")) {
        o.read(c);
    }
    if (const int bad = c.rejectUnusedOptions(); bad != Success)
        return bad;
    if (const int bad = c.openCurrentYear(); bad != Success)
        return bad;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    if (sub == QLatin1String("list")) {
        OpenItemView v = OpenItemView::All;
        qint64 k = 0;
        // `--account` wins over `--view` when both are given; unlike `number`, it lets zero and
        // negatives through.
        if (account) {
            const auto a = parseInteger(*account);
            if (!a)
                return c.fail(Usage, QStringLiteral("--account erwartet eine Kontonummer: ") + *account);
            v = OpenItemView::OneAccount;
            k = *a;
        } else if (view) {
            static const QStringList views = {QStringLiteral("all"), QStringLiteral("debtors"), QStringLiteral("creditors")};
            const int i = int(views.indexOf(*view));
            if (i < 0)
                return c.fail(Usage, QStringLiteral("--view erwartet all, debtors oder creditors: ") + *view);
            // The position in `views` picks the view: 0 All, 1 DebtorRange, 2 CreditorRange.
            v = i == 0 ? OpenItemView::All : i == 1 ? OpenItemView::DebtorRange : OpenItemView::CreditorRange;
        }
        // Without `--sort` the items come unsorted (`None`); an unknown column gives no sort and
        // Usage.
        const auto s = sort ? sortOfColumn(*sort) : std::optional(OpenItemSort::None);
        if (!s)
            return c.fail(Usage, QStringLiteral("--sort erwartet Kontonummer, Belegnummer, Bezeichnung, Betrag, Offen "
                                                "oder Termin3: ") + *sort);
        if (pdf) {
            // "&Liste drucken": the items this view shows.
            ReportValues values;
            // The print job builds its own query from view, account and sort rather than using the
            // `list` path.
            const auto job = openItemListJob(reportContextOf(c.state(), values), openItemsQuery(v, k, *s), &error);
            if (!job)
                return c.fail(DataError, error);
            return printJobToPdf(c, *job, *pdf);
        }
        return list(c, year, v, k, *s);
    }
    if (sub == QLatin1String("create")) {
        std::optional<Amount> itemAmount;
        if (amount && !(itemAmount = amountOption(c, *amount, "op-amount", &rc)))
            return rc;
        PostingHooks hooks;
        const qint64 item = createOpenItemForPosting(year, *n, itemAmount, hooks, c.clock().now(), &error);
        // This is consulted only when no item was made: errors about the posting or the amounts
        // are the user's and get Refused, all others DataError.
        const bool refused = error.startsWith(QLatin1String("Die Buchung")) || error == kNoPersonalAccount
                             || error == kTwoPersonalAccounts || error == kOpenItemAmountMessage
                             || error == kAmountLimitMessage;
        if (item < 0)
            return c.fail(refused ? Refused : DataError, error);
        c.out().record({{QStringLiteral("Nummer"), item}});
        return Success;
    }
    if (sub == QLatin1String("settle")) {
        const auto settings = postingSettings(c, &rc);
        if (!settings)
            return rc;
        // The mask as picking the item fills it; what the options give wins.
        const auto fill = openItemFill(year, *n, &error);
        if (!fill)
            return error.isEmpty() ? c.fail(Refused, kOpenItemMissing) : c.fail(DataError, error);
        // The item's account goes to the side it stands on; e.g. an item on the debit side of
        // account 10000 sets `--debit 10000` unless `--debit` was given, and then needs `--credit`
        // for the bank.
        std::optional<QString>& paymentSide = fill->accountOnDebitSide ? o.debit : o.credit;
        if (!paymentSide)
            paymentSide = QString::number(fill->account);
        // The other side (bank, cash) is the user's: the item cannot know it.
        if (!(fill->accountOnDebitSide ? o.credit : o.debit))
            return c.fail(Usage, QStringLiteral("op settle braucht das Konto der Zahlung (Bank, Kasse): %1 KONTO.")
                                     .arg(fill->accountOnDebitSide ? QStringLiteral("--credit") : QStringLiteral("--debit")));
        if (!o.text)
            o.text = fill->text;
        if (!o.amount)
            o.amount = fixedDecimalsText(fill->amount, 2);
        StoreRequest r;
        if (const int bad = applyOptions(c, year, o, r); bad != Success)
            return bad;
        // The picked item goes into the request only after the options are applied, so
        // `storeAndPrint` stores a posting tied to that item.
        r.pickedOpenItem = *n;
        return storeAndPrint(c, year, *settings, r);
    }
    if (sub == QLatin1String("dun")) {
        // Only the number format is checked here; a level outside the range comes back from
        // `dunOpenItemNow` as `kDunningLevelInvalid` and gives Refused.
        const auto level = parseInteger(w[3]);
        if (!level)
            return c.fail(Usage, kDunningLevelInvalid);
        if (!dunOpenItemNow(year, *n, *level, c.clock().now(), &error))
            return c.fail(error == kOpenItemMissing || error == kDunningLevelInvalid ? Refused : DataError, error);
        // The letter is printed only after the dunning has been stored, so a failed print still
        // leaves the item dunned.
        if (pdf) {
            // The letter of the level, as the window's dunning button prints it.
            ReportValues values;
            const auto job = dunningLetterJob(reportContextOf(c.state(), values), *n, *level, &error);
            if (!job)
                return c.fail(DataError, error);
            return printJobToPdf(c, *job, *pdf);
        }
        return Success;
    }
    // The earlier word check lets through only these five subcommands, so reaching here means
    // remove; a missing item gives Refused.
    if (!removeOpenItemAndLink(year, *n, &error))
        return c.fail(error == kOpenItemMissing ? Refused : DataError, error);
    return Success;
}

} // namespace kx::cli
