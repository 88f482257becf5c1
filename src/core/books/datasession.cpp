/*
 * Manages one program run's access to the data root P, a company directory M and a year directory
 * J. start() prepares P and must come first, since it is the only place locks_ is created and
 * openCompanyYear() uses it. readStartConfiguration() restores the last company and year from the
 * start configuration; chooseCompany() and changeYear() look up directories in MANDANT and
 * BU_JAHR, then hand over to openCompanyYear(), which opens the three connections. CompanyState
 * belongs to the caller and is rewritten by each of these steps. Read-only mode, set by the
 * auditor flag or by an unwritable root, opens every database read-only and skips conversions and
 * list updates.
 */
#include "datasession.h"

#include "common/progress.h"
#include "common/userquestions.h"
#include "companies.h"
#include "companydisplayname.h"
#include "store/database.h"
#include "store/fileops.h"
#include "passwordupgrade.h"
#include "store/settingsstore.h"
#include "startconfig.h"
#include "checkruns.h"
#include "store/tableops.h"
#include "store/tablebuilder.h"
#include "store/templateinstall.h"
#include "store/paths.h"

#include <QDir>
#include <QSqlRecord>
#include <QVariant>

namespace kx {

namespace {

// Shown and returned by chooseCompany when MANDANT gives no directory for the chosen key.
const QString kNoCompanyChosen = QStringLiteral("Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen "
                                                "vorhandenen Mandanten aus oder\nlegen Sie eine neue Firma an!");

// Turns native separators into '/' and drops redundant parts, so "C:\data\.\MAN1\" becomes
// "C:/data/MAN1"; every stored directory passes through here so comparisons see one spelling.
QString clean(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// The empty company list of a new data root takes its layout from P/MAN_ST.
// Looked for and created in one write transaction: two first runs side by
// side must not both create it, the second dropping the first's companies.
bool createCompanyListFromTemplate(const QString& programDir, QString* error)
{
    const TableRef list{programDir, QStringLiteral("MANDANT")};
    // A quick check without a transaction; most runs find the list and stop here.
    if (tableExists(list))
        return true;
    // The layout is read from the table named MANDANT inside the MAN_ST database.
    const auto def = tableStructure({QDir(programDir).filePath(QStringLiteral("MAN_ST")), list.name}, error);
    if (!def)
        return false;
    Database db(programDir);
    Transaction t(db);
    if (!t.isActive()) {
        *error = db.lastError();
        return false;
    }
    // Checked again inside the write transaction: another run may have created the list between
    // the first check and the lock, and returning here writes nothing.
    if (db.tableExists(list.name))
        return true;
    // On failure the transaction is never committed, so no half-made table remains.
    if (!createTable(db, *def, list.name, error))
        return false;
    if (!t.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

// A blank path or a directory without a database is rejected without opening anything.
bool isYearDirectory(const QString& dir)
{
    // Only a database that opens and has MWST counts; an empty or unrelated database does not.
    if (dir.trimmed().isEmpty() || !hasDatabase(dir))
        return false;
    Database j(dir, Database::Mode::ReadOnly);
    return j.isOpen() && j.tableExists(QStringLiteral("MWST"));
}

// Example: stored "D:\OLD\MAN3\2021" with P "/srv/books" finds "\MAN" at index 6, takes
// "\MAN3\2021", turns it into "/MAN3/2021" and yields "/srv/books/MAN3/2021".
QString relocatedPath(const QString& storedPath, const QString& programDir)
{
    const QString upper = storedPath.toUpper();
    int at = upper.indexOf(QStringLiteral("\\MAN"));
    const int slash = upper.indexOf(QStringLiteral("/MAN"));
    // When both separators occur, the earlier "MAN" match is used.
    if (at < 0 || (slash >= 0 && slash < at))
        at = slash;
    if (at < 0)
        return {};
    // At most 200 characters from the match are kept.
    QString tail = storedPath.mid(at, 200);
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Names written on a system that ignores case ("Man1") find the directory as it is spelt here.
    QDir dir(programDir);
    const QStringList parts = tail.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString name = part;
        // A part not found as spelt is replaced by a case-insensitive match from the directory
        // listing; when none exists, the part stays as spelt, so the result may name a directory
        // that does not exist.
        if (!dir.exists(part)) {
            const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0)
                    name = e;
        }
        dir.setPath(dir.filePath(name));
    }
    // Callers check the result with isYearDirectory before using it.
    return clean(dir.path());
}

// A count of zero or less passes without asking.
bool requireClosedWindows(UserQuestions& ui, int openDocumentWindows)
{
    if (openDocumentWindows <= 0)
        return true;
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Achtung:");
    q.text = QStringLiteral("Bei dieser Funktion müssen alle Fenster erst geschlossen werden!");
    q.buttons = {QStringLiteral("&weiter")};
    q.cancelButton = 0;
    // The single button only dismisses the notice; the function refuses whatever the answer.
    ui.ask(q);
    return false;
}

// State, ui and settings are held by reference and must outlive the session.
DataSession::DataSession(CompanyState& state, UserQuestions& ui, SettingsStore& settings)
    : state_(state), ui_(ui), settings_(settings)
{
}

DataSession::~DataSession()
{
    closeDatabases();
}

// Releases all three connections; openCompanyYear calls it before reopening and on each failure,
// so the getters return null afterwards.
void DataSession::closeDatabases()
{
    year_.reset();
    mandant_.reset();
    fibu_.reset();
}

void DataSession::chooseTempDirectory()
{
    // The data root's own TEMP first: the shared system directory is a place
    // where other users can plant names.
    const QString fallback = QDir::home().filePath(QStringLiteral(".ZEMTEMP"));
    // P/TEMP, or the system temp directory when P/TEMP cannot be written, is the default.
    QString chosen = QDir(state_.Programmverzeichnis).filePath(QStringLiteral("TEMP"));
    if (!isDirectoryWritable(chosen))
        chosen = QDir::tempPath();
    // A writable directory from the settings overrides that default.
    const QString preferred = settings_.readString(QStringLiteral("Verzeichnis"), QStringLiteral("Temp"));
    if (!preferred.trimmed().isEmpty() && isDirectoryWritable(preferred))
        chosen = preferred;
    // When neither works, the home directory's .ZEMTEMP is made and used.
    if (!isDirectoryWritable(chosen)) {
        chosen = fallback;
        createDirectoryQuietly(chosen);
    }
    // The session always works in a "buch" subdirectory, e.g. P/TEMP/buch.
    state_.Tempverzeichnis = clean(QDir(chosen).filePath(QStringLiteral("buch")));
    createDirectoryQuietly(state_.Tempverzeichnis);
}

// Null both before any year is opened and when the year connection failed to open.
Database* DataSession::openYearDatabase() const
{
    return year_ && year_->isOpen() ? year_.get() : nullptr;
}

bool DataSession::start(const QString& programDir, const QString& shareDir)
{
    shareDir_ = shareDir;
    problem_.clear();
    // Resetting forgets any earlier company, so a second start() begins without a chosen company
    // or year.
    state_ = CompanyState{};
    state_.Programmverzeichnis = removeTrailingSeparator(clean(programDir));
    const QString p = state_.Programmverzeichnis;
    restrictNewFilesToOwnerAndGroup();
    // Read-only applies only to an existing data root this user cannot write; a missing P goes on
    // to be created.
    rootReadOnly_ = isDataRoot(p) && isReadOnlyDirectory(p);
    if (rootReadOnly_) {
        // Its lock table cannot be opened; the writing windows refuse on it.
        locks_ = std::make_unique<RecordLocks>(p);
        chooseTempDirectory();
        return true;
    }
    // Fails only when P cannot be made; start then returns false with problem_ set.
    if (!createDirectory(p)) {
        problem_ = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:") + QDir::toNativeSeparators(p);
        return false;
    }
    createDirectoryQuietly(QDir(p).filePath(QStringLiteral("TEMP")));
    QString error;
    // Template refresh errors are only warnings; the MAN_ST check below decides whether start
    // fails.
    refreshTemplates(p, shareDir, &error);
    if (!error.isEmpty())
        ui_.warning(error);
    // Without MAN_ST the company list cannot be created, so start stops here.
    if (!hasDatabase(QDir(p).filePath(QStringLiteral("MAN_ST")))) {
        problem_ = QStringLiteral("WICHTIG: Bitte installieren Sie das Programm nochmals!\nDie Vorlagen fehlen in ")
                   + QDir::toNativeSeparators(shareDir) + QLatin1Char('.');
        return false;
    }
    // Locks of a crashed run of this host would block their records for ever.
    locks_ = std::make_unique<RecordLocks>(p);
    // Stale locks are removed before the unfinished creations are cleared through the same lock
    // table.
    locks_->removeStale();
    chooseTempDirectory();
    // problem_ takes the text from the template step, which reports open, transaction or commit
    // failures.
    if (!createCompanyListFromTemplate(p, &error)) {
        problem_ = error;
        return false;
    }
    // A company or year whose creation was cut short is no company or year.
    removeUnfinishedCreations(p, *locks_);
    return true;
}

void DataSession::warnDamaged(const QString& problem, const QString& file)
{
    // The next shutdown writes the file anew: its old text is kept beside it.
    QString message = problem;
    // An empty result means the old content was not kept, and the message says nothing about it.
    const QString kept = keepDamagedConfigFile(file);
    if (!kept.isEmpty())
        message += QStringLiteral("\nDer alte Inhalt bleibt in ") + QDir::toNativeSeparators(kept)
                   + QStringLiteral(" erhalten.");
    ui_.warning(message);
}

// A damaged file is reported but returns no failure; reading goes on with what readCompanyConfig
// left in state_.
void DataSession::readCompanyConfiguration()
{
    const CompanyConfigRead read = readCompanyConfig(state_.Mandantverzeichnis, state_);
    if (read.damaged)
        warnDamaged(QStringLiteral("Die Mandantenkonfiguration ") + QDir::toNativeSeparators(read.file)
                        + QStringLiteral(" ist beschädigt; die Sammelkonten müssen neu eingestellt werden."),
                    read.file);
}

// Both paths are canonicalised, so two spellings or a link to the same directory still match; an
// absolute Verzeichnis is used as is, a relative one is taken under P.
bool DataSession::chosenOutsideDataRoot(const QString& companyDir) const
{
    // A company directory outside P is used only when P's company list names
    // it: the user chose it there.
    if (!hasDatabase(state_.Programmverzeichnis))
        return false;
    // The MANDANT row of AktMandant decides; a blank or missing Verzeichnis rejects the directory.
    Database fibu(state_.Programmverzeichnis, Database::Mode::ReadOnly);
    const QString listed =
        fibu.scalar(QStringLiteral("SELECT Verzeichnis FROM MANDANT WHERE Mandant = ?"), {state_.AktMandant})
            .toString()
            .trimmed();
    if (listed.isEmpty())
        return false;
    return canonicalPath(QDir(state_.Programmverzeichnis).filePath(listed)) == canonicalPath(companyDir);
}

bool DataSession::readStartConfiguration()
{
    problem_.clear();
    const StartConfigRead read = readStartConfigFile(state_.Programmverzeichnis, state_);
    if (read.damaged) {
        warnDamaged(read.problem, read.file);
        return false;
    }
    // No start configuration was found: no company is restored and the caller starts without one.
    if (!read.wasRead())
        return false;
    // Runs only after a successful read, before the directories are checked.
    upgradeStartConfigPasswords(state_.Programmverzeichnis);
    const QString p = state_.Programmverzeichnis;
    state_.Jahrverzeichnis = clean(state_.Jahrverzeichnis);
    state_.Mandantverzeichnis = clean(state_.Mandantverzeichnis);
    // The usual case: both J and M lie under P.
    const bool inside = isInside(state_.Jahrverzeichnis, p) && isInside(state_.Mandantverzeichnis, p);
    // A directory outside P is accepted only when J lies inside M and M is the one MANDANT names
    // for the current company.
    const bool ownChoice = !inside && isInside(state_.Jahrverzeichnis, state_.Mandantverzeichnis)
                           && chosenOutsideDataRoot(state_.Mandantverzeichnis);
    // Relocation is tried when J lacks its tables or lies outside P without being the user's own
    // choice.
    if (!isYearDirectory(state_.Jahrverzeichnis) || !(inside || ownChoice)) {
        // Written by a data root that has moved or been copied since: the
        // directories are looked for under this P.
        const QString year = relocatedPath(state_.Jahrverzeichnis, p);
        const QString company = relocatedPath(state_.Mandantverzeichnis, p);
        // A relocated J is taken only when it holds year tables; M is replaced only when its own
        // relocation found a "MAN" part.
        if (!year.isEmpty() && isYearDirectory(year)) {
            state_.Jahrverzeichnis = year;
            if (!company.isEmpty())
                state_.Mandantverzeichnis = company;
        } else if (!(inside || ownChoice)) {
            // Never the books of another data root.
            state_.Jahrverzeichnis.clear();
            state_.Mandantverzeichnis.clear();
        }
    }
    // When J stays outside P, is not the user's own choice and cannot be relocated, both paths
    // were cleared above, so usable is false.
    const bool usable = isYearDirectory(state_.Jahrverzeichnis);
    // A database that opens but lacks MWST gives no message; only one that cannot be opened or
    // read is reported with its error.
    if (!usable && hasDatabase(state_.Jahrverzeichnis)) {
        // A year file that cannot be read is not "no company open": say which file failed.
        Database year(state_.Jahrverzeichnis, Database::Mode::ReadOnly);
        if (!year.isOpen() || year.failed()) {
            problem_ = year.lastError();
            ui_.error(problem_);
        }
    }
    // The company configuration is read even when no year is usable.
    readCompanyConfiguration();
    return usable;
}

bool DataSession::writeStartConfiguration()
{
    const bool start = writeStartConfigFile(state_.Programmverzeichnis, state_);
    // An empty M counts as success; both files are always written, even when the first write
    // failed.
    const bool company =
        state_.Mandantverzeichnis.isEmpty() || writeCompanyConfig(state_.Mandantverzeichnis, state_);
    return start && company;
}

// Order: reset state and connections, read the MANDANT record, sign on, open the three databases,
// check the structure, then read the year's currency status and the tax settings.
OpenedYear DataSession::openCompanyYear(const QString& yearDir)
{
    OpenedYear result;
    const QString p = state_.Programmverzeichnis;
    state_.Jahrverzeichnis = clean(yearDir);
    state_.Mandantverzeichnis = clean(state_.Mandantverzeichnis);
    // Cleared first, so a failed opening leaves no tax setting from the previous company.
    state_.AktUstArt = 0;
    closeDatabases();
    locks_->removeStale();

    // The sign-on comes first: it decides whether this session may write at all.
    QSqlRecord companyRecord;
    {
        Database fibu(p, Database::Mode::ReadOnly);
        // A missing MANDANT row leaves companyRecord empty and is not treated as a failure here;
        // only an unreadable list stops the opening.
        if (!fibu.isOpen()
            || !fibu.forEachRow(QStringLiteral("SELECT * FROM MANDANT WHERE Mandant = ?"), {state_.AktMandant},
                                [&](const QSqlQuery& q) {
                                    companyRecord = q.record();
                                    return false;
                                })) {
            result.problem = fibu.lastError();
            return result;
        }
    }
    // The display name is taken from the record read above.
    state_.MandantName = companyDisplayName(companyRecord);
    // A protected company without a sign-on callback never opens.
    if (state_.Passwortschutz && !(signOn_ && signOn_())) {
        result.status = OpenedYear::Status::SignOnFailed;
        result.problem = QStringLiteral("Die Anmeldung ist fehlgeschlagen.");
        return result;
    }
    // Nothing is written in a read-only data root nor in the auditor's session.
    const bool readOnly = readOnly_ || rootReadOnly_;

    // ExistingOnly lets a writable session open only databases already present.
    const Database::Mode mode = readOnly ? Database::Mode::ReadOnly : Database::Mode::ExistingOnly;
    year_ = std::make_unique<Database>(state_.Jahrverzeichnis, mode);
    mandant_ = std::make_unique<Database>(state_.Mandantverzeichnis, mode);
    fibu_ = std::make_unique<Database>(p, mode);
    // If any of the three fails to open, all are closed and the status stays DataError.
    for (const Database* db : {year_.get(), mandant_.get(), fibu_.get()}) {
        if (!db->isOpen()) {
            result.problem = db->lastError();
            closeDatabases();
            return result;
        }
    }

    // A read-only session converts nothing: it looks at the books as they are.
    bool checked = true;
    if (!readOnly) {
        NullProgress quiet;
        checked = checkOnOpening({p, state_.Mandantverzeichnis, state_.Jahrverzeichnis, p}, ui_,
                                 progress_ ? *progress_ : static_cast<Progress&>(quiet))
                  == CheckResult::UpToDate;
        // A failed structure check does not stop the opening: the connections stay open, the state
        // below is still filled, and the status remains StructureFailed. The company passwords are
        // upgraded afterwards whatever the check gave.
        if (!checked) {
            result.status = OpenedYear::Status::StructureFailed;
            result.problem = QStringLiteral("Die Tabellenstruktur von ")
                             + QDir::toNativeSeparators(state_.Jahrverzeichnis)
                             + QStringLiteral(" konnte nicht angepasst werden.");
        }
        // A company list converted from an old installation brings its passwords in clear.
        upgradeCompanyPasswords(p);
    }

    // The pending flag is consumed here, so the currency window is asked for only once.
    result.showCurrencySettings = state_.currencySettingsPending;
    state_.currencySettingsPending = false;

    // Without a BU_JAHR row the year counts as a euro year; otherwise bit 0 of Status decides, so
    // Status 3 gives true and 2 gives false.
    state_.EuroJahr = true;
    const QVariant status =
        mandant_->scalar(QStringLiteral("SELECT Status FROM BU_JAHR WHERE Buchungsjahr = ?"), {state_.AktJahr});
    // A failed query closes all connections, unlike a missing row.
    if (mandant_->failed()) {
        result.status = OpenedYear::Status::DataError;
        result.problem = mandant_->lastError();
        closeDatabases();
        return result;
    }
    if (status.isValid())
        state_.EuroJahr = (status.toInt() & 1) != 0;
    state_.recomputeBookCurrency();

    state_.AktUstArt = companyRecord.value(QStringLiteral("UST_Art")).toInt();
    state_.AktAbArt = companyRecord.value(QStringLiteral("AB_Art")).toInt();
    // Only a passed check yields Opened; a failed one keeps StructureFailed with the databases
    // open.
    if (checked)
        result.status = OpenedYear::Status::Opened;
    return result;
}

OpenedYear DataSession::chooseCompany(int mandant)
{
    const QString p = state_.Programmverzeichnis;
    QString dirName;
    int year = 0;
    const auto dataError = [](const QString& problem) {
        // The default status DataError marks a read failure.
        OpenedYear failed; // status DataError: the caller shows the problem
        failed.problem = problem;
        return failed;
    };
    {
        Database fibu(p, Database::Mode::ReadOnly);
        if (!fibu.forEachRow(QStringLiteral("SELECT Verzeichnis, Buchungsjahr FROM MANDANT WHERE Mandant = ?"),
                             {mandant}, [&](const QSqlQuery& q) {
                                 dirName = q.value(0).toString().trimmed();
                                 year = q.value(1).toInt();
                                 return false;
                             }))
            return dataError(fibu.lastError());
    }
    // An empty directory name, including a key with no MANDANT row, is refused with the warning
    // shown.
    if (dirName.isEmpty()) {
        ui_.warning(kNoCompanyChosen);
        OpenedYear refused;
        refused.status = OpenedYear::Status::Refused;
        refused.problem = kNoCompanyChosen;
        return refused;
    }
    const QString companyDir = clean(QDir(p).filePath(dirName));
    QString yearName;
    // A company directory without a database leaves yearName empty and ends in the refusal below.
    if (hasDatabase(companyDir)) {
        Database m(companyDir, Database::Mode::ReadOnly);
        bool found = false;
        // The found record overwrites year, so the fallback's year is the one that gets opened.
        auto readYear = [&](const QString& sql, const QVariantList& binds) {
            return m.forEachRow(sql, binds, [&](const QSqlQuery& q) {
                year = q.value(0).toInt();
                yearName = q.value(1).toString().trimmed();
                found = true;
                return false;
            });
        };
        // Without its record the year would be opened in the company directory
        // itself and get year tables there: the latest year is taken instead.
        if (!m.isOpen()
            || !readYear(QStringLiteral("SELECT Buchungsjahr, Verzeichnis FROM BU_JAHR WHERE Buchungsjahr = ?"), {year})
            || (!found
                && !readYear(QStringLiteral("SELECT Buchungsjahr, Verzeichnis FROM BU_JAHR ORDER BY Buchungsjahr DESC"),
                             {})))
            return dataError(m.lastError());
    }
    // Example: MANDANT names year 2023, but BU_JAHR has only 2021 and 2022; the descending query
    // opens 2022. A company with no BU_JAHR rows at all reaches this refusal.
    if (yearName.isEmpty()) {
        OpenedYear refused;
        refused.status = OpenedYear::Status::Refused;
        refused.problem = QStringLiteral("Der Mandant hat kein Buchungsjahr in ") + QDir::toNativeSeparators(companyDir)
                          + QLatin1Char('.');
        ui_.error(refused.problem);
        return refused;
    }
    // The state changes only after both lookups succeed, so a refusal keeps the previous company.
    state_.AktMandant = mandant;
    state_.AktJahr = year;
    state_.Mandantverzeichnis = companyDir;
    OpenedYear opened = openCompanyYear(clean(QDir(companyDir).filePath(yearName)));
    // The configuration is read after openCompanyYear whatever its result.
    readCompanyConfiguration();
    return opened;
}

OpenedYear DataSession::changeYear(int year)
{
    QString dirName;
    {
        Database m(state_.Mandantverzeichnis, Database::Mode::ReadOnly);
        // The query runs before the open check; a failure either way gives DataError.
        dirName =
            m.scalar(QStringLiteral("SELECT Verzeichnis FROM BU_JAHR WHERE Buchungsjahr = ?"), {year}).toString().trimmed();
        if (!m.isOpen() || m.failed()) {
            OpenedYear failed;
            failed.problem = m.lastError();
            return failed;
        }
    }
    // The refusal is returned without a message; the caller shows it.
    if (dirName.isEmpty()) {
        OpenedYear refused;
        refused.status = OpenedYear::Status::Refused;
        refused.problem = QStringLiteral("Das Buchungsjahr ") + QString::number(year) + QStringLiteral(" fehlt.");
        return refused;
    }
    // In a writable session MANDANT remembers the year before it is opened, so the next choice of
    // this company starts here even if opening fails.
    if (!readOnly_ && !rootReadOnly_) {
        Database fibu(state_.Programmverzeichnis, Database::Mode::ExistingOnly);
        fibu.exec(QStringLiteral("UPDATE MANDANT SET Buchungsjahr = ? WHERE Mandant = ?"), {year, state_.AktMandant});
    }
    state_.AktJahr = year;
    // The path is joined without cleaning; openCompanyYear cleans it.
    return openCompanyYear(QDir(state_.Mandantverzeichnis).filePath(dirName));
}

bool DataSession::confirmShutdown()
{
    return ui_.askYesNo(QStringLiteral("Frage"), QStringLiteral("Möchten Sie ") + CompanyState::Programmtitel()
                                                     + QStringLiteral(" wirklich beenden ?"));
}

// AKT_MANDANT holds the year directory, not the company key; both values use native separators,
// and sync writes them out immediately.
void DataSession::writeProgramSettings()
{
    settings_.writeString(QStringLiteral("FIBU"), QStringLiteral("Verzeichnis"),
                          QDir::toNativeSeparators(state_.Programmverzeichnis));
    settings_.writeString(QStringLiteral("FIBU"), QStringLiteral("AKT_MANDANT"),
                          QDir::toNativeSeparators(state_.Jahrverzeichnis));
    settings_.sync();
}

// Any read error is dropped here; the caller only sees an invalid range.
DateRange DataSession::yearBounds() const
{
    return readFiscalYearBounds(state_.Programmverzeichnis, state_.Mandantverzeichnis, state_.AktMandant,
                                state_.AktJahr);
}

} // namespace kx
