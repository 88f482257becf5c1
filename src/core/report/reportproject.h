#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// A report project: page setup, bands and their elements, positions in
// millimetres. The file format (JSON) is described in docs/report-format.md.

enum class ProjectKind { List, Card };

enum class ElementKind { Text, Line, Box, Image };

enum class HAlign { Left, Center, Right };

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportElement {
    ElementKind kind = ElementKind::Text;
    double x = 0, y = 0, width = 0, height = 0; // mm, relative to the band
    QString text;                               // text: with {NAME} references; image: path relative to the project
    HAlign align = HAlign::Left;
    bool wrap = false;
    ReportFont font;
    double lineWidth = 0.2; // mm, lines and box frames
    bool fill = false;      // box: filled light grey
    bool operator==(const ReportElement&) const = default;
};

// A list detail column: laid out left to right from the left margin.
struct ReportColumn {
    QString caption;
    QString text;
    double width = 20;
    HAlign align = HAlign::Left;
    bool operator==(const ReportColumn&) const = default;
};

struct ReportBand {
    bool present = false;
    double height = 0; // mm
    QList<ReportElement> elements;
    bool operator==(const ReportBand&) const = default;
};

struct PageSetup {
    double width = 210, height = 297; // mm, portrait sizes
    bool landscape = false;
    double marginLeft = 20, marginTop = 15, marginRight = 15, marginBottom = 15;
    bool operator==(const PageSetup&) const = default;
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double usableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double usableHeight() const { return pageHeight() - marginTop - marginBottom; }
};

// Stored with the project so that the printer chosen once is used again.
struct PrinterSetup {
    QString printer;
    int copies = 1;
    bool duplex = false;
    bool operator==(const PrinterSetup&) const = default;
};

struct ReportProject {
    ProjectKind kind = ProjectKind::List;
    QString title;
    PageSetup page;
    PrinterSetup printer;
    ReportBand pageHeader, listHeader, detail, groupFooter, listFooter, pageFooter;
    // Printed before the first record of each group, and again at the top of
    // a page on which a group continues.
    ReportBand groupHeader;
    // The field whose change closes a group (group footer); empty: no groups.
    QString groupBy;
    // Each group after the first starts on a new page (a job may switch it).
    bool groupStartsPage = false;
    // Detail columns; they also become text elements of the detail band
    // and, with columnCaptions, captions at the foot of the list header.
    QList<ReportColumn> columns;
    ReportFont columnFont;
    bool columnCaptions = false;
    bool operator==(const ReportProject&) const = default;
};

// Error codes of the engine; -99 is the user's cancel and never shown.
enum ReportErrorCode {
    ReportNoProject = -1,
    ReportUnreadable = -2,
    ReportMalformed = -3,
    ReportExportFailed = -4,
    ReportNotStarted = -5,
    ReportUserCancel = -99,
};

struct ReportError {
    int code = 0;
    QString text; // German, names the file and what is wrong
};

// The message shown when a print cannot start.
QString printFailureMessage(const ReportError& error, const QString& projectPath);

// The project type follows the extension: .LST list, .CRD card (any case).
std::optional<ProjectKind> projectKindOfFile(const QString& path);

struct ProjectRead {
    std::optional<ReportProject> project;
    ReportError error;
};

// Reads and validates a project file; never throws, every fault is an error.
ProjectRead readReportProject(const QString& path);
// The same on the bytes of a file (path only names it in messages).
ProjectRead parseReportProject(const QByteArray& json, const QString& path);
QByteArray reportProjectJson(const ReportProject& project);
bool writeReportProject(const ReportProject& project, const QString& path, ReportError* error);

} // namespace kx
