/*
 * Lets the user send one report project, or a form of several card projects, to the printer, a
 * preview, a PDF or an HTML file, or store a printer choice for the project. Each destination
 * button goes through run(), which first asks for a target file for PDF and HTML. It then hands a
 * PDF to an installed writer, builds every page of a form through printedForm(), or builds the
 * single job through printed(). printed() takes its job from an installed builder or, failing
 * that, from the project's type. The dialog closes only after a successful run, and setupPrinter()
 * may move projectPath_ to a user copy that later runs read.
 */
#include "tdruckerausgabe.h"

#include "reportfiles.h"

#include "books/companystate.h"
#include "common/userquestions.h"
#include "report/reportrender.h"
#include "reportdata/reportlocations.h"
#include "reports/printrun.h"
#include "common/waitingwindow.h"
#include "reports/statementprint.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Every button gets an object name, so other code can find it with findChild, and a minimum width
// of 180 pixels.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(180);
    return b;
}

} // namespace

TDruckerausgabe::TDruckerausgabe(const ReportContext& context, UserQuestions& ui, int kind,
                                 const QString& projectPath, std::optional<ReportDataset> dataset, QWidget* parent)
    : QDialog(parent), context_(context), ui_(ui), kind_(kind), projectPath_(projectPath), dataset_(std::move(dataset))
{
    setObjectName(QStringLiteral("TDruckerausgabe"));
    setWindowTitle(QStringLiteral("Druckerausgabe"));
    // The default chooser proposes a file in the home directory named after the project. For
    // example, ".../Saldenliste.LST" with "PDF" gives "Saldenliste.pdf", and any format other than
    // "PDF" gets the html suffix. An empty result means the file dialog was cancelled;
    // setFileChooser can replace this.
    chooseFile_ = [this](const QString& format) {
        const QString suffix = format == QLatin1String("PDF") ? QStringLiteral("pdf") : QStringLiteral("html");
        return QFileDialog::getSaveFileName(
            this, format + QStringLiteral("-Ausgabe"),
            QDir::home().filePath(QFileInfo(projectPath_).completeBaseName() + QLatin1Char('.') + suffix),
            format + QStringLiteral(" (*.") + suffix + QLatin1Char(')'));
    };

    // The title starts as the project's own title or its file name; setReportTitle can overwrite
    // it later.
    title_ = new QLabel(reportTitleOf(projectPath_), this);
    title_->setObjectName(QStringLiteral("LB_Projekt"));
    title_->setWordWrap(true);
    auto* print = button(QStringLiteral("BB_Drucken"), QStringLiteral("&Drucken"), this);
    auto* preview = button(QStringLiteral("BB_Vorschau"), QStringLiteral("&Vorschau"), this);
    auto* pdf = button(QStringLiteral("BB_PDF"), QStringLiteral("PDF-Ausgabe"), this);
    auto* html = button(QStringLiteral("BB_HTML"), QStringLiteral("HTML-Ausgabe"), this);
    auto* setup = button(QStringLiteral("BB_Einrichten"), QStringLiteral("&Drucker einrichten"), this);
    auto* cancel = button(QStringLiteral("BB_Abbrechen"), QStringLiteral("Abbrechen"), this);
    print->setDefault(true);
    // The setup button appears only for the project types and kinds that printerSetupOffered
    // allows.
    setup->setVisible(printerSetupOffered(projectTypeOf(projectPath_), kind_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{print, preview, pdf, html, setup})
        layout->addWidget(w);
    layout->addSpacing(6);
    layout->addWidget(cancel);
    // With a fixed size constraint, the dialog always takes the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The frame shows the whole title beside its buttons: the dialog is as
    // wide as the title's text with room for the frame's own buttons (the
    // fixed size follows the widest row, so the row of the report's name
    // carries the width).
    title_->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);

    // The dialog closes and records the destination only when the run succeeds. After a failure or
    // a cancelled file dialog it stays open, so another destination can be chosen.
    const auto runAndClose = [this](PrintDestination destination) {
        if (run(destination)) {
            chosen_ = destination;
            accept();
        }
    };
    connect(print, &QPushButton::clicked, this, [runAndClose] { runAndClose(PrintDestination::Print); });
    connect(preview, &QPushButton::clicked, this, [runAndClose] { runAndClose(PrintDestination::Preview); });
    connect(pdf, &QPushButton::clicked, this, [runAndClose] { runAndClose(PrintDestination::Pdf); });
    connect(html, &QPushButton::clicked, this, [runAndClose] { runAndClose(PrintDestination::Html); });
    connect(setup, &QPushButton::clicked, this, &TDruckerausgabe::setupPrinter);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDruckerausgabe::setReportTitle(const QString& title)
{
    title_->setText(title);
}

// Passing an empty list shows the HTML button again.
void TDruckerausgabe::setFollowingPages(const QStringList& projectFiles)
{
    followingPages_ = projectFiles;
    // The HTML button is hidden for forms because run() has no HTML path when there are following
    // pages.
    if (auto* html = findChild<QPushButton*>(QStringLiteral("BB_HTML")))
        html->setVisible(followingPages_.isEmpty());
}

// The first job comes from printed(), with its waiting window and type rules. Each following page
// is built as a card job of the same kind and dataset and is run against the directory of its own
// project file. A failure on any page shows its message and discards every job already built.
std::optional<std::vector<std::unique_ptr<ReportJob>>> TDruckerausgabe::printedForm()
{
    std::vector<std::unique_ptr<ReportJob>> jobs;
    std::optional<ReportJob> first = printed();
    if (!first)
        return std::nullopt;
    jobs.push_back(std::make_unique<ReportJob>(std::move(*first)));
    for (const QString& page : followingPages_) {
        QString error;
        const auto job = buildCardJob(context_, kind_, page, dataset_, &error);
        auto engine = std::make_unique<ReportJob>();
        const QString path = reportProjectPath(context_.programDirectory, page);
        if (!job || !runPrintJob(*job, QFileInfo(path).absolutePath(), *engine, &error)) {
            ui_.warning(error);
            return std::nullopt;
        }
        jobs.push_back(std::move(engine));
    }
    return jobs;
}

// A blank title counts as none, and the title is returned trimmed. For example, "  Saldenliste "
// becomes "Saldenliste", while an unreadable "/x/abc.LST" gives "abc.LST".
QString reportTitleOf(const QString& projectPath)
{
    const ProjectRead read = readReportProject(projectPath);
    if (read.project && !read.project->title.trimmed().isEmpty())
        return read.project->title.trimmed();
    return QFileInfo(projectPath).fileName();
}

QString savedAtMessage(const QString& file)
{
    return QStringLiteral("Gespeichert unter: ") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// The job source is chosen in order: the builder set by setJobBuilder wins, then the project type
// as judged from the file name alone, List or Card. Any other type ends with a warning and no job.
std::optional<ReportJob> TDruckerausgabe::printed()
{
    const QString file = QFileInfo(projectPath_).fileName();
    QString error;
    const ProjectType type = projectTypeOf(file);
    std::optional<PrintJob> job;
    if (buildJob_)
        job = buildJob_(&error);
    else if (type == ProjectType::List)
        job = buildListJob(context_, {kind_, file, dataset_, {}}, &error);
    else if (type == ProjectType::Card)
        job = buildCardJob(context_, kind_, file, dataset_, &error);
    else
        error = QStringLiteral("\"%1\" ist kein Listen- (.LST) oder Karteikartenprojekt (.CRD).").arg(file);
    if (!job) {
        ui_.warning(error);
        return std::nullopt;
    }
    ReportJob engine;
    // A long list shows the waiting window as soon as the run reports progress.
    TWarten waiting(this);
    // The run may be stopped from the waiting window. A stop comes back as a failure with an empty
    // error.
    waiting.setCancellable(true);
    const bool done = runPrintJob(*job, QFileInfo(projectPath_).absolutePath(), engine, &error, &waiting);
    // The waiting window is finished before the result is checked, so it is gone before any
    // warning appears.
    waiting.finish();
    if (!done) {
        if (!error.isEmpty()) // empty: the user stopped the run
            ui_.warning(error);
        return std::nullopt;
    }
    return engine;
}

// The target file is asked for first, so cancelling the file dialog returns before any job is
// built. For PDF, an installed writer takes precedence over both the form and the single project.
bool TDruckerausgabe::run(PrintDestination destination)
{
    QString target;
    if (destination == PrintDestination::Pdf || destination == PrintDestination::Html) {
        target = chooseFile_(printStartFor(destination).exportFormat);
        if (target.isEmpty())
            return false;
    }
    // The writer gets only the file name; no job is built or run here.
    if (destination == PrintDestination::Pdf && writePdf_) {
        QString problem;
        if (!writePdf_(target, &problem)) {
            ui_.warning(problem);
            return false;
        }
        ui_.information(savedAtMessage(target));
        return true;
    }
    // A form builds all its pages up front, so one failing page stops the whole output before
    // anything is written or printed.
    if (!followingPages_.isEmpty()) {
        auto jobs = printedForm();
        if (!jobs)
            return false;
        switch (destination) {
        case PrintDestination::Pdf: {
            QString problem;
            if (!exportJobsPdf(*jobs, target, &problem)) {
                ui_.warning(problem);
                return false;
            }
            ui_.information(savedAtMessage(target));
            return true;
        }
        // All pages are handed over in one list, so the printer is asked for once.
        case PrintDestination::Print: {
            std::vector<ReportJob*> pages;
            for (const auto& job : *jobs)
                pages.push_back(job.get());
            ReportPreview::printJobs(pages, ui_, this);
            return true;
        }
        // Each page opens its own modal preview, and the next one opens only after the previous
        // one closes.
        case PrintDestination::Preview:
            for (auto& job : *jobs) {
                ReportPreview preview(std::move(*job), ui_, this);
                preview.setFileChooser(chooseFile_);
                preview.exec();
            }
            return true;
        // This case cannot be reached through the buttons, since setFollowingPages hides the HTML
        // button.
        case PrintDestination::Html:
            return false;
        }
        return false;
    }
    std::optional<ReportJob> job = printed();
    if (!job)
        return false;
    // This failure holder differs from the QString errors above; printFailureMessage turns it into
    // the shown text together with the project path.
    ReportError error;
    switch (destination) {
    case PrintDestination::Pdf:
        if (!exportReportPdf(*job, target, &error)) {
            ui_.warning(printFailureMessage(error, projectPath_));
            return false;
        }
        ui_.information(savedAtMessage(target));
        return true;
    case PrintDestination::Html:
        if (!exportReportHtml(*job, target, &error)) {
            ui_.warning(printFailureMessage(error, projectPath_));
            return false;
        }
        ui_.information(savedAtMessage(target));
        return true;
    // A preview counts as a successful run whatever the user does inside it, so the dialog then
    // closes.
    case PrintDestination::Preview: {
        ReportPreview preview(std::move(*job), ui_, this);
        preview.setFileChooser(chooseFile_);
        preview.exec();
        return true;
    }
    // Printing goes through a preview object that is never shown; printPages sends its pages
    // straight to the printer.
    case PrintDestination::Print: {
        ReportPreview pages(std::move(*job), ui_, this);
        pages.printPages();
        return true;
    }
    }
    // This is reached only for a value outside the four destinations.
    return false;
}

// The QPrinter is preset from the project: its stored printer only if that printer is installed,
// otherwise the system default, plus the copies and duplex. Cancelling leaves the project and
// projectPath_ untouched.
void TDruckerausgabe::setupPrinter()
{
    ProjectRead read = readReportProject(projectPath_);
    if (!read.project) {
        ui_.warning(printFailureMessage(read.error, projectPath_));
        return;
    }
    ReportProject& project = *read.project;
    QPrinter printer;
    if (!project.printer.printer.isEmpty() && !QPrinterInfo::printerInfo(project.printer.printer).isNull())
        printer.setPrinterName(project.printer.printer);
    printer.setCopyCount(project.printer.copies);
    printer.setDuplex(project.printer.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucker einrichten"));
    // Printing to a file is switched off because file output has its own PDF and HTML buttons.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Duplex is stored as a yes or no, so any duplex mode other than none is saved as true.
    project.printer = {printer.printerName(), printer.copyCount(), printer.duplex() != QPrinter::DuplexNone};
    // The delivered project stays as shipped; the changed one goes to the
    // program directory and is found there from now on.
    const QString target = userProjectPath(context_.programDirectory, QFileInfo(projectPath_).fileName());
    ReportError error;
    if (!writeReportProject(project, target, &error)) {
        ui_.warning(error.text);
        return;
    }
    // Later runs and later setups in this dialog read the user copy. The title shown is not read
    // again.
    projectPath_ = target;
}

// The project name is resolved through reportProjectPath in the program directory. The dialog is
// modal, and its result is not used.
void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     std::optional<ReportDataset> dataset)
{
    const ReportContext context = reportContextOf(state);
    TDruckerausgabe dialog(context, ui, kind, reportProjectPath(context.programDirectory, project), std::move(dataset),
                           parent);
    dialog.exec();
}

void showPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind, const QString& project,
                     TDruckerausgabe::JobBuilder buildJob)
{
    const ReportContext context = reportContextOf(state);
    // No dataset is passed, since the builder produces the job's records itself.
    TDruckerausgabe dialog(context, ui, kind, reportProjectPath(context.programDirectory, project), std::nullopt,
                           parent);
    dialog.setJobBuilder(std::move(buildJob));
    dialog.exec();
}

void showFormPrintDialog(const CompanyState& state, UserQuestions& ui, QWidget* parent, int kind,
                         const QStringList& pages)
{
    // For example, pages {A, B, C} opens the dialog on A, with B and C as following pages; an
    // empty list opens nothing.
    if (pages.isEmpty())
        return;
    const ReportContext context = reportContextOf(state);
    TDruckerausgabe dialog(context, ui, kind, reportProjectPath(context.programDirectory, pages.first()), std::nullopt,
                           parent);
    dialog.setFollowingPages(pages.mid(1));
    dialog.exec();
}

} // namespace kx::gui
