#pragma once
#include "common/amount.h"
#include "reportproject.h"

#include <QHash>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kx {

enum class BandKind { PageHeader, ListHeader, Detail, GroupFooter, ListFooter, PageFooter };

// One element placed on a page, its references resolved; positions in mm
// from the page's top left corner.
struct PlacedItem {
    ElementKind kind = ElementKind::Text;
    BandKind band = BandKind::Detail;
    int instance = 0; // the band instance on its page, in print order
    QRectF rect;
    QString text; // text, or the image's absolute path
    ReportFont font;
    HAlign align = HAlign::Left;
    bool wrap = false;
    double lineWidth = 0.2;
    bool fill = false;
};

struct ReportPage {
    QList<PlacedItem> items;
};

// A print job as the report windows drive it: define variables and fields
// (all text; names are case-insensitive), start a list or card project,
// print the page objects, print the fields of each record ("page full": the
// record did not fit, print() opens the next page and the same record is
// printed again), end. Pagination happens while printing and is cheap: band
// heights are fixed. Pages are laid out (references resolved, elements
// placed) only when asked for, so the first page of a long list is ready at
// once.
class ReportJob {
public:
    enum class Result { Ok, PageFull };

    void defineVariableStart() { variables_.clear(); }
    void defineVariable(const QString& name, const QString& value) { variables_.insert(name.trimmed().toUpper(), value); }
    void defineFieldStart() { fields_.clear(); }
    void defineField(const QString& name, const QString& value) { fields_.insert(name.trimmed().toUpper(), value); }

    // Reads the project; an error when it is missing or damaged or when its
    // type is not the one asked for.
    bool start(ProjectKind kind, const QString& projectPath, ReportError* error);
    // Starts on a project already read (projectDir: where its images lie).
    void start(const ReportProject& project, const QString& projectDir);

    // The page objects: opens the next page when none is open or the last
    // record did not fit. A card prints its one page here.
    Result print();
    // One record with the fields defined now.
    Result printFields();
    // printFields, and after a full page print() and the same record again.
    void printRecord();
    // Closes the last group and places the list footer.
    void end();

    bool started() const { return project_.has_value(); }
    bool finished() const { return finished_; }
    const ReportProject& project() const { return *project_; }
    const QString& projectDir() const { return projectDir_; }
    int pageCount() const { return int(pages_.size()); }
    int recordCount() const { return records_; }

    // The page laid out on first request; index from 0.
    const ReportPage& page(int index);
    int laidOutPageCount() const { return laidOut_; }

    // The text of a template with {NAME} references: fields before
    // variables, PAGE and PAGES, {SUMME:NAME} the running sum of a field
    // over the records printed so far, {BETRAG:NAME} a number in the German
    // amount format ("1.234,50"), {DATUM:NAME} a stored date as "30.06.2009".
    // Unknown names give an empty text.
    struct Values {
        QHash<QString, QString> variables, fields;
        QHash<QString, Amount> sums;
    };
    static QString resolve(const QString& text, const Values& values, int pageNumber, int pageTotal);
    static QString valueOf(const Values& values, const QString& name);

private:
    struct Instance {
        BandKind band;
        int values; // index into values_
        double y;   // mm from the page's top
    };
    struct PageSlot {
        std::vector<Instance> bands;
        int headerValues = 0;
    };

    int snapshot();
    void openPage(int values);
    bool fits(double height) const;
    void place(BandKind band, int values, double height);
    double bodyBottom() const;
    const ReportBand& bandOf(BandKind kind) const;
    void layOut(int index);

    std::optional<ReportProject> project_;
    QString projectDir_;
    QHash<QString, QString> variables_, fields_;
    QHash<QString, Amount> sums_;
    QStringList summed_;
    std::vector<Values> values_;
    std::vector<PageSlot> pages_;
    // A page laid out before the job ended is laid out again once the page
    // total or its sums may have changed.
    struct Laid {
        ReportPage page;
        int total = 0;
        bool finished = false;
    };
    std::vector<std::optional<Laid>> laidOutPages_;
    int laidOut_ = 0;
    double y_ = 0;
    bool pageOpen_ = false;
    bool pageFull_ = false;
    bool finished_ = false;
    int records_ = 0;
    std::optional<QString> group_;
};

} // namespace kx
