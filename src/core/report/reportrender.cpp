/*
 * Draws laid-out report pages (items with millimetre rectangles) with a QPainter and exports a
 * job's pages as PDF, as numbered PNG or JPEG files, or as one HTML table. paintReportPage is the
 * single drawing path: the PDF writer and reportPageImage both call it, and it turns millimetres
 * into device pixels from the device's logical DPI. ReportPdfWriter expects begin, then addPage
 * once per page, then finish, which alone commits the file. Every export writes through QSaveFile
 * and reports faults as a ReportError with code ReportExportFailed. The PDF and image exports
 * first check that a QGuiApplication exists.
 */
#include "reportrender.h"

#include "common/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace kx {

namespace {

// Converts millimetres to device pixels: at 300 dpi one millimetre is 300 / 25.4 ≈ 11.81 pixels.
constexpr double kMmPerInch = 25.4;

// Sizes stay in points, so the device the font is later bound to decides its pixel size.
QFont qtFont(const ReportFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// Only the horizontal part; callers add the vertical and wrapping flags.
Qt::Alignment qtAlign(HAlign a)
{
    switch (a) {
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Painting text and images needs a GUI application; exports return this error when there is none.
ReportError noPainting()
{
    return {ReportExportFailed, QStringLiteral("Der Bericht kann ohne grafische Anwendung nicht gezeichnet werden.")};
}

// Pictures of a layout: at most this many bytes of file and of decoded image.
constexpr qint64 kMaxImageFileBytes = 64 * 1024 * 1024;
// Passed to QImageReader::setAllocationLimit, which counts megabytes of decoded pixel data rather
// than file bytes.
constexpr int kMaxImageMegabytes = 64;

// Reads the file into memory under the byte cap and decodes from the buffer; any failure yields a
// null image, which the caller leaves blank.
QImage readReportImage(const QString& path)
{
    const RegularFileRead read = readRegularFile(path, kMaxImageFileBytes, QStringLiteral("Das Bild"));
    if (!read.bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*read.bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxImageMegabytes);
    return reader.read();
}

} // namespace

// False both for a plain QCoreApplication and when no application object exists, since the cast
// then yields null.
bool canPaintReports() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Draws every placed item of one page in list order. sx and sy are pixels per millimetre, so an
// item at x = 20 mm lands at about 236 pixels on a 300 dpi device.
void paintReportPage(QPainter& painter, const ReportPage& page)
{
    QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    auto px = [&](const QRectF& mm) { return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy); };
    // Fonts are made once per page: a list page holds hundreds of texts in two or three fonts.
    std::map<std::tuple<QString, double, bool, bool>, QFont> fonts;
    // The painter's state is saved and restored so that pen, brush and font changes made here do
    // not leak to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem& item : page.items) {
        const QRectF r = px(item.rect);
        switch (item.kind) {
        case ElementKind::Text: {
            // An empty text draws nothing and creates no font.
            if (item.text.isEmpty())
                break;
            auto key = std::make_tuple(item.font.family, item.font.size, item.font.bold, item.font.italic);
            auto f = fonts.find(key);
            if (f == fonts.end())
                f = fonts.emplace(key, QFont(qtFont(item.font), device)).first;
            painter.setFont(f->second);
            painter.setPen(Qt::black);
            if (item.wrap) {
                painter.drawText(r, int(qtAlign(item.align) | Qt::AlignTop | Qt::TextWordWrap), item.text);
            } else {
                // A text wider than its box ends in "…" instead of running into its neighbour.
                const QFontMetricsF metrics(f->second, device);
                const QString shown = metrics.horizontalAdvance(item.text) > r.width()
                                          ? metrics.elidedText(item.text, Qt::ElideRight, r.width())
                                          : item.text;
                painter.drawText(r, int(qtAlign(item.align) | Qt::AlignVCenter | Qt::TextSingleLine), shown);
            }
            break;
        }
        case ElementKind::Line:
            // The line runs from the rect's top-left to its bottom-right corner, so a zero height
            // gives a horizontal line. The width is in millimetres scaled like positions; a zero
            // or negative width becomes 0, which QPen draws as a one-pixel cosmetic line. Flat
            // caps end the stroke exactly at its endpoints.
            painter.setPen(QPen(Qt::black, std::max(0.0, item.lineWidth * sx), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ElementKind::Box:
            // A frame width of zero or less draws no frame, so a filled box with width 0 is a
            // plain grey area.
            painter.setPen(item.lineWidth > 0 ? QPen(Qt::black, item.lineWidth * sx) : QPen(Qt::NoPen));
            painter.setBrush(item.fill ? QBrush(QColor(235, 235, 235)) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            // The brush is cleared so no later item inherits the fill.
            painter.setBrush(Qt::NoBrush);
            break;
        case ElementKind::Image: {
            // A missing or unreadable picture leaves its place empty; so does
            // anything but a regular file (a FIFO would block the print).
            const QImage image = readReportImage(item.text);
            if (!image.isNull()) {
                // The picture keeps its proportions and sits at the top-left of its box: a 400×200
                // image in a 100×100 box is drawn 100×50 at the top.
                const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), fitted), image);
            }
            break;
        }
        }
    }
    painter.restore();
}

// Members are destroyed in reverse order, so the painter goes before the writer and the writer
// before the file it writes into.
struct ReportPdfWriter::Device {
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    explicit Device(const QString& path) : file(path) {}
};

ReportPdfWriter::ReportPdfWriter() = default;

// Ends an active painter before the members go; without a commit in finish the partial PDF is
// discarded.
ReportPdfWriter::~ReportPdfWriter()
{
    if (device_ && device_->painter.isActive())
        device_->painter.end();
    // QSaveFile drops what it wrote unless committed.
}

// On any failure device_ is null, so later addPage calls do nothing and finish reports an error.
// The page size is given in portrait with a separate orientation, and zero margins put the
// painter's origin at the paper corner, where item millimetres count from.
bool ReportPdfWriter::begin(const QString& file, const PageSetup& setup, const QString& title, ReportError* error)
{
    file_ = file;
    pages_ = 0;
    const auto cannotWrite = [&] {
        if (error)
            *error = {ReportExportFailed,
                      QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(QFileInfo(file).fileName())};
        device_.reset();
        return false;
    };
    if (!canPaintReports()) {
        if (error)
            *error = noPainting();
        return false;
    }
    device_ = std::make_unique<Device>(file);
    if (!device_->file.open(QIODevice::WriteOnly))
        return cannotWrite();
    device_->writer = std::make_unique<QPdfWriter>(&device_->file);
    QPdfWriter& writer = *device_->writer;
    // 300 dpi is the resolution paintReportPage reads back as the device's logical DPI.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Kontorix"));
    writer.setTitle(title);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(setup.width, setup.height), QPageSize::Millimeter),
                                     setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    if (!device_->painter.begin(&writer))
        return cannotWrite();
    return true;
}

// The writer already holds one page after begin, so a new page is started only before the second
// and later ones.
void ReportPdfWriter::addPage(const ReportPage& page)
{
    if (!device_)
        return;
    if (pages_ > 0)
        device_->writer->newPage();
    paintReportPage(device_->painter, page);
    ++pages_;
}

// Ending the painter completes the PDF; only then is the file committed. Either failure gives the
// same message, and device_ is cleared in both outcomes, so a second finish call fails.
bool ReportPdfWriter::finish(ReportError* error)
{
    const bool painted = device_ && device_->painter.end();
    if (painted && device_->file.commit()) {
        device_.reset();
        return true;
    }
    if (error)
        *error = {ReportExportFailed,
                  QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(QFileInfo(file_).fileName())};
    device_.reset();
    return false;
}

// Writes the job's pages in order into one PDF with the project's page setup and title.
bool exportReportPdf(ReportJob& job, const QString& file, ReportError* error)
{
    ReportPdfWriter writer;
    if (!writer.begin(file, job.project().page, job.project().title, error))
        return false;
    for (int i = 0; i < job.pageCount(); ++i)
        writer.addPage(job.page(i));
    return writer.finish(error);
}

// The pixel size follows the oriented page: A4 portrait at 150 dpi gives 210 / 25.4 × 150 ≈ 1240
// by 1754 pixels. Setting dots per metre (150 / 0.0254 ≈ 5906) makes the image report 150 dpi,
// which paintReportPage uses for its scale. The painter ends with its scope before the image is
// returned.
QImage reportPageImage(const ReportPage& page, const PageSetup& setup, double dpi)
{
    QImage image(qRound(setup.pageWidth() / kMmPerInch * dpi), qRound(setup.pageHeight() / kMmPerInch * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintReportPage(painter, page);
    }
    return image;
}

// Writes one file per page, named baseName_1, baseName_2 and so on. A format of JPEG in any case
// gives the suffix jpg, anything else png, while the format string itself goes to QImage::save.
bool exportReportImages(ReportJob& job, const QString& dir, const QString& baseName, const QByteArray& format, int dpi,
                        ReportError* error, QStringList* written)
{
    if (!canPaintReports()) {
        if (error)
            *error = noPainting();
        return false;
    }
    const QString suffix = format.toUpper() == "JPEG" ? QStringLiteral("jpg") : QStringLiteral("png");
    const QDir out(dir);
    const auto cannotWrite = [&](const QString& name, const QString& why) {
        if (error)
            *error = {ReportExportFailed, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden%2")
                                              .arg(name, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why)};
        return false;
    };
    // The pages an earlier run of the same project left here go first: a
    // shorter print would otherwise leave its predecessor's last pages
    // beside its own. Only names of this export's pattern are touched.
    const QRegularExpression ownPage(QStringLiteral("^%1_[1-9][0-9]*\\.%2$")
                                         .arg(QRegularExpression::escape(baseName), suffix));
    // With baseName "Liste" and png, this removes Liste_1.png and Liste_12.png but not
    // Liste_01.png or Liste_1.PNG. System and hidden entries are listed too so that such names are
    // caught; one failed removal stops the export before any page is written.
    const QFileInfoList present =
        out.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : present) {
        if (!ownPage.match(entry.fileName()).hasMatch())
            continue;
        QFile old(entry.filePath());
        if (!old.remove()) {
            if (error)
                *error = {ReportExportFailed, QStringLiteral("Die alte Seite \"%1\" kann nicht gelöscht werden: %2")
                                                  .arg(entry.fileName(), old.errorString())};
            return false;
        }
    }
    for (int i = 0; i < job.pageCount(); ++i) {
        const QImage image = reportPageImage(job.page(i), job.project().page, dpi);
        const QString name = QStringLiteral("%1_%2.%3").arg(baseName).arg(i + 1).arg(suffix);
        const QString path = out.filePath(name);
        // Written beside its place and renamed over it: a link or a pipe that
        // appeared under the name is replaced, never written through.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(name, file.errorString());
        // A failed write stops at that page; pages already written stay on disk and in written.
        // When the error string is empty the message simply ends with a full stop.
        if (!image.save(&file, format.constData()) || !file.commit())
            return cannotWrite(name, file.errorString());
        if (written)
            written->append(path);
    }
    return true;
}

// Builds HTML from the text items only. Items are grouped by their band instance number, and
// numbers with no text leave empty groups that are skipped. The first page's page header becomes
// paragraphs; every other kept band becomes a row of one table spanning all pages, opened at the
// first such row.
QString reportHtml(ReportJob& job)
{
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>"
        << job.project().title.toHtmlEscaped() << "</title>\n<style>body{font-family:sans-serif;font-size:10pt}"
        << "table{border-collapse:collapse}td,th{padding:2px 6px}th{border-bottom:1px solid #000;text-align:left}"
        << ".r{text-align:right}.c{text-align:center}tr.f td{border-top:1px solid #000;font-weight:bold}</style>"
        << "</head><body>\n";
    auto cls = [](HAlign a) {
        return a == HAlign::Right ? QStringLiteral(" class=\"r\"") : a == HAlign::Center ? QStringLiteral(" class=\"c\"") : QString();
    };
    bool tableOpen = false;
    for (int p = 0; p < job.pageCount(); ++p) {
        const ReportPage& page = job.page(p);
        // Band instances in print order, each with its texts left to right.
        QList<QList<const PlacedItem*>> instances;
        for (const PlacedItem& item : page.items) {
            if (item.kind != ElementKind::Text)
                continue;
            while (instances.size() <= item.instance)
                instances.append(QList<const PlacedItem*>());
            instances[item.instance].append(&item);
        }
        for (auto& texts : instances) {
            if (texts.isEmpty())
                continue;
            const BandKind band = texts.first()->band;
            // The page's repeated parts appear once, the page footer not at all.
            if ((band == BandKind::PageHeader || band == BandKind::ListHeader) && p > 0)
                continue;
            if (band == BandKind::PageFooter)
                continue;
            // A group's header once, where the group starts.
            if (band == BandKind::GroupHeader && texts.first()->repeated)
                continue;
            // Reading order: items at nearly equal heights go left to right, otherwise top to
            // bottom; the stable sort keeps list order for exact ties.
            std::stable_sort(texts.begin(), texts.end(), [](const PlacedItem* a, const PlacedItem* b) {
                return qFuzzyCompare(a->rect.y(), b->rect.y()) ? a->rect.x() < b->rect.x() : a->rect.y() < b->rect.y();
            });
            if (band == BandKind::PageHeader) {
                for (const PlacedItem* t : texts)
                    out << "<p" << cls(t->align) << ">" << (t->font.bold ? "<b>" : "") << t->text.toHtmlEscaped()
                        << (t->font.bold ? "</b>" : "") << "</p>\n";
                continue;
            }
            if (!tableOpen) {
                out << "<table>\n";
                tableOpen = true;
            }
            // List-header texts become th cells; group and list footers get class f, bold with a
            // rule above.
            const bool header = band == BandKind::ListHeader;
            const char* cell = header ? "th" : "td";
            out << (band == BandKind::ListFooter || band == BandKind::GroupFooter ? "<tr class=\"f\">" : "<tr>");
            for (const PlacedItem* t : texts)
                out << "<" << cell << cls(t->align) << ">" << t->text.toHtmlEscaped() << "</" << cell << ">";
            out << "</tr>\n";
        }
    }
    if (tableOpen)
        out << "</table>\n";
    out << "</body></html>\n";
    return html;
}

// Encoded as UTF-8 to match the charset the page declares; a failed write or commit leaves any
// earlier file under that name untouched.
bool exportReportHtml(ReportJob& job, const QString& file, ReportError* error)
{
    QSaveFile f(file);
    if (f.open(QIODevice::WriteOnly) && f.write(reportHtml(job).toUtf8()) >= 0 && f.commit())
        return true;
    if (error)
        *error = {ReportExportFailed,
                  QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QFileInfo(file).fileName(), f.errorString())};
    return false;
}

} // namespace kx
