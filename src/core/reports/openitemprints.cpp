/*
 * Builds the print jobs for open items: dunning letters and the open-items list. For each open
 * item it looks up the account, the address and the creating posting, and turns their columns into
 * prefixed names. `openItemJob` opens the year database once and keeps it in a shared `Lookups`
 * block, so every copy of the per-record hook reuses the same read-only connection and company
 * names. The shared job then gets the company as variables and fields, plus an item count.
 * `dunningLetterJob` first checks the level and the dunned item, then adds that item's names as
 * job variables.
 */
#include "openitemprints.h"

#include "reportdata/printkinds.h"
#include "store/database.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace kx {

namespace {

void setError(QString* error, const QString& text)
{
    // A null error pointer is allowed; the text is then dropped.
    if (error)
        *error = text;
}

// One row of a statement that always gives exactly one (NULLs when nothing
// matches), so a missing address or posting still defines every name.
std::optional<QSqlRecord> oneRecord(Database& db, const QString& sql, const QVariantList& binds, QString* error)
{
    // Only the first row is kept, so a statement that yields several rows still gives one record.
    std::optional<QSqlRecord> out;
    const bool ok = db.forEachRow(sql, binds, [&](const QSqlQuery& q) {
        if (!out)
            out = q.record();
    });
    // A query that ran but returned no row gets the German not-found text; a failed query passes
    // on the database's own error.
    if (!ok || !out) {
        setError(error, ok ? QStringLiteral("Der Datensatz für den Ausdruck wurde nicht gefunden.") : db.lastError());
        return std::nullopt;
    }
    return out;
}

std::optional<QSqlRecord> addressOf(Database& year, qint64 account, QString* error)
{
    // The account's linked address (`KONTEN.Adresse`) is tried first.
    auto byLink = oneRecord(year,
                            QStringLiteral("SELECT a.* FROM (SELECT 1) x LEFT OUTER JOIN ADRESSEN a "
                                           "ON a.KNummer = (SELECT Adresse FROM KONTEN WHERE Kontonummer = ?)"),
                            {account}, error);
    // A null `KNummer` means the outer join found no linked address. Only then is the address
    // filed under the account number used, taking the lowest `KNummer`. A failed first query is
    // returned as it is, without a fallback.
    if (!byLink || !byLink->value(QStringLiteral("KNummer")).isNull())
        return byLink;
    return oneRecord(year,
                     QStringLiteral("SELECT a.* FROM (SELECT 1) x LEFT OUTER JOIN ADRESSEN a ON a.Kontonummer = ? "
                                    "ORDER BY a.KNummer LIMIT 1"),
                     {account}, error);
}

qint64 creatingPostingOf(const QSqlRecord& item)
{
    // Example: `Stapelnummer` 3 gives posting 3. `Stapelnummer` 0 with `Dialognummer` 17 gives 17.
    const qint64 stapel = item.value(QStringLiteral("Stapelnummer")).toLongLong();
    return stapel >= 1 ? stapel : item.value(QStringLiteral("Dialognummer")).toLongLong();
}

// What the records of a job look up, shared by the copies of its hook.
struct Lookups {
    // Kept open for the job's lifetime, because the hook runs a look-up per record while the print
    // is running.
    std::unique_ptr<Database> year;
    NameList company;
    bool withAccount = false;
};

std::optional<PrintJob> openItemJob(const ReportContext& context, int kind, const QString& project,
                                    const SqlFragment& items, QString* error)
{
    // Held by `shared_ptr` so the lambda stays copyable, and all its copies share one connection.
    auto lookups = std::make_shared<Lookups>();
    lookups->year = std::make_unique<Database>(context.yearDirectory, Database::Mode::ReadOnly);
    if (!lookups->year->isOpen()) {
        setError(error, lookups->year->lastError());
        return std::nullopt;
    }
    const auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    lookups->company = *company;
    // Only the open-items list kind adds the `KONTO_` names.
    lookups->withAccount = kind == kOpenItemListPrintKind;

    ListJobRequest request;
    request.kind = kind;
    request.projectFile = project;
    request.dataset = ReportDataset{context.yearDirectory, items.sql, items.binds};
    // When a look-up fails, the problem text is dropped and the record gets only the company
    // names, so the print continues.
    request.perRecord = [lookups](const QSqlRecord& row, NameList& names) {
        QString problem;
        if (const auto own = openItemRecordNames(*lookups->year, row, lookups->withAccount, &problem))
            names.append(*own);
        names.append(lookups->company);
    };
    auto job = buildListJob(context, request, error);
    if (!job)
        return std::nullopt;
    // The page header shows the company and the period of every list.
    job->variables.append(*company);
    job->fields.append(*company);
    // A separate connection counts the rows. It wraps the items statement as a subquery with the
    // same binds, so the count matches the printed records.
    Database counter(context.yearDirectory, Database::Mode::ReadOnly);
    const QVariant count =
        counter.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + items.sql + QLatin1Char(')'), items.binds);
    if (counter.failed()) {
        setError(error, counter.lastError());
        return std::nullopt;
    }
    // `ANZAHL` holds the count as decimal text, for example "42".
    job->variables.set(QStringLiteral("ANZAHL"), QString::number(count.toLongLong()));
    return job;
}

} // namespace

std::optional<NameList> openItemRecordNames(Database& year, const QSqlRecord& item, bool withAccount, QString* error)
{
    NameList names;
    // The item's own columns come first, prefixed `OP_`.
    appendRecordNames(names, item, QStringLiteral("OP_"), nullptr);
    const qint64 account = item.value(QStringLiteral("Kontonummer")).toLongLong();
    if (withAccount) {
        // If any look-up here fails, the whole function returns nothing, and the names gathered so
        // far are discarded.
        const auto konto = oneRecord(
            year, QStringLiteral("SELECT k.* FROM (SELECT 1) x LEFT OUTER JOIN KONTEN k ON k.Kontonummer = ?"),
            {account}, error);
        if (!konto)
            return std::nullopt;
        appendRecordNames(names, *konto, QStringLiteral("KONTO_"), nullptr);
    }
    const auto address = addressOf(year, account, error);
    if (!address)
        return std::nullopt;
    appendRecordNames(names, *address, QStringLiteral("KUNDEN_"), nullptr);
    // `LIMIT 1` keeps a single posting when several `BUCHUNG` rows share the number.
    const auto posting = oneRecord(
        year, QStringLiteral("SELECT b.* FROM (SELECT 1) x LEFT OUTER JOIN BUCHUNG b ON b.BuchNr = ? LIMIT 1"),
        {creatingPostingOf(item)}, error);
    if (!posting)
        return std::nullopt;
    appendRecordNames(names, *posting, QStringLiteral("BUCHUNG_"), nullptr);
    return names;
}

std::optional<PrintJob> dunningLetterJob(const ReportContext& context, qint64 nummer, int level, QString* error)
{
    // Only levels 1 to 4 are valid; for example, 0 or 5 is rejected before any database access.
    if (level < 1 || level > 4) {
        setError(error, kDunningLevelInvalid);
        return std::nullopt;
    }
    Database year(context.yearDirectory, Database::Mode::ReadOnly);
    const auto item = oneRecord(year, QStringLiteral("SELECT o.* FROM (SELECT 1) x LEFT OUTER JOIN OP o ON o.Nummer = ?"),
                                {nummer}, error);
    if (!item)
        return std::nullopt;
    // The outer join always yields one row, so a null `Nummer` is how a missing item shows up.
    if (item->value(QStringLiteral("Nummer")).isNull()) {
        setError(error, kNoOpenItemChosen);
        return std::nullopt;
    }
    const auto dunned = openItemRecordNames(year, *item, false, error);
    if (!dunned)
        return std::nullopt;
    // The letter lists what the customer still owes: every open item of the account.
    SqlFragment items = openItemsQuery(OpenItemView::OneAccount, item->value(QStringLiteral("Kontonummer")).toLongLong(),
                                       OpenItemSort::None);
    // The query is requested without a sort, so this `ORDER BY` is the only ordering: by item
    // date, then number.
    items.sql += QStringLiteral(" ORDER BY OPDatum, Nummer");
    // The level selects the letter's project file.
    auto job = openItemJob(context, kDunningPrintKind, dunningReportFile(level), items, error);
    if (!job)
        return std::nullopt;
    // The dunned item's names are appended after the company names that `openItemJob` already set.
    job->variables.append(*dunned);
    return job;
}

std::optional<PrintJob> openItemListJob(const ReportContext& context, const SqlFragment& shownItems, QString* error)
{
    return openItemJob(context, kOpenItemListPrintKind, kOpenItemListReportFile, shownItems, error);
}

} // namespace kx
