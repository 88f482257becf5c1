#pragma once
#include "printkinds.h"
#include "reportnames.h"
#include "reportvalues.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

// Rows handed to a job: the directory whose database holds them and a
// constant statement with its bound values.
struct ReportDataset {
    QString directory;
    QString statement;
    QVariantList binds;
};

// Where a job reads from and the values it shows.
struct ReportContext {
    QString programDirectory; // P: MANDANT
    QString companyDirectory; // M: GELD, tododb, ANLAGEN
    QString yearDirectory;    // J: BUCHUNG, KONTEN, ...
    int company = 0;          // `Mandant` of the current company
    qint64 activeCurrency = 0; // the `Zaehler` a currency value below 1 stands for
    // The program-wide values of the last evaluation; they outlive every
    // job, whose records read them while they print.
    const ReportValues* values = nullptr;
    QString costCentre; // "KOSTENSTELLE": the cost centre chosen for the journal
};

// Adds the names a running report sets per record (journal totals, the
// balance list's account values) to the names generated from the row.
using RecordHook = std::function<void(const QSqlRecord& row, NameList& names)>;

// The records of a list job, read from the database one at a time, so a
// journal of a million postings never sits in memory.
class ReportRecords {
public:
    virtual ~ReportRecords() = default;
    // Moves to the next record; false at the end and on a failure (error()).
    virtual bool next() = 0;
    // The names of the current record.
    virtual const NameList& names() const = 0;
    // Empty, or the German text of the failure that ended the records.
    virtual QString error() const = 0;
    // False for a record that only opens and closes its group (no detail line).
    virtual bool detail() const { return true; }
};

// One print job as the report engine runs it: the variables, the fields
// every record shares, and for list projects the records.
struct PrintJob {
    QString projectFile;
    ProjectType type = ProjectType::None;
    int kind = 0;
    NameList variables;
    // Fields defined for the whole job; a record's own names replace them.
    NameList fields;
    // List jobs with rows: opens the records from the first (again for a
    // second run); empty when the job prints its page objects only.
    std::function<std::unique_ptr<ReportRecords>()> openRecords;
    // Set: each group starts on a new page (or not), whatever the project says.
    std::optional<bool> groupStartsPage;
};

// The names of kind 0: the current company's MANDANT record under
// "FIRMA_" and "ZEITRAUM", "BERICHTIGT", "BELEGE", "AUSWERTUNG".
std::optional<NameList> companyNames(const ReportContext& context, QString* error);

// The variables of a kind: for a kind with rows the names of the dataset's
// first record (the kind's own source when dataset is empty) with the
// kind's fixed names; for kinds 10, 20 and 21 the computed values. withCount
// adds "ANZAHL", the number of rows.
std::optional<NameList> kindVariables(const ReportContext& context, int kind,
                                      const std::optional<ReportDataset>& dataset, bool withCount, QString* error);

// The records of a kind over a dataset (or the kind's source).
std::unique_ptr<ReportRecords> openKindRecords(const ReportContext& context, int kind,
                                              const std::optional<ReportDataset>& dataset, RecordHook hook);

struct ListJobRequest {
    int kind = 0;
    QString projectFile;
    std::optional<ReportDataset> dataset; // kinds 11 and 12 must pass their own
    RecordHook perRecord;
};

// A list job. Kinds 11 and 12 get no kind or company names: the open-items
// module supplies every name through perRecord.
std::optional<PrintJob> buildListJob(const ReportContext& context, const ListJobRequest& request, QString* error);

// A card job: the company's names and the kind's variables.
std::optional<PrintJob> buildCardJob(const ReportContext& context, int kind, const QString& projectFile,
                                      const std::optional<ReportDataset>& dataset, QString* error);

// The currency records of the company directory; empty without GELD.
std::optional<CurrencyRecords> readCurrencyRecords(const QString& companyDirectory, qint64 activeCurrency,
                                                   QString* error);

// The path of a text template: the user's in the program directory, else the
// delivered one (as report projects are found).
QString templateFilePath(const QString& programDirectory, const QString& name);

} // namespace kx
