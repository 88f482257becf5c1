/*
 * Draws the printout of a return read back from its records onto A4 PDF pages, measuring in
 * millimetres from the paper's edge. writeElsterPdf opens a QSaveFile, sets up a 300 dpi writer
 * with no margins and hands a Sheet to paint. The Sheet keeps the running vertical position y,
 * converts millimetres to device units, and starts each page with its footer and, for a test, a
 * watermark. paint lays out the heading, the two address columns, the labelled facts, the optional
 * transmission block and then the entry table, whose head repeats after every page break. Callers
 * move y themselves by the heights the drawing calls return.
 */
#include "vat/elsterprint.h"

#include "report/reportrender.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kx {

namespace {

constexpr double kMmPerInch = 25.4;
// The printable frame in mm on the 210 × 297 mm page; the footer sits on kBottom, and body text
// stops 8 mm above it.
constexpr double kLeft = 20, kRight = 190, kTop = 18, kBottom = 275; // mm on A4
// The line number column on the left and the right-aligned value column at the right edge; the
// caption gets the rest, 170 − 12 − 42 − 4 = 112 mm with a 4 mm gap.
constexpr double kLineColumn = 12, kValueColumn = 42;                  // widths in mm

const QColor kTestRed(190, 20, 20);

// Paints in millimetres on the writer's pages.
class Sheet {
public:
    // scale_ turns millimetres into device units: at the 300 dpi that writeElsterPdf sets, 1 mm is
    // 300 / 25.4 ≈ 11.8 units. The first page is started here, so its footer and watermark are
    // drawn before any text.
    Sheet(QPdfWriter& writer, QPainter& painter, const ElsterReadBack& records)
        : writer_(writer), p_(painter), records_(records), scale_(writer.logicalDpiX() / kMmPerInch)
    {
        startPage();
    }

    QFont font(double points, bool bold = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    // Height in mm of a text set in `width` mm.
    double height(const QString& text, const QFont& f, double width) const
    {
        // Measured against the writer, so the height matches what it will paint; the 1e6 height
        // leaves the wrap unbounded, and the result is converted back to mm.
        const QFontMetricsF m(f, &writer_);
        return m.boundingRect(QRectF(0, 0, width * scale_, 1e6), Qt::TextWordWrap, text).height() / scale_;
    }

    // Draws at (x, y) and returns the height used.
    double text(double x, double width, const QString& s, const QFont& f, Qt::Alignment align = Qt::AlignLeft,
                const QColor& colour = Qt::black)
    {
        // Does not move y; the caller adds the returned height, which lets several cells share one
        // row.
        const double h = height(s, f, width);
        p_.setFont(f);
        p_.setPen(colour);
        p_.drawText(rect(x, y, width, h), int(align | Qt::AlignTop | Qt::TextWordWrap), s);
        return h;
    }

    void rule(double thickness = 0.2)
    {
        // The thickness is given in mm, so it is scaled like every coordinate.
        p_.setPen(QPen(Qt::black, thickness * scale_));
        p_.drawLine(QPointF(kLeft * scale_, y * scale_), QPointF(kRight * scale_, y * scale_));
    }

    // A new page when `needed` mm do not fit any more.
    bool ensure(double needed)
    {
        // A block fits while it ends at or above 267 mm: with y = 260 and 8 mm needed it ends at
        // 268, so a new page starts.
        if (y + needed <= kBottom - 8)
            return false;
        writer_.newPage();
        // startPage resets y to kTop, so the caller draws the block at the top of the new page.
        startPage();
        return true;
    }

    double y = kTop; // where the next line starts, in mm from the top

private:
    QRectF rect(double left, double top, double w, double h) const
    {
        return QRectF(left * scale_, top * scale_, w * scale_, h * scale_);
    }

    void startPage()
    {
        ++page_;
        y = kTop;
        if (records_.test) {
            // Over the whole page, behind the text, so no one takes it for a filed return.
            p_.save();
            // The watermark's centre lies 105 mm across, the middle of the 210 mm page width, and
            // 160 mm down; the rotated 300 × 40 mm box is centred on it.
            p_.translate(105 * scale_, 160 * scale_);
            p_.rotate(-50);
            QColor faint = kTestRed;
            faint.setAlpha(40);
            p_.setPen(faint);
            p_.setFont(font(60, true));
            p_.drawText(QRectF(-150 * scale_, -20 * scale_, 300 * scale_, 40 * scale_), Qt::AlignCenter,
                        QStringLiteral("Testübertragung"));
            p_.restore();
        }
        // The footer is drawn by moving y down to kBottom and back again, so the body still starts
        // at kTop.
        const double top = y;
        y = kBottom;
        rule(0.1);
        y += 1.5;
        // Every page repeats the tax number and the period, with the page count taken from page_.
        text(kLeft, 120, QStringLiteral("Kontorix Finanzbuchhaltung · Steuernummer %1 · %2")
                             .arg(records_.taxNumber13, elsterPeriodText(records_)),
             font(7));
        text(kRight - 30, 30, QStringLiteral("Seite %1").arg(page_), font(7), Qt::AlignRight);
        y = top;
    }

    QPdfWriter& writer_;
    QPainter& p_;
    const ElsterReadBack& records_;
    double scale_;
    // Counts the pages started, so the first footer reads "Seite 1".
    int page_ = 0;
};

QString dateTimeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm:ss 'Uhr'"));
}

// Lines that are empty after trimming, such as a missing street or a postcode and place both
// blank, are skipped, so no gap is left.
void addressBlock(Sheet& s, double x, const QString& heading, const QStringList& lines)
{
    s.y += s.text(x, 80, heading, s.font(8, true), Qt::AlignLeft, Qt::darkGray);
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            s.y += s.text(x, 80, line, s.font(10));
}

void labelled(Sheet& s, const QString& label, const QString& value, bool bold = false)
{
    // Label and value share one row, which is as tall as the taller of the two plus 1 mm, so a
    // wrapped value pushes the next row down.
    const double h = s.text(kLeft, 45, label, s.font(10), Qt::AlignLeft, Qt::darkGray);
    s.y += std::max(h, s.text(kLeft + 45, kRight - kLeft - 45, value, s.font(10, bold))) + 1;
}

void paint(Sheet& s, const ElsterReadBack& r, const std::optional<ElsterTransmission>& transmission)
{
    const bool extension = r.extension();
    s.y += s.text(kLeft, kRight - kLeft,
                   extension ? QStringLiteral("Antrag auf Dauerfristverlängerung\nAnmeldung der Sondervorauszahlung")
                             : QStringLiteral("Umsatzsteuer-Voranmeldung"),
                   s.font(16, true));
    s.y += 1;
    s.y += s.text(kLeft, kRight - kLeft,
                   transmission ? QStringLiteral("Übertragungsprotokoll – die Daten wurden übermittelt")
                                : QStringLiteral("Vorschau – die Daten wurden nicht übermittelt"),
                   s.font(10, true), Qt::AlignLeft, Qt::darkGray);
    s.y += 3;
    if (r.test) {
        s.y += s.text(kLeft, kRight - kLeft,
                       QStringLiteral("Testübertragung – keine wirksame Steueranmeldung"), s.font(13, true),
                       Qt::AlignLeft, kTestRed);
        s.y += 3;
    }

    // Both address columns start at the same y; the facts below begin 5 mm under whichever column
    // ends lower.
    const double top = s.y;
    addressBlock(s, kLeft, QStringLiteral("Unternehmer"),
                 {r.company.firma1, r.company.strasse, (r.company.plz + u' ' + r.company.ort).trimmed()});
    const double leftEnd = s.y;
    s.y = top;
    addressBlock(s, 110, QStringLiteral("Finanzamt"),
                 {r.company.finanzamt, r.company.fStrasse, (r.company.fPlz + u' ' + r.company.fPOrt).trimmed()});
    s.y = std::max(leftEnd, s.y) + 5;

    labelled(s, QStringLiteral("Steuernummer"), r.taxNumber13, true);
    labelled(s, QStringLiteral("Zeitraum"), elsterPeriodText(r), true);
    labelled(s, QStringLiteral("Daten erstellt"), dateTimeText(r.created));

    if (transmission) {
        s.y += 3;
        s.y += s.text(kLeft, kRight - kLeft, QStringLiteral("Übertragungsprotokoll"), s.font(12, true));
        s.y += 1;
        labelled(s, QStringLiteral("Übermittelt am"), dateTimeText(transmission->transmitted));
        labelled(s, QStringLiteral("Transferticket"), transmission->ticket, true);
        labelled(s, QStringLiteral("Empfänger"), transmission->receiver);
    }

    const double captionWidth = kRight - kLeft - kLineColumn - kValueColumn - 4;
    // Drawn again at the top of every page the table spills onto; the three head cells share one
    // row, and only the height of the value head moves y.
    const auto tableHead = [&] {
        s.y += 4;
        const QFont head = s.font(9, true);
        s.text(kLeft, kLineColumn, QStringLiteral("Kz"), head);
        s.text(kLeft + kLineColumn, captionWidth, QStringLiteral("Bezeichnung"), head);
        s.y += s.text(kRight - kValueColumn, kValueColumn, QStringLiteral("Wert"), head, Qt::AlignRight) + 1;
        s.rule();
        s.y += 1.5;
    };
    tableHead();
    for (const ElsterEntry& e : r.entries) {
        const QString caption = elsterLineCaption(e.line, extension);
        const QString value = elsterDisplayValue(e, extension);
        const QFont f = s.font(9, e.line == 83 || (extension && e.line == 38));
        // Line 09 is a long text: it goes below its caption.
        const bool below = e.line == 9;
        const double h = below ? s.height(caption, f, captionWidth) + s.height(value, f, captionWidth + kValueColumn)
                               : std::max(s.height(caption, f, captionWidth), s.height(value, f, kValueColumn));
        if (s.ensure(h + 2))
            tableHead();
        // Line numbers show two digits, so 9 appears as "09".
        s.text(kLeft, kLineColumn, QString::number(e.line).rightJustified(2, u'0'), f);
        const double ch = s.text(kLeft + kLineColumn, captionWidth, caption, f);
        if (below) {
            s.y += ch;
            s.y += s.text(kLeft + kLineColumn, kRight - kLeft - kLineColumn, value, f);
        } else {
            s.text(kRight - kValueColumn, kValueColumn, value, f, Qt::AlignRight);
            s.y += h;
        }
        s.y += 1.5;
    }
    s.rule();
    s.y += 2;
    s.text(kLeft, kRight - kLeft,
           extension ? QStringLiteral("Beträge in vollen Euro.")
                     : QStringLiteral("Bemessungsgrundlagen in vollen Euro, Steuerbeträge in Euro und Cent."),
           s.font(8), Qt::AlignLeft, Qt::darkGray);
}

} // namespace

bool writeElsterPdf(const ElsterReadBack& records, const std::optional<ElsterTransmission>& transmission,
                    const QString& path, QString* error)
{
    // Without a graphical platform nothing is created, not even an empty file.
    if (!canPaintReports()) {
        *error = QStringLiteral("Ohne grafische Oberfläche kann kein PDF erzeugt werden.");
        return false;
    }
    // QSaveFile writes to a temporary file and the target appears only on commit, so every failure
    // path leaves an existing file at path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return false;
    }
    {
        // The writer and painter live inside this block, so they have finished with the file
        // before commit runs.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Kontorix"));
        writer.setTitle(transmission ? QStringLiteral("ELSTER-Übertragungsprotokoll")
                                     : QStringLiteral("ELSTER-Vorschau"));
        // With zero margins the painter's origin is the corner of the paper, which the mm
        // constants assume.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
            // Discards the temporary file; commit is never reached.
            file.cancelWriting();
            return false;
        }
        painter.setRenderHint(QPainter::TextAntialiasing);
        Sheet sheet(writer, painter, records);
        paint(sheet, records, transmission);
        painter.end();
    }
    if (!file.commit()) {
        *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace kx
