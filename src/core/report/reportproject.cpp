/*
 * Reads, checks and writes the JSON form of a report project. readReportProject loads the file
 * through readRegularFile and hands the bytes to parseReportProject. That function walks the
 * document with a Reader, which keeps only the first fault together with its path, and reads page
 * setup, printer, the seven bands with their elements, grouping and columns; a key that is not
 * expected anywhere is a fault. Checks that combine several values run only while no fault has
 * been recorded. reportProjectJson builds the inverse document, and writeReportProject saves it
 * through QSaveFile.
 */
#include "reportproject.h"

#include "common/regularfile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Limits that keep a damaged or hostile file from exhausting memory or time.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
// Applies to every string read through Reader::text, whatever its key.
constexpr int kMaxTextLength = 4000;
// Caps any JSON array, both band elements and columns, before a single entry is read.
constexpr int kMaxElements = 2000;
// Upper bound for positions, sizes, page dimensions, band heights and column widths alike.
constexpr double kMaxMillimetres = 2000;
// The only accepted "format" value, since parseReportProject reads it with both minimum and
// maximum set to this; reportProjectJson writes it back.
constexpr int kFormatVersion = 1;

// Same order as BandKind and as the band array in reportProjectJson, where index 2 is detail.
const char* const kBandNames[] = {"pageHeader", "listHeader", "detail", "groupFooter", "listFooter", "pageFooter",
                                  "groupHeader"};

// Any kind other than List is written as card.
QString kindName(ProjectKind k) { return k == ProjectKind::List ? QStringLiteral("list") : QStringLiteral("card"); }

// Left and any unlisted value are written as "left", matching the default Reader::align uses for a
// missing key.
QString alignName(HAlign a)
{
    switch (a) {
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
    }
}

// Any unlisted kind is written as "text".
QString elementKindName(ElementKind k)
{
    switch (k) {
    case ElementKind::Line: return QStringLiteral("line");
    case ElementKind::Box: return QStringLiteral("box");
    case ElementKind::Image: return QStringLiteral("image");
    default: return QStringLiteral("text");
    }
}

// Reads values with a path ("bands.detail.elements[2].width") for the message
// of the first fault; after a fault every further read is ignored.
class Reader {
public:
    explicit Reader(QString file) : file_(std::move(file)) {}

    // A fault exists as soon as a problem text is stored; every call site passes a non-empty text.
    bool failed() const { return !problem_.isEmpty(); }
    QString message() const
    {
        return QStringLiteral("Die Projektdatei \"%1\" ist fehlerhaft: %2").arg(file_, problem_);
    }
    void fail(const QString& where, const QString& what)
    {
        // Only the first fault is kept, so later faults caused by fallback values never hide the
        // original cause; an empty path gives the bare text.
        if (problem_.isEmpty())
            problem_ = where.isEmpty() ? what : where + QStringLiteral(" ") + what;
    }

    // An object that was missing or of the wrong type arrives here empty and passes without a
    // fault.
    void onlyKeys(const QJsonObject& o, const QString& where, const QStringList& allowed)
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(join(where, it.key()), QStringLiteral("ist unbekannt."));
    }

    // Gives the fallback on a missing key (a fault only if required), on a non-number, or on a
    // value that is not finite or lies outside min..max. For example, a page width of 30 with min
    // 50 records "not between 50 and 2000" and returns 210.
    double number(const QJsonObject& o, const QString& where, const QString& key, double fallback, double min,
                  double max, bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(join(where, key), QStringLiteral("fehlt."));
            return fallback;
        }
        if (!v.isDouble()) {
            fail(join(where, key), QStringLiteral("ist keine Zahl."));
            return fallback;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max) {
            fail(join(where, key), QStringLiteral("liegt nicht zwischen %1 und %2.").arg(min).arg(max));
            return fallback;
        }
        return d;
    }

    // A missing key is no fault and gives the fallback; a non-string or one longer than
    // kMaxTextLength is a fault and also gives the fallback.
    QString text(const QJsonObject& o, const QString& where, const QString& key, const QString& fallback = {})
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isString()) {
            fail(join(where, key), QStringLiteral("ist kein Text."));
            return fallback;
        }
        const QString s = v.toString();
        if (s.size() > kMaxTextLength) {
            fail(join(where, key), QStringLiteral("ist länger als %1 Zeichen.").arg(kMaxTextLength));
            return fallback;
        }
        return s;
    }

    // Only JSON true and false are accepted; a 0 or "true" string is a fault.
    bool boolean(const QJsonObject& o, const QString& where, const QString& key, bool fallback = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(join(where, key), QStringLiteral("ist weder true noch false."));
            return fallback;
        }
        return v.toBool();
    }

    // Returns an empty object on a missing or mistyped value, so every read from it afterwards
    // falls back to its default.
    QJsonObject object(const QJsonObject& o, const QString& where, const QString& key, bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(join(where, key), QStringLiteral("fehlt."));
            return {};
        }
        if (!v.isObject()) {
            fail(join(where, key), QStringLiteral("ist kein Objekt."));
            return {};
        }
        return v.toObject();
    }

    // The size is checked here, before callers loop over the entries.
    QJsonArray array(const QJsonObject& o, const QString& where, const QString& key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray()) {
            fail(join(where, key), QStringLiteral("ist keine Liste."));
            return {};
        }
        const QJsonArray a = v.toArray();
        if (a.size() > kMaxElements) {
            fail(join(where, key), QStringLiteral("hat mehr als %1 Einträge.").arg(kMaxElements));
            return {};
        }
        return a;
    }

    // The key defaults to "left" when absent; matching is case-sensitive, so "Left" is a fault.
    HAlign align(const QJsonObject& o, const QString& where)
    {
        const QString a = text(o, where, QStringLiteral("align"), QStringLiteral("left"));
        if (a == QLatin1String("left"))
            return HAlign::Left;
        if (a == QLatin1String("center"))
            return HAlign::Center;
        if (a == QLatin1String("right"))
            return HAlign::Right;
        fail(join(where, QStringLiteral("align")), QStringLiteral("ist weder left, center noch right."));
        return HAlign::Left;
    }

    // Starts from base and overrides only the keys present. If "font" is not an object, object()
    // records the fault and the empty result leaves base unchanged.
    ReportFont font(const QJsonObject& o, const QString& where, const ReportFont& base)
    {
        ReportFont f = base;
        if (!o.contains(QStringLiteral("font")))
            return f;
        const QString w = join(where, QStringLiteral("font"));
        const QJsonObject fo = object(o, where, QStringLiteral("font"));
        onlyKeys(fo, w, {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic")});
        f.family = text(fo, w, QStringLiteral("family"), f.family);
        f.size = number(fo, w, QStringLiteral("size"), f.size, 2, 96);
        f.bold = boolean(fo, w, QStringLiteral("bold"), f.bold);
        f.italic = boolean(fo, w, QStringLiteral("italic"), f.italic);
        return f;
    }

    // "bands.detail" with "height" gives "bands.detail.height"; an empty where gives the key
    // alone.
    static QString join(const QString& where, const QString& key)
    {
        return where.isEmpty() ? key : where + QLatin1Char('.') + key;
    }

private:
    QString file_;
    QString problem_;
};

// The band is passed in so the element's bottom can be checked against its height, which readBand
// reads before the elements.
ReportElement readElement(Reader& r, const QJsonValue& v, const QString& where, const ReportBand& band)
{
    ReportElement e;
    if (!v.isObject()) {
        r.fail(where, QStringLiteral("ist kein Objekt."));
        return e;
    }
    const QJsonObject o = v.toObject();
    r.onlyKeys(o, where,
               {QStringLiteral("kind"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                QStringLiteral("height"), QStringLiteral("text"), QStringLiteral("path"), QStringLiteral("align"),
                QStringLiteral("wrap"), QStringLiteral("font"), QStringLiteral("lineWidth"), QStringLiteral("fill")});
    // Kind is read first because whether height is required depends on it; an unknown kind is a
    // fault, and reading goes on with the kind unchanged.
    const QString kind = r.text(o, where, QStringLiteral("kind"));
    if (kind == QLatin1String("text"))
        e.kind = ElementKind::Text;
    else if (kind == QLatin1String("line"))
        e.kind = ElementKind::Line;
    else if (kind == QLatin1String("box"))
        e.kind = ElementKind::Box;
    else if (kind == QLatin1String("image"))
        e.kind = ElementKind::Image;
    else
        r.fail(Reader::join(where, QStringLiteral("kind")),
               kind.isEmpty() ? QStringLiteral("fehlt.")
                              : QStringLiteral("\"%1\" ist keine bekannte Elementart (text, line, box, image).").arg(kind.left(40)));
    // Position is required and measured in mm within the band, 0 to kMaxMillimetres.
    e.x = r.number(o, where, QStringLiteral("x"), 0, 0, kMaxMillimetres, true);
    e.y = r.number(o, where, QStringLiteral("y"), 0, 0, kMaxMillimetres, true);
    // A line runs horizontally (height 0) or vertically (width 0).
    e.width = r.number(o, where, QStringLiteral("width"), 0, 0, kMaxMillimetres, true);
    // Only a line may leave height out; it then falls back to 0.
    e.height = r.number(o, where, QStringLiteral("height"), 0, 0, kMaxMillimetres, e.kind != ElementKind::Line);
    // The 1e-6 tolerance absorbs rounding in the sum. In a band 10 mm high, y 6 with height 4
    // passes, while y 6 with height 5 reaches 11 and is a fault.
    if (e.y + e.height > band.height + 1e-6)
        r.fail(where, QStringLiteral("ragt unten aus dem Bereich (Höhe %1 mm).").arg(band.height));
    e.align = r.align(o, where);
    e.wrap = r.boolean(o, where, QStringLiteral("wrap"));
    // The base is a default ReportFont, not the project's column font.
    e.font = r.font(o, where, ReportFont{});
    // Every key is read whatever the kind, so a text element may carry lineWidth; bandJson writes
    // only the keys of its kind.
    e.lineWidth = r.number(o, where, QStringLiteral("lineWidth"), 0.2, 0, 10);
    e.fill = r.boolean(o, where, QStringLiteral("fill"));
    // An image path must be relative and contain no ".."; "img/logo.png" passes, while
    // "/tmp/a.png" and "../a.png" fail, as does any name containing two dots in a row.
    if (e.kind == ElementKind::Image) {
        e.text = r.text(o, where, QStringLiteral("path"));
        if (e.text.isEmpty())
            r.fail(Reader::join(where, QStringLiteral("path")), QStringLiteral("fehlt."));
        else if (QFileInfo(e.text).isAbsolute() || e.text.contains(QStringLiteral("..")))
            r.fail(Reader::join(where, QStringLiteral("path")),
                   QStringLiteral("muss ein Pfad innerhalb des Projektverzeichnisses sein."));
    } else {
        // Lines and boxes may carry text here too, but bandJson writes text only for text
        // elements, so saving drops it.
        e.text = r.text(o, where, QStringLiteral("text"));
    }
    return e;
}

// An absent band is returned as a default ReportBand with present untouched and no fault; the
// caller must read the page setup first for the height check.
ReportBand readBand(Reader& r, const QJsonObject& bands, const QString& name, const PageSetup& page)
{
    ReportBand b;
    const QString where = QStringLiteral("bands.") + name;
    if (!bands.contains(name))
        return b;
    const QJsonObject o = r.object(bands, QStringLiteral("bands"), name);
    r.onlyKeys(o, where, {QStringLiteral("height"), QStringLiteral("elements")});
    b.present = true;
    b.height = r.number(o, where, QStringLiteral("height"), 0, 0, kMaxMillimetres, true);
    // The band alone may not exceed the usable page height; combinations of bands are checked
    // later in parseReportProject.
    if (b.height > page.usableHeight())
        r.fail(Reader::join(where, QStringLiteral("height")), QStringLiteral("ist höher als der bedruckbare Bereich der Seite."));
    const QJsonArray elements = r.array(o, where, QStringLiteral("elements"));
    // Reading stops at the first fault, so a bad entry skips the rest of up to kMaxElements
    // entries.
    for (int i = 0; i < elements.size() && !r.failed(); ++i)
        b.elements.append(readElement(r, elements[i], where + QStringLiteral(".elements[%1]").arg(i), b));
    return b;
}

// All four fields are always written, even when they hold defaults.
QJsonObject fontJson(const ReportFont& f)
{
    return QJsonObject{{QStringLiteral("family"), f.family},
                       {QStringLiteral("size"), f.size},
                       {QStringLiteral("bold"), f.bold},
                       {QStringLiteral("italic"), f.italic}};
}

// Writes only the keys each kind uses: path for images; text, align, wrap and font for text;
// lineWidth for lines and boxes, plus fill for boxes. Read back, the others take the reader's
// defaults.
QJsonObject bandJson(const ReportBand& b)
{
    QJsonArray elements;
    for (const ReportElement& e : b.elements) {
        QJsonObject o{{QStringLiteral("kind"), elementKindName(e.kind)},
                      {QStringLiteral("x"), e.x},
                      {QStringLiteral("y"), e.y},
                      {QStringLiteral("width"), e.width},
                      {QStringLiteral("height"), e.height}};
        if (e.kind == ElementKind::Image)
            o.insert(QStringLiteral("path"), e.text);
        else if (e.kind == ElementKind::Text) {
            o.insert(QStringLiteral("text"), e.text);
            o.insert(QStringLiteral("align"), alignName(e.align));
            o.insert(QStringLiteral("wrap"), e.wrap);
            o.insert(QStringLiteral("font"), fontJson(e.font));
        } else {
            o.insert(QStringLiteral("lineWidth"), e.lineWidth);
            if (e.kind == ElementKind::Box)
                o.insert(QStringLiteral("fill"), e.fill);
        }
        elements.append(o);
    }
    return QJsonObject{{QStringLiteral("height"), b.height}, {QStringLiteral("elements"), elements}};
}

} // namespace

// Builds three lines: the error number, the project path, then the error text.
QString printFailureMessage(const ReportError& error, const QString& projectPath)
{
    return QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten Nr:") + QString::number(error.code) +
           QLatin1Char('\n') + projectPath + QLatin1Char('\n') + error.text;
}

// The suffix is compared in upper case, so "a.lst" and "A.LST" both give List; any other suffix
// gives no kind.
std::optional<ProjectKind> projectKindOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QLatin1String("LST"))
        return ProjectKind::List;
    if (suffix == QLatin1String("CRD"))
        return ProjectKind::Card;
    return std::nullopt;
}

// Maps the read failure to an error code: a missing file gives ReportNoProject, an oversized one
// ReportMalformed like any content fault, and every other failure ReportUnreadable.
ProjectRead readReportProject(const QString& path)
{
    ProjectRead result;
    // Only a regular file, read up to the limit: a link to a device or a
    // pipe would otherwise be read without end or block the print.
    RegularFileRead read = readRegularFile(path, kMaxFileBytes, QStringLiteral("Die Projektdatei"));
    if (!read.bytes) {
        switch (read.failure) {
        case RegularFileRead::Failure::Missing:
            result.error = {ReportNoProject, read.error};
            break;
        case RegularFileRead::Failure::TooLarge:
            result.error = {ReportMalformed, read.error};
            break;
        default:
            result.error = {ReportUnreadable, read.error};
            break;
        }
        return result;
    }
    // The path serves only for the file name in messages and for the suffix check.
    return parseReportProject(*read.bytes, path);
}

ProjectRead parseReportProject(const QByteArray& json, const QString& path)
{
    ProjectRead result;
    const QString name = QFileInfo(path).fileName();
    Reader r(name);
    // The size is checked again because bytes may be passed here without readReportProject; the
    // message gives the limit in whole MB, here 4.
    if (json.size() > kMaxFileBytes) {
        r.fail({}, QStringLiteral("sie ist größer als %1 MB.").arg(kMaxFileBytes / (1024 * 1024)));
        result.error = {ReportMalformed, r.message()};
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The parser's byte offset and its error text go into the message.
        r.fail({}, QStringLiteral("kein gültiges JSON an Stelle %1 (%2).").arg(parseError.offset).arg(parseError.errorString()));
        result.error = {ReportMalformed, r.message()};
        return result;
    }
    if (!doc.isObject()) {
        r.fail({}, QStringLiteral("sie enthält kein JSON-Objekt."));
        result.error = {ReportMalformed, r.message()};
        return result;
    }
    const QJsonObject root = doc.object();
    r.onlyKeys(root, {},
               {QStringLiteral("format"), QStringLiteral("kind"), QStringLiteral("title"), QStringLiteral("page"),
                QStringLiteral("printer"), QStringLiteral("bands"), QStringLiteral("groupBy"), QStringLiteral("columns"),
                QStringLiteral("columnFont"), QStringLiteral("columnCaptions"), QStringLiteral("groupStartsPage")});
    ReportProject p;
    // Required, and the range 1..1 admits only kFormatVersion; a file with format 2 is reported as
    // not between 1 and 1.
    const double version = r.number(root, {}, QStringLiteral("format"), kFormatVersion, 1, 1, true);
    Q_UNUSED(version);
    // A missing kind reads as an empty text and fails here, leaving p.kind at its default.
    const QString kind = r.text(root, {}, QStringLiteral("kind"));
    if (kind == QLatin1String("list"))
        p.kind = ProjectKind::List;
    else if (kind == QLatin1String("card"))
        p.kind = ProjectKind::Card;
    else
        r.fail(QStringLiteral("kind"), QStringLiteral("muss list oder card sein."));
    // Checked only when the kind was read without a fault; a "card" in a .lst file is a fault,
    // while an unknown suffix skips the check.
    if (const auto byName = projectKindOfFile(path); byName && !r.failed() && *byName != p.kind)
        r.fail(QStringLiteral("kind"), QStringLiteral("passt nicht zur Dateiendung."));
    p.title = r.text(root, {}, QStringLiteral("title"));

    // Required; when it is missing the fault is recorded here and the reads below fall back to A4
    // sizes and default margins.
    const QJsonObject page = r.object(root, {}, QStringLiteral("page"), true);
    r.onlyKeys(page, QStringLiteral("page"),
               {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("orientation"), QStringLiteral("margins")});
    const QString pw = QStringLiteral("page");
    // Width and height are required between 50 and kMaxMillimetres; 210 and 297 are used only
    // after a fault.
    p.page.width = r.number(page, pw, QStringLiteral("width"), 210, 50, kMaxMillimetres, true);
    p.page.height = r.number(page, pw, QStringLiteral("height"), 297, 50, kMaxMillimetres, true);
    // Absent means portrait; only "landscape" sets the flag and any other text is a fault.
    const QString orientation = r.text(page, pw, QStringLiteral("orientation"), QStringLiteral("portrait"));
    if (orientation == QLatin1String("landscape"))
        p.page.landscape = true;
    else if (orientation != QLatin1String("portrait"))
        r.fail(QStringLiteral("page.orientation"), QStringLiteral("muss portrait oder landscape sein."));
    const QJsonObject margins = r.object(page, pw, QStringLiteral("margins"));
    const QString mw = QStringLiteral("page.margins");
    r.onlyKeys(margins, mw, {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")});
    // Missing margins default to 20 mm left and 15 mm elsewhere, each limited to 0..100.
    p.page.marginLeft = r.number(margins, mw, QStringLiteral("left"), 20, 0, 100);
    p.page.marginTop = r.number(margins, mw, QStringLiteral("top"), 15, 0, 100);
    p.page.marginRight = r.number(margins, mw, QStringLiteral("right"), 15, 0, 100);
    p.page.marginBottom = r.number(margins, mw, QStringLiteral("bottom"), 15, 0, 100);
    // At least 20 mm must remain each way: a page 50 mm wide with margins 20 and 15 leaves 15 mm
    // and fails.
    if (!r.failed() && (p.page.usableWidth() < 20 || p.page.usableHeight() < 20))
        r.fail(QStringLiteral("page.margins"), QStringLiteral("lassen keinen bedruckbaren Bereich übrig."));

    // The printer object is optional; copies is cut to an int, so 2.7 becomes 2.
    const QJsonObject printer = r.object(root, {}, QStringLiteral("printer"));
    r.onlyKeys(printer, QStringLiteral("printer"), {QStringLiteral("name"), QStringLiteral("copies"), QStringLiteral("duplex")});
    p.printer.printer = r.text(printer, QStringLiteral("printer"), QStringLiteral("name"));
    p.printer.copies = int(r.number(printer, QStringLiteral("printer"), QStringLiteral("copies"), 1, 1, 99));
    p.printer.duplex = r.boolean(printer, QStringLiteral("printer"), QStringLiteral("duplex"));

    const QJsonObject bands = r.object(root, {}, QStringLiteral("bands"), true);
    QStringList bandNames;
    for (const char* n : kBandNames)
        bandNames << QLatin1String(n);
    r.onlyKeys(bands, QStringLiteral("bands"), bandNames);
    // Detail must exist even for a card project.
    if (!r.failed() && !bands.contains(QStringLiteral("detail")))
        r.fail(QStringLiteral("bands.detail"), QStringLiteral("fehlt."));
    // Each band's own height check uses p.page, which is why the page is read before the bands.
    p.pageHeader = readBand(r, bands, QStringLiteral("pageHeader"), p.page);
    p.listHeader = readBand(r, bands, QStringLiteral("listHeader"), p.page);
    p.detail = readBand(r, bands, QStringLiteral("detail"), p.page);
    p.groupFooter = readBand(r, bands, QStringLiteral("groupFooter"), p.page);
    p.listFooter = readBand(r, bands, QStringLiteral("listFooter"), p.page);
    p.pageFooter = readBand(r, bands, QStringLiteral("pageFooter"), p.page);
    p.groupHeader = readBand(r, bands, QStringLiteral("groupHeader"), p.page);
    if (!r.failed()) {
        // A record must fit on an empty page, else "page full" would repeat it
        // for ever; so must a group's header with its first record or with
        // the footer of a group that ends at the top of a page.
        const double fixed = p.pageHeader.height + p.listHeader.height + p.pageFooter.height + p.groupHeader.height;
        // Only for lists. With a usable height of 267 and header bands of 20, 10, 10 and 8 (fixed
        // 48), a detail of 5 and a group footer of 12 need 48 + 12 = 60, which fits.
        if (p.kind == ProjectKind::List && fixed + std::max(p.detail.height, p.groupFooter.height) > p.page.usableHeight())
            r.fail(QStringLiteral("bands"), QStringLiteral("lassen keinen Platz für eine Zeile der Liste."));
        // A card may have a detail band of height 0; a list may not.
        if (p.detail.height <= 0 && p.kind == ProjectKind::List)
            r.fail(QStringLiteral("bands.detail.height"), QStringLiteral("muss größer als 0 sein."));
    }
    p.groupBy = r.text(root, {}, QStringLiteral("groupBy"));
    p.groupStartsPage = r.boolean(root, {}, QStringLiteral("groupStartsPage"));
    // A groupBy of only spaces counts as missing here, though it is stored untrimmed.
    if (!r.failed() && p.groupBy.trimmed().isEmpty() && (p.groupHeader.present || p.groupStartsPage))
        r.fail(QStringLiteral("groupBy"), QStringLiteral("fehlt: Gruppenkopf und Seitenwechsel je Gruppe brauchen ein Gruppenfeld."));

    // The root-level columnFont is wrapped under "font" so Reader::font checks it the same way;
    // its message paths read "columnFont.font.size".
    if (root.contains(QStringLiteral("columnFont"))) {
        QJsonObject wrapper{{QStringLiteral("font"), root.value(QStringLiteral("columnFont"))}};
        p.columnFont = r.font(wrapper, QStringLiteral("columnFont"), ReportFont{});
    }
    p.columnCaptions = r.boolean(root, {}, QStringLiteral("columnCaptions"));
    const QJsonArray columns = r.array(root, {}, QStringLiteral("columns"));
    double right = 0;
    // right is the running right edge of the columns. With a usable width of 175 and widths 100,
    // 50 and 30, the edge reaches 180 at columns[2], which is reported.
    for (int i = 0; i < columns.size() && !r.failed(); ++i) {
        const QString where = QStringLiteral("columns[%1]").arg(i);
        // A non-object column ends the loop at once.
        if (!columns[i].isObject()) {
            r.fail(where, QStringLiteral("ist kein Objekt."));
            break;
        }
        const QJsonObject c = columns[i].toObject();
        r.onlyKeys(c, where, {QStringLiteral("caption"), QStringLiteral("text"), QStringLiteral("width"), QStringLiteral("align")});
        ReportColumn col;
        col.caption = r.text(c, where, QStringLiteral("caption"));
        col.text = r.text(c, where, QStringLiteral("text"));
        col.width = r.number(c, where, QStringLiteral("width"), 20, 1, kMaxMillimetres, true);
        col.align = r.align(c, where);
        right += col.width;
        if (!r.failed() && right > p.page.usableWidth() + 1e-6)
            r.fail(where, QStringLiteral("ragt rechts über den bedruckbaren Bereich hinaus."));
        p.columns.append(col);
    }
    // Captions need a list header of at least 5 mm, but only when there are columns.
    if (!p.columns.isEmpty() && !r.failed() && p.columnCaptions && p.listHeader.height < 5)
        r.fail(QStringLiteral("bands.listHeader.height"), QStringLiteral("ist für die Spaltenüberschriften zu klein (mindestens 5 mm)."));

    // On any fault no project is returned, only ReportMalformed with the first recorded message.
    if (r.failed()) {
        result.error = {ReportMalformed, r.message()};
        return result;
    }
    result.project = std::move(p);
    return result;
}

// Produces only keys the reader allows, so a saved project reads back through parseReportProject's
// key checks.
QByteArray reportProjectJson(const ReportProject& p)
{
    QJsonObject bands;
    const ReportBand* all[] = {&p.pageHeader, &p.listHeader, &p.detail, &p.groupFooter, &p.listFooter, &p.pageFooter,
                               &p.groupHeader};
    // A band is written only when present, except detail (index 2), which the reader requires.
    for (int i = 0; i < 7; ++i)
        if (all[i]->present || i == 2)
            bands.insert(QLatin1String(kBandNames[i]), bandJson(*all[i]));
    QJsonArray columns;
    for (const ReportColumn& c : p.columns)
        columns.append(QJsonObject{{QStringLiteral("caption"), c.caption},
                                   {QStringLiteral("text"), c.text},
                                   {QStringLiteral("width"), c.width},
                                   {QStringLiteral("align"), alignName(c.align)}});
    QJsonObject root{
        {QStringLiteral("format"), kFormatVersion},
        {QStringLiteral("kind"), kindName(p.kind)},
        {QStringLiteral("title"), p.title},
        {QStringLiteral("page"),
         QJsonObject{{QStringLiteral("width"), p.page.width},
                     {QStringLiteral("height"), p.page.height},
                     {QStringLiteral("orientation"), p.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                     {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), p.page.marginLeft},
                                                             {QStringLiteral("top"), p.page.marginTop},
                                                             {QStringLiteral("right"), p.page.marginRight},
                                                             {QStringLiteral("bottom"), p.page.marginBottom}}}}},
        {QStringLiteral("printer"), QJsonObject{{QStringLiteral("name"), p.printer.printer},
                                                {QStringLiteral("copies"), p.printer.copies},
                                                {QStringLiteral("duplex"), p.printer.duplex}}},
        {QStringLiteral("bands"), bands},
        {QStringLiteral("columnCaptions"), p.columnCaptions},
        {QStringLiteral("columnFont"), fontJson(p.columnFont)},
        {QStringLiteral("columns"), columns}};
    // groupBy and groupStartsPage are left out when empty or false, the values their absence reads
    // as; columnFont is always written.
    if (!p.groupBy.isEmpty())
        root.insert(QStringLiteral("groupBy"), p.groupBy);
    if (p.groupStartsPage)
        root.insert(QStringLiteral("groupStartsPage"), true);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool writeReportProject(const ReportProject& project, const QString& path, ReportError* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves an existing project as it was.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(reportProjectJson(project)) >= 0 && f.commit())
        return true;
    // The error is optional; with null, only the false result reports the failure.
    if (error)
        *error = {ReportExportFailed, QStringLiteral("Die Projektdatei \"%1\" kann nicht geschrieben werden: %2")
                                          .arg(QFileInfo(path).fileName(), f.errorString())};
    return false;
}

} // namespace kx
