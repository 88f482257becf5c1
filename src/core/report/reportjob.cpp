/*
 * Fills a report project's bands with record values and divides them into pages. After start, the
 * caller sets fields and variables, calls printRecord once per record, and calls end once.
 * printFields handles group changes, page breaks and running sums; place records each band
 * instance with a snapshot index and its y position. layOut turns a page's instances into placed
 * items with their braces resolved. This happens on demand through page(), or, when streaming, as
 * soon as openPage or end hands a finished page to the sink. After handover, that page's instances
 * and older snapshots are dropped, and valuesBase_ counts the snapshots removed from the front.
 */
#include "reportjob.h"

#include "common/numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx {

namespace {

const QString kSumPrefix = QStringLiteral("SUMME:");
const QString kAmountPrefix = QStringLiteral("BETRAG:");
const QString kDatePrefix = QStringLiteral("DATUM:");

// A stored date ("2009-06-30", also with a time) as the German date; any
// other text as it stands.
QString germanDate(const QString& value)
{
    // left(10) drops a time part: "2009-06-30 12:00" gives "30.06.2009"; text that is not a date
    // is returned unchanged.
    const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value;
}

// A number given with a decimal point or comma in the German amount format;
// an empty text stays empty.
QString germanAmount(const QString& value)
{
    return value.trimmed().isEmpty() ? QString() : amountText(2, Amount::fromText(value).toDouble());
}

// The names of {SUMME:NAME} references in a text, upper-cased.
void collectSums(const QString& text, QStringList& names)
{
    // Whitespace after the brace and any letter case are accepted; each name is kept once, in
    // order of first appearance.
    static const QRegularExpression sum(QStringLiteral("\\{\\s*SUMME:([^}]*)\\}"), QRegularExpression::CaseInsensitiveOption);
    auto it = sum.globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).trimmed().toUpper();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
}

// The names a text refers to, upper-cased, their prefixes taken off.
void collectNames(const QString& text, QSet<QString>& names)
{
    qsizetype pos = 0;
    // Each pass takes the text up to the next closing brace, so "{a{b}" yields the name "A{B". An
    // opening brace without a close ends the scan.
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (open < 0 || close < 0)
            return;
        QString name = text.mid(open + 1, close - open - 1).trimmed().toUpper();
        // Prefixes are taken off so the set holds bare names; PAGE and PAGES land in it like any
        // other name.
        for (const QString* prefix : {&kSumPrefix, &kAmountPrefix, &kDatePrefix})
            if (name.startsWith(*prefix))
                name = name.mid(prefix->size()).trimmed();
        names.insert(name);
        pos = close + 1;
    }
}

} // namespace

// Fields before variables; an unknown name is empty.
QString ReportJob::valueOf(const Values& values, const QString& name)
{
    // A field shadows a variable of the same name.
    if (const auto f = values.fields.constFind(name); f != values.fields.cend())
        return *f;
    return values.variables.value(name);
}

QString ReportJob::resolve(const QString& text, const Values& values, int pageNumber, int pageTotal)
{
    // Text without any opening brace is returned without a copy.
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (open < 0 || close < 0) {
            // An opening brace without its close stays as it stands.
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        // Names are upper-cased before lookup, so "{page}" works, but fields and variables are
        // found only under upper-case keys.
        const QString name = text.mid(open + 1, close - open - 1).trimmed().toUpper();
        if (name == QLatin1String("PAGE"))
            out += QString::number(pageNumber);
        else if (name == QLatin1String("PAGES"))
            out += QString::number(pageTotal);
        else if (name.startsWith(kSumPrefix))
            out += amountText(2, values.sums.value(name.mid(kSumPrefix.size()).trimmed()).toDouble());
        else if (name.startsWith(kAmountPrefix))
            out += germanAmount(valueOf(values, name.mid(kAmountPrefix.size()).trimmed()));
        else if (name.startsWith(kDatePrefix))
            out += germanDate(valueOf(values, name.mid(kDatePrefix.size()).trimmed()));
        else
            out += valueOf(values, name);
        pos = close + 1;
    }
    return out;
}

bool ReportJob::start(ProjectKind kind, const QString& projectPath, ReportError* error)
{
    ProjectRead read = readReportProject(projectPath);
    // A project of the other kind is turned into a malformed-read error, so both failures take the
    // same path below.
    if (read.project && read.project->kind != kind)
        read = {std::nullopt,
                {ReportMalformed, QStringLiteral("Die Projektdatei \"%1\" ist kein %2.")
                                      .arg(QFileInfo(projectPath).fileName(),
                                           kind == ProjectKind::List ? QStringLiteral("Listenprojekt")
                                                                     : QStringLiteral("Karteikartenprojekt"))}};
    if (!read.project) {
        if (error)
            *error = read.error;
        // Clearing the project makes print, printFields and end do nothing until a successful
        // start.
        project_.reset();
        return false;
    }
    // The project's directory is kept so image paths can be resolved relative to it in layOut.
    start(*read.project, QFileInfo(projectPath).absolutePath());
    return true;
}

void ReportJob::start(const ReportProject& project, const QString& projectDir)
{
    project_ = project;
    projectDir_ = projectDir;
    // Every per-run member is reset, so one job can be started again for another run.
    values_.clear();
    valuesBase_ = 0;
    streaming_ = false;
    sink_ = nullptr;
    counted_.reset();
    streamFailed_ = false;
    pages_.clear();
    laidOutPages_.clear();
    laidOut_ = 0;
    sums_.clear();
    summed_.clear();
    pageOpen_ = pageFull_ = finished_ = false;
    records_ = 0;
    group_.reset();
    groupTotals_.clear();
    groupIndex_ = -1;
    lastRecordValues_ = 0;
    pageUsed_ = pageNeedsGroupHeader_ = false;
    referenced_.clear();
    // summed_ gets the names used with SUMME:, which printFields accumulates per detail record;
    // referenced_ gets every name a band or column uses.
    for (const ReportBand* b : {&project.pageHeader, &project.listHeader, &project.groupHeader, &project.detail,
                                &project.groupFooter, &project.listFooter, &project.pageFooter})
        for (const ReportElement& e : b->elements) {
            collectSums(e.text, summed_);
            collectNames(e.text, referenced_);
        }
    for (const ReportColumn& c : project.columns) {
        collectSums(c.text, summed_);
        collectNames(c.text, referenced_);
    }
    if (!project.groupBy.trimmed().isEmpty())
        referenced_.insert(project.groupBy.trimmed().toUpper());
}

int ReportJob::snapshot()
{
    // Consecutive records share their unchanged tables (implicit sharing).
    if (!values_.empty()) {
        const Values& last = values_.back();
        // A record that changes no table reuses the previous snapshot index instead of adding an
        // equal entry.
        if (last.variables == variables_ && last.fields == fields_ && last.sums == sums_)
            return lastValues();
    }
    values_.push_back({variables_, fields_, sums_});
    return lastValues();
}

void ReportJob::streamPages(PageSink sink, std::optional<Counted> counted)
{
    streaming_ = true;
    sink_ = std::move(sink);
    counted_ = std::move(counted);
    streamFailed_ = false;
}

bool ReportJob::needsCountingRun() const
{
    // A counting run is needed when {PAGES} appears anywhere, or when a present group header shows
    // sums that are only complete once its group ends.
    if (!project_)
        return false;
    static const QRegularExpression pages(QStringLiteral("\\{\\s*PAGES\\s*\\}"), QRegularExpression::CaseInsensitiveOption);
    for (const ReportBand* b : {&project_->pageHeader, &project_->listHeader, &project_->groupHeader,
                                &project_->detail, &project_->groupFooter, &project_->listFooter,
                                &project_->pageFooter})
        for (const ReportElement& e : b->elements)
            if (e.text.contains(pages))
                return true;
    for (const ReportColumn& c : project_->columns)
        if (c.text.contains(pages))
            return true;
    // A group header shows its group's sums before the group has ended.
    QStringList groupSums;
    for (const ReportElement& e : project_->groupHeader.elements)
        collectSums(e.text, groupSums);
    return project_->groupHeader.present && !groupSums.isEmpty();
}

void ReportJob::handOver(int index, int keepValuesFrom)
{
    // After the sink fails once, later pages are no longer laid out or passed on, but they are
    // still freed.
    if (sink_ && !streamFailed_) {
        layOut(index);
        if (!sink_(laidOutPages_[size_t(index)]->page, index))
            streamFailed_ = true;
    }
    laidOutPages_[size_t(index)].reset();
    // The page stays in pages_ so the page count is unchanged; only its layout and band list are
    // released.
    pages_[size_t(index)].bands = {};
    // Snapshots before keepValuesFrom are dropped from the front, but at least one snapshot always
    // remains.
    while (valuesBase_ < keepValuesFrom && values_.size() > 1) {
        values_.pop_front();
        ++valuesBase_;
    }
}

const ReportBand& ReportJob::bandOf(BandKind kind) const
{
    switch (kind) {
    case BandKind::PageHeader: return project_->pageHeader;
    case BandKind::ListHeader: return project_->listHeader;
    case BandKind::GroupHeader: return project_->groupHeader;
    case BandKind::GroupFooter: return project_->groupFooter;
    case BandKind::ListFooter: return project_->listFooter;
    case BandKind::PageFooter: return project_->pageFooter;
    default: return project_->detail;
    }
}

double ReportJob::bodyBottom() const
{
    const PageSetup& p = project_->page;
    // The body ends where the page footer begins.
    return p.marginTop + p.usableHeight() - project_->pageFooter.height;
}

// The small tolerance lets a band that ends exactly at the body's foot still fit despite
// floating-point error.
bool ReportJob::fits(double height) const { return y_ + height <= bodyBottom() + 1e-6; }

// The height a band takes; a band the project does not have takes none.
double ReportJob::bandHeight(BandKind kind) const
{
    const ReportBand& b = bandOf(kind);
    return b.present ? b.height : 0;
}

void ReportJob::place(BandKind band, int values, double height, int group, bool repeated)
{
    // y_ moves down by the band's height; the page footer is the exception and is pushed at a
    // fixed position in openPage.
    pages_.back().bands.push_back({band, values, y_, group, repeated});
    y_ += height;
}

void ReportJob::openPage(int values)
{
    // The page before is done: nothing is placed on it any more.
    if (streaming_ && !pages_.empty())
        handOver(int(pages_.size()) - 1, std::min(values, lastRecordValues_));
    pages_.emplace_back();
    laidOutPages_.emplace_back();
    pages_.back().headerValues = values;
    y_ = project_->page.marginTop;
    // The bands' order fixes their indices: page header 0, list header 1 in a list, then the page
    // footer at index 2 in a list or 1 in a card. printFields and end write to those indices.
    place(BandKind::PageHeader, values, project_->pageHeader.height);
    if (project_->kind == ProjectKind::List)
        place(BandKind::ListHeader, values, project_->listHeader.height);
    // The page footer stands at the foot of the body whatever the page holds.
    pages_.back().bands.push_back({BandKind::PageFooter, values, bodyBottom()});
    pageOpen_ = true;
    pageFull_ = false;
    pageUsed_ = false;
    // A page opened while a group is running owes that group a repeated header.
    pageNeedsGroupHeader_ = group_.has_value();
}

ReportJob::Result ReportJob::print()
{
    if (!project_ || finished_)
        return Result::Ok;
    // On a card project, each print call makes one page holding one detail band.
    if (project_->kind == ProjectKind::Card) {
        const int v = snapshot();
        openPage(v);
        place(BandKind::Detail, v, project_->detail.height);
        return Result::Ok;
    }
    // A list opens a page only when none is open or the current page is full.
    if (!pageOpen_ || pageFull_)
        openPage(snapshot());
    return Result::Ok;
}

ReportJob::Result ReportJob::printFields(bool withDetail)
{
    if (!project_ || finished_ || project_->kind == ProjectKind::Card)
        return Result::Ok;
    if (!pageOpen_)
        print();
    if (pageFull_)
        return Result::PageFull;
    const QString groupField = project_->groupBy.trimmed().toUpper();
    const bool grouped = !groupField.isEmpty();
    // The group value comes from a field, else from a variable of the same name.
    const QString groupValue = grouped ? fields_.value(groupField, variables_.value(groupField)) : QString();
    const double headerHeight = bandHeight(BandKind::GroupHeader);
    const double footerHeight = bandHeight(BandKind::GroupFooter);
    if (grouped && group_ && *group_ != groupValue) {
        if (project_->groupFooter.present) {
            // The footer of the group just closed shows the previous record's
            // values; alone at the top of a page it follows its group's header
            // (not the last snapshot: a new page took one of the new record).
            const int previous = lastRecordValues_;
            const bool repeat = pageNeedsGroupHeader_ && headerHeight > 0;
            // When the closing footer does not fit, the group stays open, so the retry after print
            // closes it on the new page.
            if (!fits((repeat ? headerHeight : 0) + footerHeight)) {
                pageFull_ = true;
                return Result::PageFull;
            }
            if (repeat)
                place(BandKind::GroupHeader, previous, headerHeight, groupIndex_, true);
            place(BandKind::GroupFooter, previous, footerHeight, groupIndex_);
            pageUsed_ = true;
        }
        group_.reset();
        pageNeedsGroupHeader_ = false;
    }
    const bool starts = grouped && !group_;
    // A group that must start a page forces a new page when the current page already holds
    // something.
    if (starts && project_->groupStartsPage && pageUsed_) {
        pageFull_ = true;
        return Result::PageFull;
    }
    const bool header = grouped && headerHeight > 0 && (starts || pageNeedsGroupHeader_);
    // Header and detail are checked together, so a group header is never left alone at the foot of
    // a page.
    if (!fits((header ? headerHeight : 0) + (withDetail ? project_->detail.height : 0))) {
        pageFull_ = true;
        return Result::PageFull;
    }
    if (starts) {
        group_ = groupValue;
        groupTotals_.emplace_back();
        groupIndex_ = int(groupTotals_.size()) - 1;
    }
    if (withDetail) {
        // Sums are added only after the record is known to fit, so a PageFull retry does not count
        // it twice; for example, two records with BETRAG 10 and 5 bring sums_ to 15.
        for (const QString& name : std::as_const(summed_)) {
            const Amount value = Amount::fromText(fields_.value(name, variables_.value(name)));
            sums_[name] += value;
            if (grouped)
                groupTotals_[size_t(groupIndex_)][name] += value;
        }
    }
    const int v = snapshot();
    if (header)
        place(BandKind::GroupHeader, v, headerHeight, groupIndex_, !starts);
    pageNeedsGroupHeader_ = false;
    lastRecordValues_ = v;
    if (withDetail) {
        place(BandKind::Detail, v, project_->detail.height, grouped ? groupIndex_ : -1);
        ++records_;
    }
    pageUsed_ = true;
    // A page footer shows the sums carried to the next page.
    pages_.back().bands[project_->kind == ProjectKind::List ? 2 : 1].values = lastValues();
    return Result::Ok;
}

void ReportJob::printRecord(bool withDetail)
{
    // A record may need two new pages: one that closes the previous group,
    // one for a group that starts on a page of its own. The reader refuses
    // bands that do not fit on an empty page, so three tries always place it.
    for (int tries = 0; tries < 3 && printFields(withDetail) == Result::PageFull; ++tries)
        print();
}

void ReportJob::end()
{
    if (!project_ || finished_)
        return;
    if (project_->kind == ProjectKind::List) {
        if (!pageOpen_)
            print();
        const int v = snapshot();
        // The last group is closed with the current snapshot, on a new page if its footer (and a
        // repeated header) does not fit.
        if (group_ && project_->groupFooter.present) {
            const double headerHeight = bandHeight(BandKind::GroupHeader);
            const double footerHeight = project_->groupFooter.height;
            if (!fits((pageNeedsGroupHeader_ ? headerHeight : 0) + footerHeight))
                openPage(v);
            if (pageNeedsGroupHeader_ && headerHeight > 0)
                place(BandKind::GroupHeader, v, headerHeight, groupIndex_, true);
            place(BandKind::GroupFooter, v, footerHeight, groupIndex_);
        }
        if (project_->listFooter.present) {
            if (!fits(project_->listFooter.height))
                openPage(v);
            place(BandKind::ListFooter, v, project_->listFooter.height);
        }
        // Only list projects reach here, where index 2 is the page footer; it shows the final
        // values.
        pages_.back().bands[2].values = v;
    }
    finished_ = true;
    if (streaming_ && !pages_.empty())
        handOver(int(pages_.size()) - 1, lastValues());
}

const ReportPage& ReportJob::page(int index)
{
    static const ReportPage none;
    if (index < 0 || index >= int(pages_.size()))
        return none;
    const auto& laid = laidOutPages_[index];
    // A cached layout is redone when the page total, the finished flag or the record count
    // changed, since {PAGES} and sums may resolve differently.
    if (!laid || laid->total != pageCount() || laid->finished != finished_ || laid->records != records_)
        layOut(index);
    return laidOutPages_[index]->page;
}

void ReportJob::layOut(int index)
{
    ReportPage page;
    const PageSetup& setup = project_->page;
    const int total = pageTotal();
    int instance = 0;
    for (const Instance& in : pages_[index].bands) {
        const ReportBand& band = bandOf(in.band);
        // A missing detail band is still laid out when the project has columns, so the cells are
        // produced.
        if (!band.present && !(in.band == BandKind::Detail && !project_->columns.isEmpty()))
            continue;
        // A group's header and footer sum over the whole group.
        Values groupValues;
        const bool groupBand = in.group >= 0 && (in.band == BandKind::GroupHeader || in.band == BandKind::GroupFooter);
        if (groupBand) {
            // Group bands copy the snapshot and replace its sums with the group's own totals.
            groupValues = valuesAt(in.values);
            // A group still going on when its page is handed over shows the
            // sums the counting run found.
            const bool known = counted_ && size_t(in.group) < counted_->groupTotals.size();
            // Totals from the counting run take precedence, because a group still running at
            // handover has incomplete totals of its own.
            groupValues.sums = known ? counted_->groupTotals[size_t(in.group)] : groupTotals_[size_t(in.group)];
        }
        const Values& values = groupBand ? groupValues : valuesAt(in.values);
        for (const ReportElement& e : band.elements) {
            PlacedItem item;
            item.kind = e.kind;
            item.band = in.band;
            item.instance = instance;
            item.rect = QRectF(setup.marginLeft + e.x, in.y + e.y, e.width, e.height);
            item.font = e.font;
            item.align = e.align;
            item.wrap = e.wrap;
            item.lineWidth = e.lineWidth;
            item.fill = e.fill;
            item.repeated = in.repeated;
            if (e.kind == ElementKind::Text)
                item.text = resolve(e.text, values, index + 1, total);
            else if (e.kind == ElementKind::Image)
                item.text = QDir(projectDir_).filePath(e.text);
            page.items.append(item);
        }
        // Columns: the detail's cells and, at the foot of the list header, their captions.
        const bool captions = in.band == BandKind::ListHeader && project_->columnCaptions;
        if (!project_->columns.isEmpty() && (in.band == BandKind::Detail || captions)) {
            double x = setup.marginLeft;
            // Captions sit in a strip 5 units high at the bottom of the list header; cells take
            // the full detail height.
            const double h = captions ? 5 : band.height;
            const double y = captions ? in.y + band.height - h : in.y;
            for (const ReportColumn& c : project_->columns) {
                PlacedItem item;
                item.band = in.band;
                item.instance = instance;
                // Each cell is inset 0.8 on both sides, so its width is the column width minus
                // 1.6.
                item.rect = QRectF(x + 0.8, y, c.width - 1.6, h);
                item.font = project_->columnFont;
                item.font.bold = captions;
                item.align = c.align;
                item.text = captions ? c.caption : resolve(c.text, values, index + 1, total);
                page.items.append(item);
                x += c.width;
            }
            if (captions) {
                PlacedItem rule;
                rule.kind = ElementKind::Line;
                rule.band = in.band;
                rule.instance = instance;
                // The rule under the captions runs from the left margin to the end of the last
                // column.
                rule.rect = QRectF(setup.marginLeft, y + h, x - setup.marginLeft, 0);
                rule.lineWidth = 0.3;
                page.items.append(rule);
            }
        }
        ++instance;
    }
    // The stored total, finished flag and record count are what page() compares to decide whether
    // this layout is still current.
    laidOutPages_[index] = Laid{std::move(page), total, finished_, records_};
    ++laidOut_;
}

} // namespace kx
