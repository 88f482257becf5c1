#pragma once
#include "reportpreview.h"

#include "reportdata/printjob.h"
#include "reportdata/printsteps.h"
#include "reportfiles.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>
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
    // A form of several pages written to a PDF file as one document (the
    // VAT return's front and back): "PDF-Ausgabe" hands the chosen file to
    // this instead of exporting the project alone. False with a German error.
    using PdfWriter = std::function<bool(const QString& file, QString* error)>;
    void setPdfWriter(PdfWriter writer) { writePdf_ = std::move(writer); }
    // What the dialog names as the report (instead of the project's own title).
    void setReportTitle(const QString& title);
    // A form of several card projects of the dialog's kind (the cash-basis
    // result's pages): the projects after the dialog's own go with the same
    // choice, so the printer is asked for once and a PDF is one file of all
    // pages. The form is no HTML page: that button goes.
    void setFollowingPages(const QStringList& projectFiles);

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
    // The dialog's job and those of the following pages; nothing when one
    // failed (message shown).
    std::optional<std::vector<std::unique_ptr<ReportJob>>> printedForm();

    ReportContext context_;
    UserQuestions& ui_;
    int kind_;
    QString projectPath_;
    std::optional<ReportDataset> dataset_;
    ReportPreview::FileChooser chooseFile_;
    JobBuilder buildJob_;
    PdfWriter writePdf_;
    QStringList followingPages_;
    std::optional<PrintDestination> chosen_;
    QLabel* title_ = nullptr;
};

// What the print dialog shows for a project: its title (the report's name,
// "Saldenliste"), or the file name when the project has none or cannot be read.
QString reportTitleOf(const QString& projectPath);

// The line that tells where an export was saved: "Gespeichert unter: " and
// the full path.
QString savedAtMessage(const QString& file);

// Opens the print dialog for a project of the open year (found as
// reportProjectPath does).
void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     std::optional<ReportDataset> dataset);
// The same for an evaluation that builds its own job.
void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     TDruckerausgabe::JobBuilder buildJob);

// The print dialog for a form of several card projects (first the dialog's
// own, then the following pages): asked once for all of them.
void showFormPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind,
                         const QStringList& pages);

} // namespace kx::gui
