#include "companies.h"
#include "store/storedlayout.h"

#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "store/fileops.h"
#include "common/passwordhash.h"
#include "store/recordlocks.h"
#include "common/tablelayout.h"
#include "startconfig.h"
#include "store/structurecheck.h"
#include "store/tableops.h"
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

CompanyResult refuse(UserQuestions& ui, const QString& message)
{
    ui.error(message);
    CompanyResult r;
    r.problem = message;
    return r;
}

CompanyResult refuseStartDate(UserQuestions& ui)
{
    CompanyResult r = refuse(ui, kBadStart);
    r.refused = true;
    return r;
}

// The wizard's values for the record, each cut to its field's size.
QVariantMap recordValues(const TableDef& def, const CompanyInput& input, const QDate& start, QString* unknown)
{
    QVariantMap out;
    for (auto it = input.fields.begin(); it != input.fields.end(); ++it) {
        const FieldDef* f = def.field(it.key());
        if (!f) {
            *unknown = it.key();
            return {};
        }
        QVariant v = it.value();
        if (f->type == FieldType::Text && f->size > 0 && v.toString().size() > f->size)
            v = v.toString().left(f->size);
        out.insert(f->name, v);
    }
    out.insert(QStringLiteral("UST_Art"), input.ustArt);
    out.insert(QStringLiteral("AB_Art"), input.abArt);
    out.insert(QStringLiteral("Kontenrahmen"), input.chart);
    out.insert(QStringLiteral("PASSUSER"), passwordForStorage(input.userPassword));
    out.insert(QStringLiteral("PASSPRUEFER"), passwordForStorage(input.auditorPassword));
    out.insert(QStringLiteral("Jahr_Start"), start.toString(Qt::ISODate));
    return out;
}

bool updateRecord(Database& db, int mandant, const QVariantMap& values)
{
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

// Step 1: a new record with the largest Mandant + 1, numbered in the insert
// itself so that two workstations saving at once cannot pick the same number.
std::optional<int> insertRecord(Database& db, const QVariantMap& values)
{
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
    const QVariant mandant = db.scalar(QStringLiteral("SELECT Mandant FROM MANDANT WHERE rowid = last_insert_rowid()"));
    if (!mandant.isValid())
        return std::nullopt;
    return mandant.toInt();
}

// Step 3: the first MAN<n> that is not already a usable directory. The
// directory is made with a single mkdir, so a number another workstation has
// just taken is passed over. Empty when MAN<n> exists but cannot be written.
QString takeCompanyDirectory(const QDir& p, QString* failedPath)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("MAN") + QString::number(n);
        const QString path = QDir::cleanPath(p.filePath(name));
        if (isDirectoryWritable(path))
            continue;
        if (!QFileInfo::exists(path) && !p.mkdir(name) && QFileInfo::exists(path))
            continue; // taken a moment ago
        if (!isDirectoryWritable(path)) {
            *failedPath = path;
            return {};
        }
        return name;
    }
}

// MANDANT.CFG of a company: its own values where it has the file, the two
// collective accounts from the wizard.
bool writeCollectiveAccounts(const QString& companyDir, const CollectiveAccounts& accounts)
{
    CompanyState config;
    readCompanyConfig(companyDir, config);
    config.SammelkontoVerbindlichkeiten = accounts.payables;
    config.SammelkontoForderungen = accounts.receivables;
    return writeCompanyConfig(companyDir, config);
}

CollectiveAccounts chosenCollectiveAccounts(const CompanyInput& input)
{
    const CollectiveAccounts preset = defaultCollectiveAccounts(input.chart).value_or(CollectiveAccounts{});
    return {input.payables.value_or(preset.payables), input.receivables.value_or(preset.receivables)};
}

// A new directory starts as a snapshot of its template: the same tables with
// the template's records and the same version marker, which is what the
// structure check would build table by table, in one step. The structure check
// then runs as usual and finds nothing to do.
bool seedFromTemplate(const QString& dir, const QString& templateDir)
{
    if (hasDatabase(dir))
        return true;
    Database tpl(templateDir, Database::Mode::ReadOnly);
    if (!tpl.isOpen() || !tpl.exec(QStringLiteral("VACUUM INTO ?"), {databaseFile(dir)}))
        return false;
    const auto version = readStructureVersion(templateDir);
    return version && writeStructureVersion(dir, *version);
}

bool checkStructure(const QString& dir, const QString& templateDir, UserQuestions& ui, Progress& progress)
{
    seedFromTemplate(dir, templateDir);
    return quickCheck(dir, templateDir, false, ui, progress) == CheckResult::UpToDate;
}

} // namespace

const QStringList& federalStates()
{
    static const QStringList states = {
        QStringLiteral("Baden Württemberg"), QStringLiteral("Bayern"), QStringLiteral("Berlin"),
        QStringLiteral("Brandenburg"), QStringLiteral("Bremen"), QStringLiteral("Hamburg"), QStringLiteral("Hessen"),
        QStringLiteral("Mecklenburg-Vorpommern"), QStringLiteral("Niedersachsen"), QStringLiteral("Nordrhein-Westfalen"),
        QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Saarland"), QStringLiteral("Sachsen"),
        QStringLiteral("Sachsen-Anhalt"), QStringLiteral("Schleswig-Hollstein"), QStringLiteral("Thüringen"),
        QStringLiteral("Österreich"), QStringLiteral("Schweiz"), QStringLiteral("sonstiges")};
    return states;
}

QDate companyStartDate(int year, int startMonth, const Clock& clock)
{
    if (startMonth < 1 || startMonth > 12)
        return {};
    const int y = year > 0 ? year : clock.today().year();
    return QDate(y, startMonth, 1);
}

QList<QSqlRecord> listCompanies(const QString& programDir)
{
    QList<QSqlRecord> out;
    Database p(programDir, Database::Mode::ExistingOnly);
    QSqlQuery q = p.select(QStringLiteral("SELECT * FROM MANDANT ORDER BY MandantenNr, Mandant"));
    while (q.next())
        out.append(q.record());
    return out;
}

std::optional<QSqlRecord> findCompany(const QString& programDir, int mandant)
{
    Database p(programDir, Database::Mode::ExistingOnly);
    QSqlQuery q = p.select(QStringLiteral("SELECT * FROM MANDANT WHERE Mandant = ?"), {mandant});
    if (q.next())
        return q.record();
    return std::nullopt;
}

CompanyInput loadCompanyInput(const QString& programDir, int mandant, const Clock& clock)
{
    CompanyInput in;
    const auto record = findCompany(programDir, mandant);
    if (!record)
        return in;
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
    in.payables = config.SammelkontoVerbindlichkeiten;
    in.receivables = config.SammelkontoForderungen;
    in.chart = record->value(QStringLiteral("Kontenrahmen")).toString();
    if (in.chart.isEmpty())
        in.chart = chartForPayablesAccount(config.SammelkontoVerbindlichkeiten);

    const QDate start = QDate::fromString(record->value(QStringLiteral("Jahr_Start")).toString(), Qt::ISODate);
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
    if (CompanyResult refused = refuseCompanyInput(programDir, input, ui); refused.refused)
        return refused;
    const QDate start = companyStartDate(input.year, input.startMonth, clock);
    if (!start.isValid())
        return refuseStartDate(ui);
    const QDir p(programDir);
    Database fibu(programDir, Database::Mode::ExistingOnly);
    const auto def = fibu.isOpen() ? readTableDef(fibu, kMandant) : std::nullopt;
    if (!def)
        return refuse(ui, QStringLiteral("Die Mandantenliste in ") + QDir::toNativeSeparators(programDir)
                              + QStringLiteral(" kann nicht gelesen werden."));
    QString unknown;
    const QVariantMap values = recordValues(*def, input, start, &unknown);
    if (!unknown.isEmpty())
        return refuse(ui, QStringLiteral("Unbekanntes Feld: ") + unknown);

    CompanyResult r;
    const auto mandant = insertRecord(fibu, values);
    if (!mandant)
        return refuse(ui, QStringLiteral("Der Mandant konnte nicht gespeichert werden: ") + fibu.lastError());
    r.mandant = *mandant;
    auto lock = lockRecord(locks, programDir, kMandant, QString::number(r.mandant));
    if (!lock) {
        r.problem = QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt.");
        ui.error(r.problem);
        return r;
    }
    const int year = start.year();

    // The first MAN<n> that is not already a usable directory of another company.
    QString failedPath;
    const QString dirName = takeCompanyDirectory(p, &failedPath);
    if (dirName.isEmpty()) {
        r.problem = kNoDirectory + QDir::toNativeSeparators(failedPath);
        ui.error(r.problem);
        return r;
    }
    r.companyDir = QDir::cleanPath(p.filePath(dirName));
    if (!updateRecord(fibu, r.mandant,
                      {{QStringLiteral("Verzeichnis"), dirName},
                       {QStringLiteral("Buchungsjahr"), year},
                       {QStringLiteral("Kontenrahmen"), input.chart}})) {
        r.problem = QStringLiteral("Der Mandant konnte nicht gespeichert werden: ") + fibu.lastError();
        ui.error(r.problem);
        return r;
    }
    lock->release();

    if (!checkStructure(r.companyDir, p.filePath(QStringLiteral("start_mandant")), ui, progress)) {
        r.problem = QStringLiteral("Die Mandantentabellen konnten nicht angelegt werden.");
        ui.error(r.problem);
        return r;
    }
    {
        Database m(r.companyDir, Database::Mode::ExistingOnly);
        if (!m.exec(QStringLiteral("INSERT INTO BU_JAHR (Buchungsjahr, Verzeichnis, Status) VALUES (?, ?, ?)"),
                    {year, QString::number(year), input.euro ? 1 : 0})) {
            r.problem = QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden: ") + m.lastError();
            ui.error(r.problem);
            return r;
        }
    }
    r.yearDir = QDir::cleanPath(QDir(r.companyDir).filePath(QString::number(year)));
    if (!createDirectory(r.yearDir)) {
        r.problem = kNoDirectory + QDir::toNativeSeparators(r.yearDir);
        ui.error(r.problem);
        return r;
    }

    // The year starts from start_jahr, which brings BILANZ, KO_ART and KO_UART
    // with their records; the chart's accounts and VAT keys replace the empty ones.
    const QString startJahr = p.filePath(QStringLiteral("start_jahr"));
    QStringList failed;
    if (!checkStructure(r.yearDir, startJahr, ui, progress))
        failed.append(QStringLiteral("start_jahr"));
    if (!input.chart.isEmpty()) {
        const QString chartDir = chartDirectoryFor(programDir, input.chart, year);
        if (hasDatabase(chartDir))
            for (const QString& table : {QStringLiteral("KONTEN"), QStringLiteral("MWST")})
                if (!copyTable({chartDir, table}, {r.yearDir, table}, progress).ok)
                    failed.append(table);
    }
    if (!failed.isEmpty()) {
        r.problem = QStringLiteral("Die Jahrestabellen konnten nicht angelegt werden: ") + failed.join(QStringLiteral(", "));
        ui.error(r.problem);
        return r;
    }

    if (!writeCollectiveAccounts(r.companyDir, chosenCollectiveAccounts(input))) {
        r.problem = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(QDir(r.companyDir).filePath(kCompanyConfigFile))
                    + QStringLiteral(" konnte nicht geschrieben werden.");
        ui.error(r.problem);
        return r;
    }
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
    Database fibu(programDir, Database::Mode::ExistingOnly);
    const auto def = fibu.isOpen() ? readTableDef(fibu, kMandant) : std::nullopt;
    const auto record = findCompany(programDir, mandant);
    if (!def || !record)
        return refuse(ui, QStringLiteral("Der Mandant ") + QString::number(mandant) + QStringLiteral(" existiert nicht."));
    QString unknown;
    QVariantMap values = recordValues(*def, input, start, &unknown);
    if (!unknown.isEmpty())
        return refuse(ui, QStringLiteral("Unbekanntes Feld: ") + unknown);
    // The chart and the currency were fixed when the company was created.
    if (!record->value(QStringLiteral("Kontenrahmen")).toString().isEmpty())
        values.remove(QStringLiteral("Kontenrahmen"));

    CompanyResult r;
    r.mandant = mandant;
    auto lock = lockRecord(locks, programDir, kMandant, QString::number(mandant));
    if (!lock)
        return refuse(ui, QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt."));
    if (!updateRecord(fibu, mandant, values))
        return refuse(ui, QStringLiteral("Der Mandant konnte nicht gespeichert werden: ") + fibu.lastError());
    lock->release();

    const QString dirName = record->value(QStringLiteral("Verzeichnis")).toString();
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

bool deleteCompany(const QString& programDir, int mandant, UserQuestions& ui)
{
    Question first;
    first.kind = Question::Kind::Warning;
    first.caption = QStringLiteral("ACHTUNG:");
    first.text = QStringLiteral("Möchten Sie wirklich diesen\nMandanten löschen?");
    first.buttons = {QStringLiteral("Löschen"), QStringLiteral("&Abbruch")};
    first.cancelButton = 1;
    if (ui.ask(first) != 0)
        return false;
    Question second = first;
    second.text = QStringLiteral("Möchten Sie wirklich diesen\nMandanten löschen?\n\nDie Daten sind dann nicht mehr\n"
                                 "mehr zu bearbeiten!!!");
    second.buttons = {QStringLiteral("wirklich Löschen"), QStringLiteral("&Abbruch")};
    if (ui.ask(second) != 0)
        return false;
    Database fibu(programDir, Database::Mode::ExistingOnly);
    return fibu.exec(QStringLiteral("DELETE FROM MANDANT WHERE Mandant = ?"), {mandant});
}

} // namespace kx
