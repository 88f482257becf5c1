#pragma once
#include "companystate.h"
#include "fiscalyearbounds.h"
#include "store/recordlocks.h"

#include <QString>
#include <functional>
#include <memory>

namespace kx {

class Database;
class Progress;
class SettingsStore;
class UserQuestions;

// Result of opening a company-year.
struct OpenedYear {
    enum class Status { Opened, Refused, DataError, StructureFailed, SignOnFailed };
    Status status = Status::DataError;
    QString problem;               // the German text of a failure
    bool showCurrencySettings = false; // the currency settings window is due now
    bool ok() const { return status == Status::Opened; }
};

// The data session of one running program: prepares the data root, reads and
// writes the start configuration, opens companies and years, and keeps the
// company state and the three database connections that point at P, M and J.
class DataSession {
public:
    DataSession(CompanyState& state, UserQuestions& ui, SettingsStore& settings);
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    // Main window creation: P and P/TEMP, the template directories from the
    // share directory, Tempverzeichnis, stale locks removed, MANDANT created
    // empty from MAN_ST when missing, what interrupted company and year
    // creations left removed. False (and problem()) when P cannot be
    // prepared.
    // A data root this user may not write is opened for reading only: nothing
    // is created, refreshed or converted in it (dataRootReadOnly()).
    bool start(const QString& programDir, const QString& shareDir);
    bool dataRootReadOnly() const { return rootReadOnly_; }
    // The share directory start() was given (delivered templates and pages).
    const QString& shareDirectory() const { return shareDir_; }

    // FIBU5.CFG (or its older forms) with relocation, then MANDANT.CFG.
    // True when the year directory holds the year's tables.
    bool readStartConfiguration();
    // FIBU5.CFG, then MANDANT.CFG of the open company.
    bool writeStartConfiguration();

    // Opens the year directory; Mandantverzeichnis, AktMandant and AktJahr
    // have been set by the caller.
    OpenedYear openCompanyYear(const QString& yearDir);
    // The chooser's confirmation for a company (key Mandant): opens its
    // current year and reads its configuration. A company whose current year
    // has no year record opens in its latest year.
    OpenedYear chooseCompany(int mandant);
    // Opens another year of the open company and makes it the company's next year.
    OpenedYear changeYear(int year);

    // Shutdown question "Möchten Sie ... wirklich beenden ?"; true on Yes.
    bool confirmShutdown();
    // Window closed: the values for the maker's other programs.
    void writeProgramSettings();

    DateRange yearBounds() const;

    // Sign-on when Passwortschutz is on; the caller supplies it. Without one a
    // protected company does not open.
    void setSignOn(std::function<bool()> signOn) { signOn_ = std::move(signOn); }
    void setProgress(Progress* progress) { progress_ = progress; }
    // The tax auditor's session: the next openings open every database
    // read-only and run neither the structure check nor any other write.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    CompanyState& state() { return state_; }
    RecordLocks& locks() { return *locks_; }
    const QString& problem() const { return problem_; }
    Database* DB_Fibu() const { return fibu_.get(); }
    Database* DB_Mandant() const { return mandant_.get(); }
    Database* DB_Mandant_Jahr() const { return year_.get(); }
    // The open year's connection, or null while no year is open: what the
    // main window hands to its account list and its runs on the open year.
    Database* openYearDatabase() const;

private:
    void chooseTempDirectory();
    // MANDANT.CFG of Mandantverzeichnis; a damaged one is kept and reported.
    void readCompanyConfiguration();
    void warnDamaged(const QString& problem, const QString& file);
    bool chosenOutsideDataRoot(const QString& companyDir) const;
    void closeDatabases();

    CompanyState& state_;
    UserQuestions& ui_;
    SettingsStore& settings_;
    Progress* progress_ = nullptr;
    bool readOnly_ = false;
    std::function<bool()> signOn_;
    std::unique_ptr<RecordLocks> locks_;
    std::unique_ptr<Database> fibu_, mandant_, year_;
    QString shareDir_;
    QString problem_;
    bool rootReadOnly_ = false;
};

// True when a year directory holds the year's tables (the VAT keys table MWST).
bool isYearDirectory(const QString& dir);

// Relocation of a data root that moved: the tail of the stored path from its
// "\MAN" or "/MAN" (upper-cased search, at most 200 characters) appended to P.
// Empty when the path has no such part.
QString relocatedPath(const QString& storedPath, const QString& programDir);

// Changing company or year, backup, restore and the structure checks refuse
// while document windows are open: shows the "Achtung:" notice and returns false.
bool requireClosedWindows(UserQuestions& ui, int openDocumentWindows);

} // namespace kx
