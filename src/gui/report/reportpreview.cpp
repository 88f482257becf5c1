/*
 * Shows one laid-out page of a print job at a time as a scaled image in a scroll area, with
 * toolbar buttons and keys changing the page and the zoom. Every change goes through showPage or
 * setZoom, which store the new page or zoom and call refresh. refresh asks pageImage for the
 * picture at 96 dpi times the zoom and enables the navigation buttons to match. Exports ask the
 * file chooser for a target, hand the whole job to the PDF, HTML or image writer, and report the
 * result through the user questions. Printing, also usable for several jobs at once, flattens
 * their pages into one numbered sequence, so the print dialog's page range spans all of them.
 */
#include "reportpreview.h"

#include "common/userquestions.h"
#include "report/reportrender.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kx::gui {

namespace {

// Screen resolution that a zoom of 1.0 maps to; pageImage renders at this times the zoom, so zoom
// 1.25 gives 120 dpi.
constexpr double kScreenDpi = 96;
// Bounds for setZoom: from 1.0, six presses of + (×1.25 each) reach about 3.81 and the seventh
// stops at 4.0; seven presses of − stop at 0.25.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// Builds a text-only tool button with an object name and tooltip, owned by the given parent.
QToolButton* tool(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Default target chooser. PNG asks for a directory, since every page becomes its own image. The
// other formats ask for a file in the home directory named after baseName, with suffix pdf for PDF
// and html otherwise. A cancelled dialog gives an empty string, which exportAs treats as cancel.
QString defaultChooser(QWidget* parent, const QString& baseName, const QString& format)
{
    if (format == QLatin1String("PNG"))
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Verzeichnis für die Seitenbilder"));
    const QString suffix = format == QLatin1String("PDF") ? QStringLiteral("pdf") : QStringLiteral("html");
    return QFileDialog::getSaveFileName(parent, format + QStringLiteral("-Ausgabe"),
                                        QDir::home().filePath(baseName + QLatin1Char('.') + suffix),
                                        format + QStringLiteral(" (*.") + suffix + QLatin1Char(')'));
}

} // namespace

ReportPreview::ReportPreview(ReportJob job, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), job_(std::move(job)), ui_(ui)
{
    setObjectName(QStringLiteral("Vorschau"));
    setWindowTitle(QStringLiteral("Vorschau"));
    // The project is only read once the job has started; otherwise the name stays empty and the
    // chooser falls back to "Bericht". A title "Journal.x" gives "Journal".
    const QString baseName = job_.started() ? QFileInfo(job_.project().title).completeBaseName() : QString();
    // Captures this so the file dialogs belong to the preview; setFileChooser replaces the whole
    // function.
    chooseFile_ = [this, baseName](const QString& format) {
        return defaultChooser(this, baseName.isEmpty() ? QStringLiteral("Bericht") : baseName, format);
    };

    auto* bar = new QHBoxLayout;
    first_ = tool(QStringLiteral("SB_Erste"), QStringLiteral("|<"), QStringLiteral("Erste Seite (Pos1)"), this);
    previous_ = tool(QStringLiteral("SB_Zurueck"), QStringLiteral("<"), QStringLiteral("Vorige Seite (Bild auf)"), this);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LB_Seite"));
    // Sized for the longest expected text, so the toolbar does not shift as the page label
    // changes.
    position_->setMinimumWidth(position_->fontMetrics().horizontalAdvance(QStringLiteral("Seite 9999 von 9999")) + 8);
    position_->setAlignment(Qt::AlignCenter);
    next_ = tool(QStringLiteral("SB_Weiter"), QStringLiteral(">"), QStringLiteral("Nächste Seite (Bild ab)"), this);
    last_ = tool(QStringLiteral("SB_Letzte"), QStringLiteral(">|"), QStringLiteral("Letzte Seite (Ende)"), this);
    auto* zoomOut = tool(QStringLiteral("SB_Verkleinern"), QStringLiteral("−"), QStringLiteral("Verkleinern (-)"), this);
    auto* zoomIn = tool(QStringLiteral("SB_Vergroessern"), QStringLiteral("+"), QStringLiteral("Vergrößern (+)"), this);
    auto* fit = tool(QStringLiteral("SB_Seitenbreite"), QStringLiteral("Seitenbreite"), QStringLiteral("Seitenbreite"), this);
    auto* print = new QPushButton(QStringLiteral("&Drucken"), this);
    print->setObjectName(QStringLiteral("BB_Drucken"));
    auto* pdf = new QPushButton(QStringLiteral("&PDF"), this);
    pdf->setObjectName(QStringLiteral("BB_PDF"));
    auto* html = new QPushButton(QStringLiteral("&HTML"), this);
    html->setObjectName(QStringLiteral("BB_HTML"));
    auto* png = new QPushButton(QStringLiteral("&Bilder"), this);
    png->setObjectName(QStringLiteral("BB_Bilder"));
    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("BB_Schliessen"));
    close->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, position_, next_, last_})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(zoomOut);
    bar->addWidget(zoomIn);
    bar->addWidget(fit);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{print, pdf, html, png, close})
        bar->addWidget(w);

    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("Seite"));
    picture_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("SC_Seite"));
    scroll_->setWidget(picture_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Because the scroll area takes no focus, page and zoom keys reach keyPressEvent instead of
    // scrolling the area.
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(0); });
    // Targets out of range, such as page -1 on the first page, are clamped by showPage.
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(fit, &QToolButton::clicked, this, &ReportPreview::zoomToFit);
    connect(print, &QPushButton::clicked, this, &ReportPreview::printPages);
    connect(pdf, &QPushButton::clicked, this, [this] { exportAs(QStringLiteral("PDF")); });
    connect(html, &QPushButton::clicked, this, [this] { exportAs(QStringLiteral("HTML")); });
    connect(png, &QPushButton::clicked, this, [this] { exportAs(QStringLiteral("PNG")); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    resize(900, 720);
    // Paints the first page, or "keine Seite", before the dialog is shown.
    refresh();
}

QImage ReportPreview::pageImage() const
{
    // A job that has not started or has no pages yields a null image, which refresh shows as an
    // empty picture.
    if (!job_.started() || pageCount() == 0)
        return {};
    // Laying a page out is cached by the job; const only towards the window.
    return reportPageImage(const_cast<ReportJob&>(job_).page(page_), job_.project().page, kScreenDpi * zoom_);
}

void ReportPreview::refresh()
{
    const int total = pageCount();
    picture_->setPixmap(QPixmap::fromImage(pageImage()));
    // With zero pages, page_ stays 0 and 1 < 0 fails, so all four navigation buttons are disabled.
    position_->setText(total == 0 ? QStringLiteral("keine Seite")
                                  : QStringLiteral("Seite %1 von %2").arg(page_ + 1).arg(total));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < total);
    last_->setEnabled(page_ + 1 < total);
}

void ReportPreview::showPage(int index)
{
    // Clamps into the valid range. With 5 pages, index 7 becomes 4 and -1 becomes 0; with no pages
    // the upper bound is max(0, -1) = 0.
    const int clamped = std::clamp(index, 0, std::max(0, pageCount() - 1));
    // An unchanged page skips the repaint and keeps the scroll position.
    if (clamped == page_)
        return;
    page_ = clamped;
    refresh();
    // Each newly shown page starts at its top.
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    // Every zoom path ends here, so the limits hold for buttons, keys and zoomToFit alike; refresh
    // re-renders at the new resolution.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    refresh();
}

void ReportPreview::zoomToFit()
{
    if (!job_.started())
        return;
    // Page width in pixels at zoom 1.0: a 210 mm page gives 210 / 25.4 × 96 ≈ 793.7 px.
    const double pagePixels = job_.project().page.pageWidth() / 25.4 * kScreenDpi;
    // Keeps 16 px free. An 816 px viewport gives room 800, so zoom ≈ 800 / 793.7 ≈ 1.008.
    const int room = scroll_->viewport()->width() - 16;
    // A zero page width, or a viewport too narrow to leave room, leaves the zoom unchanged.
    if (pagePixels > 0 && room > 0)
        setZoom(room / pagePixels);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    // Paging and zoom keys are handled here and not passed on; every other key, Escape included,
    // goes to QDialog.
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(pageCount() - 1);
        return;
    case Qt::Key_Plus:
        setZoom(zoom_ * 1.25);
        return;
    case Qt::Key_Minus:
        setZoom(zoom_ / 1.25);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool ReportPreview::exportAs(const QString& format)
{
    // Empty means cancelled: returns false without any message.
    const QString target = chooseFile_(format);
    if (target.isEmpty())
        return false;
    ReportError error;
    bool done = false;
    if (format == QLatin1String("PDF"))
        done = exportReportPdf(job_, target, &error);
    else if (format == QLatin1String("HTML"))
        done = exportReportHtml(job_, target, &error);
    else
        done = exportReportImages(job_, target, QStringLiteral("Seite"), "PNG", 150, &error);
    // Failure shows the writer's error text; success shows the target as an absolute path with
    // native separators.
    if (!done)
        ui_.warning(error.text);
    else
        ui_.information(QStringLiteral("Gespeichert unter: ") +
                        QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
    return done;
}

void ReportPreview::printPages()
{
    // Uses the same path as multi-job printing, so printing one preview and printing a form behave
    // alike.
    printJobs({&job_}, ui_, this);
}

void ReportPreview::printJobs(const std::vector<ReportJob*>& jobs, UserQuestions& ui, QWidget* parent)
{
    // Every page of every job, in order.
    std::vector<std::pair<ReportJob*, int>> pages;
    // Null and unstarted jobs are skipped; if no pages remain, returns before the printer dialog
    // is shown.
    for (ReportJob* job : jobs)
        if (job && job->started())
            for (int i = 0; i < job->pageCount(); ++i)
                pages.emplace_back(job, i);
    if (pages.empty())
        return;
    ReportJob& first = *pages.front().first;
    QPrinter printer(QPrinter::HighResolution);
    const PrinterSetup& chosen = first.project().printer;
    // The stored printer name is used only if the system knows that printer; otherwise QPrinter's
    // default stays.
    if (!chosen.printer.isEmpty() && !QPrinterInfo::printerInfo(chosen.printer).isNull())
        printer.setPrinterName(chosen.printer);
    printer.setCopyCount(chosen.copies);
    printer.setDuplex(chosen.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    const auto setPage = [&printer](const PageSetup& setup) {
        printer.setPageSize(QPageSize(QSizeF(setup.width, setup.height), QPageSize::Millimeter));
        printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    // The dialog opens with the first job's page size and orientation. Full-page mode puts
    // painting coordinates at the paper edge rather than the printable area.
    setPage(first.project().page);
    printer.setFullPage(true);
    const int count = int(pages.size());
    // Offers 1..count of the flattened sequence, so page numbers in the dialog run across all
    // jobs.
    printer.setFromTo(1, count);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // fromPage and toPage are 0 when no range was chosen; otherwise 1-based values become 0-based
    // indices, with the end capped at count. With count 5 and a range of 2 to 9, indices 1 to 4
    // are printed.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) - 1 : count - 1;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui.warning(QStringLiteral("Der Drucker kann nicht geöffnet werden."));
        return;
    }
    for (int i = from; i <= to; ++i) {
        auto& [job, index] = pages[size_t(i)];
        // Page settings change before newPage so the next sheet takes this job's size and
        // orientation; the first sheet uses the setup made before the dialog.
        if (i > from) {
            setPage(job->project().page);
            printer.newPage();
        }
        // job->page lays the page out on demand before it is painted.
        paintReportPage(painter, job->page(index));
    }
    painter.end();
}

} // namespace kx::gui
