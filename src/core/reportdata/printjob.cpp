/*
 * Turns a print kind and the report context into a print job: its variables and, for lists, a
 * factory that opens a record stream for each run. kindVariables takes a kind's names from the
 * first row of its dataset, or computes them from the report values when the kind has no source.
 * openKindRecords returns a SqlRecords stream that names each row through a RecordNamer and then
 * the caller's hook. Whatever a namer needs per row is read before the first row, and a stream
 * that cannot start is a FailedRecords carrying the reason.
 */
#include "printjob.h"

#include "bwaresults.h"
#include "reportlocations.h"

#include "store/database.h"
#include "store/rowcursor.h"

#include <QDir>
#include <QHash>

namespace kx {

namespace {

const QString kMissingDirectory = QStringLiteral("Für diesen Ausdruck ist kein Datenverzeichnis geöffnet.");
const QString kNoDataset = QStringLiteral("Für diesen Ausdruck wurden keine Daten übergeben.");
const QString kUnknownKind = QStringLiteral("Unbekannte Druckart %1.");

// The error pointer may be null; the text is then dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString directoryOf(const ReportContext& context, SourceDirectory directory)
{
    switch (directory) {
    case SourceDirectory::Program:
        return context.programDirectory;
    case SourceDirectory::Company:
        return context.companyDirectory;
    case SourceDirectory::Year:
        return context.yearDirectory;
    case SourceDirectory::None:
        break;
    }
    // SourceDirectory::None gives an empty directory, which SqlRecords reports as no open data
    // directory.
    return {};
}

// The dataset a kind reads: the caller's, else the kind's own source.
std::optional<ReportDataset> datasetOf(const ReportContext& context, const PrintKind& kind,
                                       const std::optional<ReportDataset>& dataset)
{
    // A dataset from the caller wins even over the kind's own source.
    if (dataset)
        return dataset;
    if (!kind.hasSource())
        return std::nullopt;
    ReportDataset own{directoryOf(context, kind.directory), kind.statement, {}};
    // The company kind's statement gets the context's company as its single bound value.
    if (kind.kind == printkind::Company)
        own.binds = {context.company};
    return own;
}

// The four levels of every account of the year, read once per job.
using AccountLevels = QHash<qint64, QStringList>;

std::optional<AccountLevels> readAccountLevels(const QString& yearDirectory, QString* error)
{
    Database db(yearDirectory, Database::Mode::ReadOnly);
    if (!db.isOpen()) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    AccountLevels levels;
    const bool ok = db.forEachRow(
        QStringLiteral("SELECT Kontonummer, Ebene0, Ebene1, Ebene2, Ebene3 FROM KONTEN"), {}, [&](const QSqlQuery& q) {
            QStringList four;
            // Nulls become empty texts, so every account read maps to exactly four levels.
            for (int i = 1; i <= 4; ++i)
                four.append(q.value(i).isNull() ? QString() : q.value(i).toString());
            levels.insert(q.value(0).toLongLong(), four);
        });
    if (!ok) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return levels;
}

// Turns a row of a kind into its names.
struct RecordNamer {
    // Holds everything the naming reads, filled before the first row, so naming a row runs no
    // query; a copy goes into each stream.
    int kind = 0;
    QString prefix;
    QString costCentre;
    NameList accountValues;
    std::optional<CurrencyRecords> currencies;
    AccountLevels levels;

    void operator()(const QSqlRecord& row, NameList& names) const
    {
        // Without a prefix no column names are set, only the kind's extra names.
        if (!prefix.isEmpty())
            appendRecordNames(names, row, prefix, currencies ? &*currencies : nullptr);
        if (kind == printkind::Posting) {
            names.set(QStringLiteral("KOSTENSTELLE"), costCentre);
            // An account number missing from the levels gives four empty texts.
            const QStringList soll = levels.value(row.value(QStringLiteral("Soll")).toLongLong(), QStringList(4));
            const QStringList haben = levels.value(row.value(QStringLiteral("Haben")).toLongLong(), QStringList(4));
            for (int i = 0; i < 4; ++i) {
                names.set(QStringLiteral("KONTO.SOLL_EBENE%1").arg(i), soll.value(i));
                names.set(QStringLiteral("KONTO.HABEN_EBENE%1").arg(i), haben.value(i));
            }
        }
        // Account rows add the account values that come after the first eight names of
        // accountValueNames(); these are the same for every row.
        if (kind == printkind::Account)
            for (const QString& name : accountValueNames().mid(8))
                names.set(name, accountValues.value(name));
    }
};

std::optional<RecordNamer> namerFor(const ReportContext& context, const PrintKind& kind, QString* error)
{
    RecordNamer namer;
    namer.kind = kind.kind;
    namer.prefix = kind.prefix;
    namer.costCentre = context.costCentre;
    if (context.values)
        namer.accountValues = context.values->accountValues;
    // Currencies are read only for prefixed kinds with a known company directory, and account
    // levels only for postings; each failure stops with its error.
    if (!namer.prefix.isEmpty() && !context.companyDirectory.isEmpty()) {
        namer.currencies = readCurrencyRecords(context.companyDirectory, context.activeCurrency, error);
        if (!namer.currencies)
            return std::nullopt;
    }
    if (kind.kind == printkind::Posting) {
        const auto levels = readAccountLevels(context.yearDirectory, error);
        if (!levels)
            return std::nullopt;
        namer.levels = *levels;
    }
    return namer;
}

class SqlRecords : public ReportRecords {
public:
    SqlRecords(const ReportDataset& dataset, RecordNamer namer, RecordHook hook)
        : namer_(std::move(namer)), hook_(std::move(hook))
    {
        // A fault during construction is kept in error_. next() checks it first, so a missing
        // cursor is never used.
        if (dataset.directory.isEmpty()) {
            error_ = kMissingDirectory;
            return;
        }
        db_ = std::make_unique<Database>(dataset.directory, Database::Mode::ReadOnly);
        if (!db_->isOpen()) {
            error_ = db_->lastError();
            return;
        }
        cursor_ = std::make_unique<RowCursor>(*db_, dataset.statement, dataset.binds);
        if (cursor_->failed())
            error_ = cursor_->error();
    }
    ~SqlRecords() override
    {
        // A stream dropped before its last row still finishes its cursor.
        if (cursor_)
            cursor_->finish();
    }

    bool next() override
    {
        if (!error_.isEmpty())
            return false;
        // Both the end of the rows and a failed read stop the stream; only a failed read sets an
        // error.
        if (!cursor_->next()) {
            if (cursor_->failed())
                error_ = cursor_->error();
            return false;
        }
        names_ = name(cursor_->row().record());
        return true;
    }
    const NameList& names() const override { return names_; }
    QString error() const override { return error_; }

    // The names with empty values, for a dataset without rows.
    NameList emptyNames() const
    {
        // The cursor's row keeps the statement's columns with their values cleared, so a dataset
        // without rows still yields every name, with empty values. With no cursor, the row has no
        // columns.
        QSqlRecord row = cursor_ ? cursor_->row().record() : QSqlRecord();
        row.clearValues();
        return name(row);
    }

private:
    NameList name(const QSqlRecord& row) const
    {
        NameList out;
        // The hook runs after the namer and can change or add to its names.
        namer_(row, out);
        if (hook_)
            hook_(row, out);
        return out;
    }

    RecordNamer namer_;
    RecordHook hook_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RowCursor> cursor_;
    NameList names_;
    QString error_;
};

// A stream that failed before its first row.
class FailedRecords : public ReportRecords {
public:
    explicit FailedRecords(QString error) : error_(std::move(error)) {}
    bool next() override { return false; }
    const NameList& names() const override { return names_; }
    QString error() const override { return error_; }

private:
    NameList names_;
    QString error_;
};

// Counts by wrapping the statement as a subquery with the same binds, on a connection of its own:
// SELECT ... becomes SELECT COUNT(*) FROM (SELECT ...).
std::optional<qint64> countRows(const ReportDataset& dataset, QString* error)
{
    Database db(dataset.directory, Database::Mode::ReadOnly);
    const QVariant n = db.isOpen()
                           ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + dataset.statement + QLatin1Char(')'),
                                       dataset.binds)
                           : QVariant();
    // A failed open or query gives nothing, with the database's last error.
    if (!db.isOpen() || db.failed()) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return n.toLongLong();
}

QString blankThen(const QString& text)
{
    return QLatin1Char(' ') + text;
}

NameList computedVariables(const ReportValues& values, int kind)
{
    NameList out;
    const auto look = [&values](const QString& name) { return lookupReportValue(values, name); };
    if (kind == printkind::VatReturn) {
        out.set(QStringLiteral("UST_STEUERNUMMER"), values.vatTaxNumber);
        // Each name is looked up with every underscore turned into a point: UST_12N reads UST.12N
        // and STEUER_3B reads STEUER.3B. Each value gets a leading blank.
        for (int n = 0; n <= 100; ++n) {
            for (const char* name : {"UST_%1N", "UST_%1S", "STEUER_%1N", "STEUER_%1S", "STEUER_%1B"}) {
                const QString defined = QString::fromLatin1(name).arg(n);
                out.set(defined, blankThen(look(QString(defined).replace(QLatin1Char('_'), QLatin1Char('.')))));
            }
        }
        // The sums 0 to 20 are looked up under their own names, also with a leading blank.
        for (int n = 0; n <= 20; ++n)
            out.set(QStringLiteral("STEUER_SUMME%1").arg(n), blankThen(look(QStringLiteral("STEUER_SUMME%1").arg(n))));
        out.set(QStringLiteral("EURO"), look(QStringLiteral("EURO")));
    } else if (kind == printkind::Bwa) {
        // BWA.n comes from BWA.n_WERT for n from 0 to 200; the derived results follow.
        for (int n = 0; n <= 200; ++n)
            out.set(QStringLiteral("BWA.%1").arg(n), look(QStringLiteral("BWA.%1_WERT").arg(n)));
        out.append(bwaResultNames(values.bwa));
    } else if (kind == printkind::CashBasisResult) {
        QList<int> lines;
        for (int n = 100; n <= 200; ++n)
            lines.append(n);
        lines << 1200 << 1220 << 1230 << 1400;
        for (int n : lines)
            out.set(QStringLiteral("EAR.%1").arg(n), look(QStringLiteral("EAR.%1_WERT").arg(n)));
    }
    // Any other kind yields an empty list.
    return out;
}

const ReportValues& valuesOf(const ReportContext& context)
{
    // A context without values reads from one shared empty set.
    static const ReportValues none;
    return context.values ? *context.values : none;
}

} // namespace

std::optional<CurrencyRecords> readCurrencyRecords(const QString& companyDirectory, qint64 activeCurrency,
                                                   QString* error)
{
    // No company directory or no GELD table gives empty currency records, not an error.
    if (companyDirectory.isEmpty())
        return CurrencyRecords();
    Database db(companyDirectory, Database::Mode::ReadOnly);
    if (!db.isOpen()) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    if (!db.tableExists(QStringLiteral("GELD")))
        return CurrencyRecords();
    QList<QString> fields;
    QHash<qint64, QStringList> rows;
    const bool ok = db.forEachRow(QStringLiteral("SELECT * FROM GELD"), {}, [&](const QSqlQuery& q) {
        const QSqlRecord r = q.record();
        QStringList values;
        for (int i = 0; i < r.count(); ++i) {
            // Field names are collected during the first row only; after that the list already
            // holds every column.
            if (fields.size() < r.count())
                fields.append(r.fieldName(i));
            values.append(r.isNull(i) ? QString() : r.value(i).toString());
        }
        // Rows are keyed by their Zaehler column, with values as texts and nulls as empty texts.
        rows.insert(r.value(QStringLiteral("Zaehler")).toLongLong(), values);
    });
    if (!ok) {
        setError(error, db.lastError());
        return std::nullopt;
    }
    return CurrencyRecords(fields, rows, activeCurrency);
}

std::optional<NameList> companyNames(const ReportContext& context, QString* error)
{
    auto names = kindVariables(context, printkind::Company, std::nullopt, false, error);
    if (!names)
        return std::nullopt;
    const ReportValues& values = valuesOf(context);
    // Adds four report values to the company kind's names.
    for (const QString& name : {QStringLiteral("ZEITRAUM"), QStringLiteral("BERICHTIGT"), QStringLiteral("BELEGE"),
                                QStringLiteral("AUSWERTUNG")})
        names->set(name, lookupReportValue(values, name));
    return names;
}

std::optional<NameList> kindVariables(const ReportContext& context, int kindNumber,
                                      const std::optional<ReportDataset>& dataset, bool withCount, QString* error)
{
    const auto kind = printKind(kindNumber);
    if (!kind) {
        setError(error, kUnknownKind.arg(kindNumber));
        return std::nullopt;
    }
    // Kinds with neither a source nor own queries are computed from the report values, with no
    // database read.
    if (!kind->hasSource() && !kind->ownQueries)
        return computedVariables(valuesOf(context), kindNumber);
    // Kind 0 always shows the current company, whatever the job prints.
    const auto rows = datasetOf(context, *kind, kindNumber == printkind::Company ? std::nullopt : dataset);
    // An own-query kind called without a dataset lands here, since it has no source to fall back
    // on.
    if (!rows) {
        setError(error, kNoDataset);
        return std::nullopt;
    }
    const auto namer = namerFor(context, *kind, error);
    if (!namer)
        return std::nullopt;
    SqlRecords records(*rows, *namer, {});
    // Only the first row is named; with no rows, the columns still give empty names.
    NameList names = records.next() ? records.names() : records.emptyNames();
    if (!records.error().isEmpty()) {
        setError(error, records.error());
        return std::nullopt;
    }
    // ANZAHL is the row count of the whole dataset, taken by a second query.
    if (withCount) {
        const auto count = countRows(*rows, error);
        if (!count)
            return std::nullopt;
        names.set(QStringLiteral("ANZAHL"), QString::number(*count));
    }
    return names;
}

// Never returns null. An unknown kind, a missing dataset or a failed namer becomes a stream whose
// first next() is false and whose error() gives the reason.
std::unique_ptr<ReportRecords> openKindRecords(const ReportContext& context, int kindNumber,
                                              const std::optional<ReportDataset>& dataset, RecordHook hook)
{
    const auto kind = printKind(kindNumber);
    if (!kind)
        return std::make_unique<FailedRecords>(kUnknownKind.arg(kindNumber));
    const auto rows = datasetOf(context, *kind, dataset);
    if (!rows)
        return std::make_unique<FailedRecords>(kNoDataset);
    QString error;
    const auto namer = namerFor(context, *kind, &error);
    if (!namer)
        return std::make_unique<FailedRecords>(error);
    return std::make_unique<SqlRecords>(*rows, *namer, std::move(hook));
}

std::optional<PrintJob> buildListJob(const ReportContext& context, const ListJobRequest& request, QString* error)
{
    const auto kind = printKind(request.kind);
    if (!kind) {
        setError(error, kUnknownKind.arg(request.kind));
        return std::nullopt;
    }
    // Own-query kinds need the caller's dataset and take no first-row or company names here.
    if (kind->ownQueries && !request.dataset) {
        setError(error, kNoDataset);
        return std::nullopt;
    }
    PrintJob job;
    job.projectFile = request.projectFile;
    job.type = projectTypeOf(request.projectFile);
    job.kind = request.kind;
    if (!kind->ownQueries) {
        // ANZAHL is added only when the kind has a source of its own, counting the dataset
        // actually used.
        const auto own = kindVariables(context, request.kind, request.dataset, kind->hasSource(), error);
        if (!own)
            return std::nullopt;
        const auto company = companyNames(context, error);
        if (!company)
            return std::nullopt;
        job.variables.append(*own);
        job.variables.append(*company);
        // The BWA is printed from its fields alone; the company's record is
        // a field of every row.
        if (request.kind == printkind::Bwa)
            job.fields.append(*own);
        job.fields.append(*company);
    }
    const ReportValues& values = valuesOf(context);
    // The account and the totals are set for every list kind, with the totals as 0.00 in both
    // variables and fields.
    job.variables.set(QStringLiteral("Konto"), values.account);
    for (const QString& total : {QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Saldo")}) {
        job.variables.set(total, QStringLiteral("0.00"));
        job.fields.set(total, QStringLiteral("0.00"));
    }
    if (kind->hasSource() || kind->ownQueries) {
        // The context is copied into the factory, so each run can open a fresh stream after the
        // caller's context is gone.
        const ReportContext kept = context;
        job.openRecords = [kept, kindNumber = request.kind, dataset = request.dataset, hook = request.perRecord] {
            return openKindRecords(kept, kindNumber, dataset, hook);
        };
    }
    return job;
}

// A card job has variables only, company names first and then the kind's, and no records.
std::optional<PrintJob> buildCardJob(const ReportContext& context, int kindNumber, const QString& projectFile,
                                      const std::optional<ReportDataset>& dataset, QString* error)
{
    const auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    const auto own = kindVariables(context, kindNumber, dataset, false, error);
    if (!own)
        return std::nullopt;
    PrintJob job;
    job.projectFile = projectFile;
    job.type = projectTypeOf(projectFile);
    job.kind = kindNumber;
    job.variables.append(*company);
    job.variables.append(*own);
    return job;
}

QString templateFilePath(const QString& programDirectory, const QString& name)
{
    // Only the project path in the program directory, as reportProjectPath forms it.
    return reportProjectPath(programDirectory, name);
}

} // namespace kx
