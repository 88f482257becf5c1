#pragma once
#include "common/amount.h"
#include "reportproject.h"

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kx {

enum class BandKind { PageHeader, ListHeader, Detail, GroupFooter, ListFooter, PageFooter, GroupHeader };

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
    // A group header repeated at the top of a page on which its group goes on.
    bool repeated = false;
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
    // One record with the fields defined now. Without detail the record only
    // opens or closes its group (an account without lines still gets its
    // group header and footer) and adds nothing to the sums.
    Result printFields(bool withDetail = true);
    // printFields, and after a full page print() and the same record again.
    void printRecord(bool withDetail = true);
    // Overrides the project's "each group on a new page" for this job;
    // after start().
    void setGroupStartsPage(bool on)
    {
        if (project_)
            project_->groupStartsPage = on;
    }
    // Closes the last group and places the list footer.
    void end();

    bool started() const { return project_.has_value(); }
    // The names the project's texts and its grouping refer to (upper case,
    // without SUMME:, BETRAG:, DATUM:): a name outside them changes nothing
    // printed, so a caller with many names per record may define only these.
    const QSet<QString>& referencedNames() const { return referenced_; }
    bool finished() const { return finished_; }
    const ReportProject& project() const { return *project_; }
    const QString& projectDir() const { return projectDir_; }
    int pageCount() const { return int(pages_.size()); }
    int recordCount() const { return records_; }

    // Streaming: each page is laid out and handed to the sink as soon as it
    // is closed (the next page opens, or end()), then dropped with the
    // record values only it used, so a list of any length takes the memory
    // of one page. An empty sink only counts (pages and group sums are kept
    // track of, nothing is laid out). After start(), before print(); page()
    // has nothing to give for pages already handed over. A sink answering
    // false stops the hand-over (streamFailed()); the job goes on counting.
    using PageSink = std::function<bool(const ReportPage& page, int index)>;
    // What a counting run of the same records found: "{PAGES}" and a group's
    // sums in its header need them before the pages that show them are done.
    struct Counted {
        int pages = 0;
        std::vector<QHash<QString, Amount>> groupTotals;
    };
    void streamPages(PageSink sink, std::optional<Counted> counted = std::nullopt);
    bool streamFailed() const { return streamFailed_; }
    // The record values held now (in streaming about one page's worth).
    int heldValues() const { return int(values_.size()); }
    Counted counted() const { return {pageCount(), groupTotals_}; }
    // True when a page shows what only the end of the job knows (the page
    // total, a group's sums in its header): streaming then needs a counting
    // run first.
    bool needsCountingRun() const;

    // The page laid out on first request; index from 0.
    const ReportPage& page(int index);
    int laidOutPageCount() const { return laidOut_; }

    // The text of a template with {NAME} references: fields before
    // variables, PAGE and PAGES, {SUMME:NAME} the running sum of a field
    // over the records printed so far, {BETRAG:NAME} a number in the German
    // amount format ("1.234,50"), {DATUM:NAME} a stored date as "30.06.2009".
    // Unknown names give an empty text. In a group header or footer the sums
    // are those of the whole group.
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
        int group = -1; // index into groupTotals_ for the group's bands
        bool repeated = false;
    };
    struct PageSlot {
        std::vector<Instance> bands;
        int headerValues = 0;
    };

    int snapshot();
    void openPage(int values);
    bool fits(double height) const;
    void place(BandKind band, int values, double height, int group = -1, bool repeated = false);
    double bandHeight(BandKind kind) const;
    double bodyBottom() const;
    const ReportBand& bandOf(BandKind kind) const;
    void layOut(int index);
    const Values& valuesAt(int index) const { return values_[size_t(index - valuesBase_)]; }
    int lastValues() const { return valuesBase_ + int(values_.size()) - 1; }
    int pageTotal() const { return counted_ ? counted_->pages : pageCount(); }
    void handOver(int index, int keepValuesFrom);

    std::optional<ReportProject> project_;
    QString projectDir_;
    QHash<QString, QString> variables_, fields_;
    QHash<QString, Amount> sums_;
    QStringList summed_;
    QSet<QString> referenced_;
    // The record values pages refer to; in streaming the front ones no page
    // needs any more are dropped, valuesBase_ is the index of the first kept.
    std::deque<Values> values_;
    int valuesBase_ = 0;
    bool streaming_ = false;
    PageSink sink_;
    std::optional<Counted> counted_;
    bool streamFailed_ = false;
    std::vector<PageSlot> pages_;
    // A page laid out before the job ended is laid out again once the page
    // total or its sums may have changed.
    struct Laid {
        ReportPage page;
        int total = 0;
        bool finished = false;
        int records = 0; // group sums shown may have grown since
    };
    std::vector<std::optional<Laid>> laidOutPages_;
    int laidOut_ = 0;
    double y_ = 0;
    bool pageOpen_ = false;
    bool pageFull_ = false;
    bool finished_ = false;
    int records_ = 0;
    std::optional<QString> group_;
    // The sums of each group so far (final once the group is closed).
    std::vector<QHash<QString, Amount>> groupTotals_;
    int groupIndex_ = -1;
    int lastRecordValues_ = 0; // the values of the record printed last
    bool pageUsed_ = false;            // a group or record stands on the open page
    bool pageNeedsGroupHeader_ = false; // the open group continues on this page
};

} // namespace kx
