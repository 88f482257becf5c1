/*
 * Creates, edits, loads, lists and deletes companies, each being a MANDANT row in the program
 * database plus a company directory with its MANDANT.CFG and year directories. Both saves first
 * run refuseCompanyInput, the start-date check and collectiveAccountProblem, then turn the wizard
 * input into column values with recordValues. A new company is built in a DirectoryBuild work
 * directory, placed as the first free MAN<n>, and only after that is its MANDANT row inserted.
 * removeUnfinishedCreations passes the directory names the list carries to removeUnfinishedBuilds
 * so that leftovers can be told apart from listed companies and years. loadCompanyInput turns a
 * stored company back into wizard input.
 */
#include "companies.h"
#include "collectiveaccounts.h"
#include "store/storedlayout.h"

#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "store/fileops.h"
#include "store/paths.h"
#include "common/passwordhash.h"
#include "store/recordlocks.h"
#include "common/tablelayout.h"
#include "startconfig.h"
#include "store/directorybuild.h"
#include "store/structurecheck.h"
#include "store/tableops.h"
#include "store/templateinstall.h"
#include "store/unitofwork.h"
#include "store/versionmarker.h"
#include "companystate.h"
#include "creationchecks.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlField>
#include <QVariant>

namespace kx {

namespace {

const QString kMandant = QStringLiteral("MANDANT");
const QString kBadStart = QStringLiteral("Das Startdatum der Buchhaltung (Geschäftsjahr)\nwurde nicht richtig ausgewählt!");
const QString kNoDirectory = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:");

// Shows the message and returns a result with ok and refused both false, so the caller reports a
// failure rather than a rule refusal; problem carries the shown text.
CompanyResult refuse(UserQuestions& ui, const QString& message)
{
    ui.error(message);
    CompanyResult r;
    r.problem = message;
    return r;
}

// Marks a refusal by rule (start date, collective accounts, input rules), which both saves raise
// before anything is written.
CompanyResult refuseByRule(UserQuestions& ui, const QString& message)
{
    CompanyResult r = refuse(ui, message);
    r.refused = true;
    return r;
}

CompanyResult refuseStartDate(UserQuestions& ui)
{
    return refuseByRule(ui, kBadStart);
}

// The wizard's values for the record, each cut to its field's size.
QVariantMap recordValues(const TableDef& def, const CompanyInput& input, const QDate& start, QString* unknown)
{
    QVariantMap out;
    // Every wizard field must exist in the definition: the first unknown name goes to *unknown
    // (which must not be null) and an empty map is returned, so the caller refuses instead of
    // writing a partial record.
    for (auto it = input.fields.begin(); it != input.fields.end(); ++it) {
        const FieldDef* f = def.field(it.key());
        if (!f) {
            *unknown = it.key();
            return {};
        }
        QVariant v = it.value();
        // Only text fields with a positive size are cut: with size 30, a 35-character Firma1 keeps
        // its first 30 characters. Other types pass unchanged.
        if (f->type == FieldType::Text && f->size > 0 && v.toString().size() > f->size)
            v = v.toString().left(f->size);
        out.insert(f->name, v);
    }
    // These fixed columns are inserted after the loop, so they replace any entry of the same name
    // that came from input.fields.
    out.insert(QStringLiteral("UST_Art"), input.ustArt);
    out.insert(QStringLiteral("AB_Art"), input.abArt);
    out.insert(QStringLiteral("Kontenrahmen"), input.chart);
    out.insert(QStringLiteral("PASSUSER"), passwordForStorage(input.userPassword));
    out.insert(QStringLiteral("PASSPRUEFER"), passwordForStorage(input.auditorPassword));
    // Stored as ISO text (yyyy-MM-dd), the format loadCompanyInput parses back.
    out.insert(QStringLiteral("Jahr_Start"), start.toString(Qt::ISODate));
    return out;
}

bool updateRecord(Database& db, int mandant, const QVariantMap& values)
{
    // One "column = ?" per entry, with values bound in map order; mandant is appended last to fill
    // the WHERE placeholder, so the bind order matches the placeholder order.
    QStringList sets;
    QVariantList binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets.append(quoteName(it.key()) + QStringLiteral(" = ?"));
        binds.append(it.value());
    }
    binds.append(mandant);
    return db.exec(QStringLiteral("UPDATE MANDANT SET ") + sets.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE Mandant = ?"),
                   binds);
}

// A new record with the largest Mandant + 1, numbered in the insert itself so
// that two workstations saving at once cannot pick the same number.
std::optional<int> insertRecord(Database& db, const QVariantMap& values)
{
    // Mandant is the first column and is computed by the subselect: an empty table gives
    // COALESCE(NULL, 0) + 1 = 1, and highest numbers 1 and 4 give 5.
    QStringList names{QStringLiteral("Mandant")};
    QStringList selected{QStringLiteral("(SELECT COALESCE(MAX(Mandant), 0) + 1 FROM MANDANT)")};
    QVariantList binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(quoteName(it.key()));
        selected.append(QStringLiteral("?"));
        binds.append(it.value());
    }
    if (!db.exec(QStringLiteral("INSERT INTO MANDANT (") + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                     + selected.join(QStringLiteral(", ")),
                 binds))
        return std::nullopt;
    // Reads the number back through the row just inserted; last_insert_rowid belongs to this
    // connection, so it must run on the same database as the insert, before another insert on it.
    const QVariant mandant = db.scalar(QStringLiteral("SELECT Mandant FROM MANDANT WHERE rowid = last_insert_rowid()"));
    if (!mandant.isValid())
        return std::nullopt;
    return mandant.toInt();
}

// MANDANT.CFG of a company: its own values where it has the file, the two
// collective accounts from the wizard.
bool writeCollectiveAccounts(const QString& companyDir, const CollectiveAccounts& accounts)
{
    CompanyState config;
    // The read's result is not checked; whatever it leaves in config is written back with only the
    // two accounts replaced.
    readCompanyConfig(companyDir, config);
    config.SammelkontoVerbindlichkeiten = accounts.payables;
    config.SammelkontoForderungen = accounts.receivables;
    return writeCompanyConfig(companyDir, config);
}

CollectiveAccounts chosenCollectiveAccounts(const CompanyInput& input)
{
    // Each account falls back to the chart's preset on its own, so a chosen payables account can
    // go with a preset receivables account. A chart without presets falls back to a
    // default-constructed CollectiveAccounts.
    const CollectiveAccounts preset = defaultCollectiveAccounts(input.chart).value_or(CollectiveAccounts{});
    return {input.payables.value_or(preset.payables), input.receivables.value_or(preset.receivables)};
}

bool checkStructure(const QString& dir, const QString& templateDir, UserQuestions& ui, Progress& progress)
{
    // A failed snapshot leaves the structure check to build the tables one by one.
    seedFromTemplate(dir, templateDir);
    // Succeeds only when the check ends UpToDate.
    return quickCheck(dir, templateDir, false, ui, progress) == CheckResult::UpToDate;
}

// Schema name under which the chart's database is attached to the year's database.
const QString kChartSchema = QStringLiteral("rahmen");

// The chart's accounts and VAT keys replace the empty ones of a new year, in one transaction.
bool takeChart(const QString& yearDir, const QString& chartDir, QString* failed)
{
    // The chart is attached read-only. Every early return below skips commit, so the unit is not
    // committed when a copy fails.
    UnitOfWork work(yearDir, {{kChartSchema, chartDir, AttachMode::ReadOnly}});
    if (!work.isActive()) {
        *failed = work.error();
        return false;
    }
    // KONTEN first, then MWST; the first failing table is named in *failed together with its
    // error, as "MWST: " followed by the error text.
    for (const QString& table : {QStringLiteral("KONTEN"), QStringLiteral("MWST")}) {
        const CopyOutcome copied = replaceRecordsFromAttached(work.db(), kChartSchema, table);
        if (!copied.ok) {
            *failed = table + QStringLiteral(": ") + copied.error;
            return false;
        }
    }
    if (!work.commit()) {
        *failed = work.error();
        return false;
    }
    return true;
}

} // namespace

std::optional<TableDef> deliveredCompanyLayout(QString* error)
{
    Database layout(QDir(resolveShareDir()).filePath(QStringLiteral("MAN_ST")), Database::Mode::ReadOnly);
    // A store that does not open and an unreadable MANDANT definition both give nothing; the
    // store's last error is copied only when the caller passed error.
    const std::optional<TableDef> def = layout.isOpen() ? readTableDef(layout, QStringLiteral("MANDANT")) : std::nullopt;
    if (!def && error)
        *error = layout.lastError();
    return def;
}

const QStringList& federalStates()
{
    // Order matters: the chosen index is what gets stored, so inserting or reordering entries
    // would change the meaning of saved settings.
    static const QStringList states = {
        QStringLiteral("Baden Württemberg"), QStringLiteral("Bayern"), QStringLiteral("Berlin"),
        QStringLiteral("Brandenburg"), QStringLiteral("Bremen"), QStringLiteral("Hamburg"), QStringLiteral("Hessen"),
        QStringLiteral("Mecklenburg-Vorpommern"), QStringLiteral("Niedersachsen"), QStringLiteral("Nordrhein-Westfalen"),
        QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Saarland"), QStringLiteral("Sachsen"),
        QStringLiteral("Sachsen-Anhalt"), QStringLiteral("Schleswig-Holstein"), QStringLiteral("Thüringen"),
        QStringLiteral("Österreich"), QStringLiteral("Schweiz"), QStringLiteral("sonstiges")};
    return states;
}

QDate companyStartDate(int year, int startMonth, const Clock& clock)
{
    // Year 0 with month 7 gives the first of July of today's year; month 13 gives an invalid date,
    // which both saves turn into refuseStartDate.
    if (startMonth < 1 || startMonth > 12)
        return {};
    const int y = year > 0 ? year : clock.today().year();
    return QDate(y, startMonth, 1);
}

QList<QSqlRecord> listCompanies(const QString& programDir, QString* error)
{
    QList<QSqlRecord> out;
    Database p(programDir, Database::Mode::ExistingOnly);
    // Ordered by MandantenNr, then Mandant, so companies with the same MandantenNr keep a fixed
    // order. Any query failure discards rows already collected and returns an empty list.
    if (!p.forEachRow(QStringLiteral("SELECT * FROM MANDANT ORDER BY MandantenNr, Mandant"),
                      [&](const QSqlQuery& q) { out.append(q.record()); })) {
        if (error)
            *error = p.lastError();
        return {};
    }
    return out;
}

std::optional<QSqlRecord> findCompany(const QString& programDir, int mandant, QString* error)
{
    std::optional<QSqlRecord> found;
    Database p(programDir, Database::Mode::ExistingOnly);
    // The callback keeps the first matching record and returns false, asking forEachRow to stop.
    // No matching row gives nothing without an error; a failing query gives nothing with error
    // set.
    if (!p.forEachRow(QStringLiteral("SELECT * FROM MANDANT WHERE Mandant = ?"), {mandant}, [&](const QSqlQuery& q) {
            found = q.record();
            return false;
        })) {
        if (error)
            *error = p.lastError();
        return std::nullopt;
    }
    return found;
}

CompanyInput loadCompanyInput(const QString& programDir, int mandant, const Clock& clock)
{
    CompanyInput in;
    const auto record = findCompany(programDir, mandant);
    // An unknown mandant yields the defaults: year 0, start month 1, no chart.
    if (!record)
        return in;
    // These columns are filled from their own members or are written by the save itself, so they
    // are kept out of fields; otherwise recordValues would pass them back a second time. The match
    // ignores case.
    const QStringList own = {QStringLiteral("Mandant"), QStringLiteral("UST_Art"), QStringLiteral("AB_Art"),
                             QStringLiteral("Kontenrahmen"), QStringLiteral("PASSUSER"), QStringLiteral("PASSPRUEFER"),
                             QStringLiteral("Jahr_Start"), QStringLiteral("Verzeichnis"), QStringLiteral("Buchungsjahr")};
    for (int i = 0; i < record->count(); ++i)
        if (!own.contains(record->fieldName(i), Qt::CaseInsensitive))
            in.fields.insert(record->fieldName(i), record->value(i));
    in.ustArt = record->value(QStringLiteral("UST_Art")).toInt();
    in.abArt = record->value(QStringLiteral("AB_Art")).toInt();
    in.userPassword = record->value(QStringLiteral("PASSUSER")).toString();
    in.auditorPassword = record->value(QStringLiteral("PASSPRUEFER")).toString();

    const QString companyDir = QDir(programDir).filePath(record->value(QStringLiteral("Verzeichnis")).toString());
    CompanyState config;
    readCompanyConfig(companyDir, config);
    // The collective accounts come from the company's MANDANT.CFG, not from the record.
    in.payables = config.SammelkontoVerbindlichkeiten;
    in.receivables = config.SammelkontoForderungen;
    in.chart = record->value(QStringLiteral("Kontenrahmen")).toString();
    if (in.chart.isEmpty())
        in.chart = chartForPayablesAccount(config.SammelkontoVerbindlichkeiten);

    const QDate start = QDate::fromString(record->value(QStringLiteral("Jahr_Start")).toString(), Qt::ISODate);
    // Without a valid Jahr_Start, the year is the current year, replaced by the smallest
    // Buchungsjahr of BU_JAHR when the company database exists and that value is positive;
    // startMonth keeps its default of 1.
    if (start.isValid()) {
        in.year = start.year();
        in.startMonth = start.month();
    } else {
        in.year = clock.today().year();
        if (hasDatabase(companyDir)) {
            Database m(companyDir, Database::Mode::ExistingOnly);
            const QVariant first = m.scalar(QStringLiteral("SELECT MIN(Buchungsjahr) FROM BU_JAHR"));
            if (first.toInt() > 0)
                in.year = first.toInt();
        }
    }
    return in;
}

CompanyResult createCompany(const QString& programDir, const CompanyInput& input, UserQuestions& ui,
                            const Clock& clock, RecordLocks& locks, Progress& progress)
{
    // Every refusal happens before the DirectoryBuild below, so a refused company leaves nothing
    // on disk. The empty directory name makes collectiveAccountProblem check against the chart's
    // accounts of a new company.
    if (CompanyResult refused = refuseCompanyInput(programDir, input, ui); refused.refused)
        return refused;
    const QDate start = companyStartDate(input.year, input.startMonth, clock);
    if (!start.isValid())
        return refuseStartDate(ui);
    if (const QString bad = collectiveAccountProblem(programDir, input, start.year(), {}); !bad.isEmpty())
        return refuseByRule(ui, bad);
    const QDir p(programDir);
    std::optional<TableDef> def;
    {
        Database fibu(programDir, Database::Mode::ExistingOnly);
        if (fibu.isOpen())
            def = readTableDef(fibu, kMandant);
    }
    if (!def)
        return refuse(ui, QStringLiteral("Die Mandantenliste in ") + QDir::toNativeSeparators(programDir)
                              + QStringLiteral(" kann nicht gelesen werden."));
    QString unknown;
    QVariantMap values = recordValues(*def, input, start, &unknown);
    if (!unknown.isEmpty())
        return refuse(ui, QStringLiteral("Unbekanntes Feld: ") + unknown);

    CompanyResult r;
    // Every failure after the build has started returns through here with r as it stands;
    // build.finish() is only reached after the list row is committed.
    auto fail = [&](const QString& problem) {
        r.problem = problem;
        ui.error(problem);
        return r;
    };
    const int year = start.year();

    // The company is built completely beside its place: tables, the first
    // year with the chart's accounts and VAT keys, MANDANT.CFG. Only then is
    // it renamed to its MAN<n>, and only then does the list name it.
    DirectoryBuild build(programDir, QStringLiteral("MAN"), locks);
    if (!build.isValid())
        return fail(build.error());
    const QString company = build.workDir();
    if (!checkStructure(company, p.filePath(QStringLiteral("start_mandant")), ui, progress))
        return fail(QStringLiteral("Die Mandantentabellen konnten nicht angelegt werden."));
    {
        Database m(company, Database::Mode::ExistingOnly);
        // Status is 1 for euro books and 0 for the national currency. Year N gets the directory
        // "N", the same name used for yearDir below.
        if (!m.exec(QStringLiteral("INSERT INTO BU_JAHR (Buchungsjahr, Verzeichnis, Status) VALUES (?, ?, ?)"),
                    {year, QString::number(year), input.euro ? 1 : 0}))
            return fail(QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden: ") + m.lastError());
    }
    const QString yearDir = QDir(company).filePath(QString::number(year));
    if (!createDirectory(yearDir))
        return fail(kNoDirectory + QDir::toNativeSeparators(yearDir));

    // The year starts from start_jahr, which brings BILANZ, KO_ART and KO_UART
    // with their records; the chart's accounts and VAT keys replace the empty ones.
    const QString startJahr = p.filePath(QStringLiteral("start_jahr"));
    QStringList failed;
    if (!checkStructure(yearDir, startJahr, ui, progress))
        failed.append(QStringLiteral("start_jahr"));
    // The chart is copied only when start_jahr built the year and a chart was chosen. A chart
    // directory without a database is skipped without error, and the year keeps its empty KONTEN
    // and MWST.
    if (failed.isEmpty() && !input.chart.isEmpty()) {
        const QString chartDir = chartDirectoryFor(programDir, input.chart, year);
        QString problem;
        if (hasDatabase(chartDir) && !takeChart(yearDir, chartDir, &problem))
            failed.append(problem);
    }
    if (!failed.isEmpty())
        return fail(QStringLiteral("Die Jahrestabellen konnten nicht angelegt werden: ") + failed.join(QStringLiteral(", ")));
    if (!writeCollectiveAccounts(company, chosenCollectiveAccounts(input)))
        return fail(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(QDir(company).filePath(kCompanyConfigFile))
                    + QStringLiteral(" konnte nicht geschrieben werden."));

    // The first MAN<n> not taken yet: a directory that exists, whoever made
    // it, is never replaced, so two workstations never share one.
    QString dirName;
    // Tries MAN1, MAN2, ... in turn: Taken moves on, Failed aborts, and Done ends the loop by
    // setting dirName. When MAN1 and MAN2 exist, the company becomes MAN3.
    for (int n = 1; dirName.isEmpty(); ++n) {
        const QString name = QStringLiteral("MAN") + QString::number(n);
        switch (build.placeAs(name)) {
        case DirectoryBuild::Placed::Done:
            dirName = name;
            break;
        case DirectoryBuild::Placed::Taken:
            continue;
        case DirectoryBuild::Placed::Failed:
            return fail(build.error());
        }
    }
    r.companyDir = QDir::cleanPath(build.placedDir());
    r.yearDir = QDir::cleanPath(QDir(r.companyDir).filePath(QString::number(year)));

    // Last, the list row with its directory: one insert, numbered in the
    // insert itself so that two workstations cannot pick the same number.
    values.insert(QStringLiteral("Verzeichnis"), dirName);
    values.insert(QStringLiteral("Buchungsjahr"), year);
    values.insert(QStringLiteral("Kontenrahmen"), input.chart);
    {
        UnitOfWork listing(programDir);
        const auto mandant = listing.isActive() ? insertRecord(listing.db(), values) : std::nullopt;
        // The error is read before the unit leaves scope. The paths are cleared because no list
        // row names the placed directory.
        if (!mandant || !listing.commit()) {
            const QString error = listing.error();
            r.companyDir.clear();
            r.yearDir.clear();
            return fail(QStringLiteral("Der Mandant konnte nicht gespeichert werden: ") + error);
        }
        r.mandant = *mandant;
    }
    // finish comes only after the row is committed, the order the header relies on for leftovers.
    build.finish();
    r.ok = true;
    return r;
}

CompanyResult editCompany(const QString& programDir, int mandant, const CompanyInput& input, UserQuestions& ui,
                          const Clock& clock, RecordLocks& locks)
{
    if (CompanyResult refused = refuseCompanyInput(programDir, input, ui); refused.refused)
        return refused;
    const QDate start = companyStartDate(input.year, input.startMonth, clock);
    if (!start.isValid())
        return refuseStartDate(ui);
    // fibu is opened before findCompany, which opens its own connection to the same program
    // database.
    Database fibu(programDir, Database::Mode::ExistingOnly);
    const auto def = fibu.isOpen() ? readTableDef(fibu, kMandant) : std::nullopt;
    const auto record = findCompany(programDir, mandant);
    if (!def || !record)
        return refuse(ui, QStringLiteral("Der Mandant ") + QString::number(mandant) + QStringLiteral(" existiert nicht."));
    // Unlike for a new company, the accounts are checked against every year of the company's own
    // directory.
    if (const QString bad = collectiveAccountProblem(programDir, input, start.year(),
                                                     record->value(QStringLiteral("Verzeichnis")).toString());
        !bad.isEmpty())
        return refuseByRule(ui, bad);
    QString unknown;
    QVariantMap values = recordValues(*def, input, start, &unknown);
    if (!unknown.isEmpty())
        return refuse(ui, QStringLiteral("Unbekanntes Feld: ") + unknown);
    // The chart and the currency were fixed when the company was created.
    if (!record->value(QStringLiteral("Kontenrahmen")).toString().isEmpty())
        values.remove(QStringLiteral("Kontenrahmen"));

    CompanyResult r;
    r.mandant = mandant;
    // The lock covers only the update; MANDANT.CFG is written after it is released.
    auto lock = lockRecord(locks, programDir, kMandant, QString::number(mandant));
    if (!lock)
        return refuse(ui, QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt."));
    if (!updateRecord(fibu, mandant, values))
        return refuse(ui, QStringLiteral("Der Mandant konnte nicht gespeichert werden: ") + fibu.lastError());
    lock->release();

    const QString dirName = record->value(QStringLiteral("Verzeichnis")).toString();
    // A record without Verzeichnis is updated, but no config is written and companyDir stays
    // empty.
    if (!dirName.isEmpty()) {
        r.companyDir = QDir::cleanPath(QDir(programDir).filePath(dirName));
        if (!writeCollectiveAccounts(r.companyDir, chosenCollectiveAccounts(input)))
            return refuse(ui, QStringLiteral("Die Datei ")
                                  + QDir::toNativeSeparators(QDir(r.companyDir).filePath(kCompanyConfigFile))
                                  + QStringLiteral(" konnte nicht geschrieben werden."));
    }
    r.ok = true;
    return r;
}

QStringList removeUnfinishedCreations(const QString& programDir, RecordLocks& locks)
{
    QStringList listed;
    QStringList companyDirs;
    {
        Database fibu(programDir, Database::Mode::ExistingOnly);
        // Without a readable list, nothing is removed, because a leftover build cannot be told
        // apart from a listed company.
        if (!fibu.isOpen() || !fibu.tableExists(kMandant)
            || !fibu.forEachRow(QStringLiteral("SELECT Verzeichnis FROM MANDANT WHERE TRIM(COALESCE(Verzeichnis, '')) <> ''"),
                                [&](const QSqlQuery& q) { listed.append(q.value(0).toString().trimmed()); }))
            return {}; // without the list nothing can be told apart
    }
    // Builds a predicate that matches names case-insensitively against a fixed list.
    auto known = [](const QStringList& names) {
        return [names](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    };
    // First the unfinished company builds in P, then the unfinished year builds of each listed
    // company.
    QStringList removed = removeUnfinishedBuilds(programDir, locks, known(listed));
    for (const QString& name : listed) {
        const QString companyDir = QDir::cleanPath(QDir(programDir).filePath(name));
        // The year list is read only when an unfinished year asks for it.
        std::optional<QStringList> years;
        // BU_JAHR is read at most once per company, and only when removeUnfinishedBuilds asks
        // about a directory.
        auto yearListed = [&](const QString& dir) {
            if (!years) {
                years = QStringList();
                Database m(companyDir, Database::Mode::ExistingOnly);
                if (!m.isOpen()
                    || !m.forEachRow(QStringLiteral("SELECT Verzeichnis FROM BU_JAHR"),
                                     [&](const QSqlQuery& q) { years->append(q.value(0).toString().trimmed()); }))
                    years.reset(); // unreadable: nothing is taken for unfinished
            }
            // When BU_JAHR cannot be read, every directory counts as listed, so none of that
            // company's years is removed. Removed years are reported relative to P, as "MAN2/"
            // followed by the year.
            return !years || years->contains(dir, Qt::CaseInsensitive);
        };
        for (const QString& y : removeUnfinishedBuilds(companyDir, locks, yearListed))
            removed.append(name + QLatin1Char('/') + y);
    }
    return removed;
}

bool deleteCompany(const QString& programDir, int mandant, UserQuestions& ui)
{
    Question first;
    first.kind = Question::Kind::Warning;
    first.caption = QStringLiteral("ACHTUNG:");
    first.text = QStringLiteral("Möchten Sie wirklich diesen\nMandanten löschen?");
    first.buttons = {QStringLiteral("Löschen"), QStringLiteral("&Abbruch")};
    first.cancelButton = 1;
    // Button 0 deletes; any other answer, including the cancel button 1, ends without deleting.
    if (ui.ask(first) != 0)
        return false;
    Question second = first;
    second.text = QStringLiteral("Möchten Sie wirklich diesen\nMandanten löschen?\n\nDie Daten sind dann nicht mehr\n"
                                 "mehr zu bearbeiten!!!");
    second.buttons = {QStringLiteral("wirklich Löschen"), QStringLiteral("&Abbruch")};
    if (ui.ask(second) != 0)
        return false;
    // Only the row is deleted: the company directory stays on disk.
    Database fibu(programDir, Database::Mode::ExistingOnly);
    return fibu.exec(QStringLiteral("DELETE FROM MANDANT WHERE Mandant = ?"), {mandant});
}

} // namespace kx
