#pragma once
#include "reportpreview.h"

#include "reportdata/printjob.h"
#include "reportdata/printsteps.h"
#include "reportfiles.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace kx::gui {

// TDruckerausgabe ("Druckerausgabe"): where a report goes. A window hands
// the print kind, the project and, where it prints its own rows, the
// dataset; the buttons run the job to the printer, the preview, a PDF or
// an HTML file, or store the printer for the project.
class TDruckerausgabe : public QDialog {
    Q_OBJECT
public:
    // Builds the job of an evaluation that computes its own records and
    // names; nothing with a German error when it cannot.
    using JobBuilder = std::function<std::optional<PrintJob>(QString* error)>;

    // projectPath: the project file (see reportProjectPath).
    TDruckerausgabe(const ReportContext& context, UserQuestions& ui, int kind, const QString& projectPath,
                    std::optional<ReportDataset> dataset, QWidget* parent = nullptr);

    // The job comes from the evaluation instead of the kind's source.
    void setJobBuilder(JobBuilder builder) { buildJob_ = std::move(builder); }

    // Runs the job to the destination; false when it could not start (the
    // message has been shown) or the user cancelled.
    bool run(PrintDestination destination);
    void setupPrinter();
    // Where the job went when the dialog closed after a successful run;
    // nothing after "Abbrechen".
    std::optional<PrintDestination> chosenDestination() const { return chosen_; }

    // Export files are asked for through this (tests answer it).
    void setFileChooser(ReportPreview::FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The preview is shown modally; tests look at it while it is open.

private:
    // The job through the engine; nothing when it failed (message shown).
    std::optional<ReportJob> printed();

    ReportContext context_;
    UserQuestions& ui_;
    int kind_;
    QString projectPath_;
    std::optional<ReportDataset> dataset_;
    ReportPreview::FileChooser chooseFile_;
    JobBuilder buildJob_;
    std::optional<PrintDestination> chosen_;
};

// Opens the print dialog for a project of the open year (found as
// reportProjectPath does).
void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     std::optional<ReportDataset> dataset);
// The same for an evaluation that builds its own job.
void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     TDruckerausgabe::JobBuilder buildJob);

} // namespace kx::gui
