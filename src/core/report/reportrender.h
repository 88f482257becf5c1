#pragma once
#include "reportjob.h"

#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QPaintDevice;

namespace kx {

// Painting needs the font database of a QGuiApplication; without one every
// export below except HTML refuses with a message instead of crashing.
bool canPaintReports();

// Paints one laid-out page onto the painter's device (a printer, a PDF
// writer, an image); millimetres map through the device's resolution.
void paintReportPage(QPainter& painter, const ReportPage& page);

// One page as a white image of the page's size at dpi, painted with
// smoothed lines and text (windows show pages this way, exports save them).
QImage reportPageImage(const ReportPage& page, const PageSetup& setup, double dpi);

// A PDF written one page at a time, so a document of any length is never
// held whole: pages are painted as they come; finish() makes the file appear
// whole (it is written beside its place and renamed over it), and a writer
// dropped without finish() leaves no file and nothing changed.
class ReportPdfWriter {
public:
    ReportPdfWriter();
    ~ReportPdfWriter();
    ReportPdfWriter(const ReportPdfWriter&) = delete;
    ReportPdfWriter& operator=(const ReportPdfWriter&) = delete;

    bool begin(const QString& file, const PageSetup& setup, const QString& title, ReportError* error);
    void addPage(const ReportPage& page);
    bool finish(ReportError* error);
    int pagesWritten() const { return pages_; }

private:
    struct Device;
    std::unique_ptr<Device> device_;
    QString file_;
    int pages_ = 0;
};

// Each export lays out every page (the page total is needed for "Seite n von m").
bool exportReportPdf(ReportJob& job, const QString& file, ReportError* error);
// One file per page: DIR/<project>_<n>.png (or .jpg for "JPEG").
bool exportReportImages(ReportJob& job, const QString& dir, const QString& baseName, const QByteArray& format,
                        int dpi, ReportError* error, QStringList* written = nullptr);
// The content as HTML: the page header once, the list as one table, the list
// footer; texts are escaped.
QString reportHtml(ReportJob& job);
bool exportReportHtml(ReportJob& job, const QString& file, ReportError* error);

} // namespace kx
