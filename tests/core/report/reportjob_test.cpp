/*
 * Exercises ReportJob through gtest. A job is started with a ReportProject, either built in code
 * by smallList and groupedList or loaded from a project file. It is fed variables and per-record
 * fields through defineVariable and defineField, followed by printRecord or printFields, and
 * closed with end(). The tests read the laid-out pages through page(), pageCount(), textsOf and
 * bandTexts, checking page breaks, repeated headers, carried and group sums, and placeholder
 * resolution by the static resolve(). Later tests compare streamed pages, handed to a callback
 * after a counting run, with the pages of a whole job, and check HTML and PDF export.
 */
#include "report/reportjob.h"
#include "report/reportrender.h"
#include "support/testenv.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::TempDir;
using test::sourcePath;

// Builds a 5 mm high text element at offset x with width w; its other members keep the defaults of
// ReportElement.
ReportElement text(double x, double w, const QString& t)
{
    ReportElement e;
    e.x = x;
    e.width = w;
    e.height = 5;
    e.text = t;
    return e;
}

// A page of 100 mm with a body of 50 mm: five detail lines of 10 mm a page.
ReportProject smallList()
{
    ReportProject p;
    p.page = {150, 100, false, 10, 10, 10, 10};
    // The placeholder is written ZEITRAUM while the first test defines Zeitraum, so that test also
    // shows variable names matching regardless of case.
    p.pageHeader = {true, 10, {text(0, 60, QStringLiteral("{FIRMA} {ZEITRAUM}"))}};
    p.listHeader = {true, 10, {text(0, 60, QStringLiteral("Kopf"))}};
    p.detail = {true, 10, {text(0, 30, QStringLiteral("{NR}")), text(40, 30, QStringLiteral("{BETRAG}"))}};
    p.listFooter = {true, 10, {text(0, 60, QStringLiteral("Summe {SUMME:BETRAG}"))}};
    // {PAGES} needs the page total before the first page closes, which is why streaming this
    // project asks for a counting run; {SUMME:BETRAG} here gives the sum carried up to that page.
    p.pageFooter = {true, 10, {text(0, 60, QStringLiteral("Seite {PAGE} von {PAGES}, Übertrag {SUMME:BETRAG}"))}};
    return p;
}

// Collects, in placement order, the text of each text item of one band kind on a page; calling
// job.page lays that page out if it was not yet.
QStringList textsOf(ReportJob& job, int page, BandKind band)
{
    QStringList texts;
    for (const PlacedItem& item : job.page(page).items)
        if (item.band == band && item.kind == ElementKind::Text)
            texts << item.text;
    return texts;
}

// Feeds records numbered from 1, each with an amount of 0.10, so n records sum to exactly n/10;
// the mixed-case names still match NR and BETRAG in the project.
void printRecords(ReportJob& job, int count)
{
    for (int i = 1; i <= count; ++i) {
        job.defineFieldStart();
        job.defineField(QStringLiteral("Nr"), QString::number(i));
        job.defineField(QStringLiteral("Betrag"), QStringLiteral("0.10"));
        job.printRecord();
    }
}

TEST(ReportJobTest, AFullPageRepeatsTheRecordOnTheNextPageWithItsHeaders)
{
    ReportJob job;
    job.defineVariableStart();
    job.defineVariable(QStringLiteral("FIRMA"), QStringLiteral("Muster GmbH"));
    job.defineVariable(QStringLiteral("Zeitraum"), QStringLiteral("01.01.2026 - 31.12.2026"));
    job.start(smallList(), QString());
    ASSERT_EQ(job.print(), ReportJob::Result::Ok);
    QList<int> refusedRecords;
    for (int i = 1; i <= 12; ++i) {
        job.defineFieldStart();
        job.defineField(QStringLiteral("NR"), QString::number(i));
        job.defineField(QStringLiteral("BETRAG"), QStringLiteral("1234.56"));
        // With five 10 mm detail lines a page, records 6 and 11 are refused; the refused record
        // stays defined, so print() can open the next page and printFields can place it there.
        if (job.printFields() == ReportJob::Result::PageFull) {
            refusedRecords << i;
            // Asking again without a new page keeps refusing: the record is never dropped.
            EXPECT_EQ(job.printFields(), ReportJob::Result::PageFull);
            ASSERT_EQ(job.print(), ReportJob::Result::Ok);
            ASSERT_EQ(job.printFields(), ReportJob::Result::Ok);
        }
    }
    job.end();
    // Twelve records at five a page give pages 1-5, 6-10 and 11-12, the last also holding the list
    // footer.
    EXPECT_EQ(refusedRecords, (QList<int>{6, 11}));
    ASSERT_EQ(job.pageCount(), 3);
    EXPECT_EQ(job.recordCount(), 12);

    QStringList numbers;
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textsOf(job, p, BandKind::PageHeader), QStringList{"Muster GmbH 01.01.2026 - 31.12.2026"}) << p;
        EXPECT_EQ(textsOf(job, p, BandKind::ListHeader), QStringList{"Kopf"}) << p;
        const QStringList details = textsOf(job, p, BandKind::Detail);
        // Each detail instance places NR before BETRAG, so every second text is a record number.
        for (int i = 0; i < details.size(); i += 2)
            numbers << details[i];
    }
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QString::number(i);
    EXPECT_EQ(numbers, expected);
    // Page footers carry the sum of the records so far; the list footer closes on the last page.
    EXPECT_EQ(textsOf(job, 0, BandKind::PageFooter), QStringList{"Seite 1 von 3, Übertrag 6.172,80"});
    // Page 1 carries 5 × 1234.56 = 6172.80 and page 3 all 12, 14814.72, printed with a dot for
    // thousands and a comma for decimals.
    EXPECT_EQ(textsOf(job, 2, BandKind::PageFooter), QStringList{"Seite 3 von 3, Übertrag 14.814,72"});
    EXPECT_TRUE(textsOf(job, 0, BandKind::ListFooter).isEmpty());
    EXPECT_EQ(textsOf(job, 2, BandKind::ListFooter), QStringList{"Summe 14.814,72"});
}

TEST(ReportJobTest, ListFooterThatDoesNotFitOpensAPageWithHeaders)
{
    ReportJob job;
    job.start(smallList(), QString());
    printRecords(job, 10);
    // Ten records fill two pages exactly; the list footer is only placed by end(), so the count is
    // still 2.
    EXPECT_EQ(job.pageCount(), 2);
    job.end();
    // The footer finds no room on page 2, so end() opens page 3, which repeats the page and list
    // headers but has no detail lines.
    ASSERT_EQ(job.pageCount(), 3);
    EXPECT_EQ(textsOf(job, 2, BandKind::ListHeader), QStringList{"Kopf"});
    EXPECT_TRUE(textsOf(job, 2, BandKind::Detail).isEmpty());
    // Ten times 0.10 summed in doubles is not 1; the sum is exact.
    EXPECT_EQ(textsOf(job, 2, BandKind::ListFooter), QStringList{"Summe 1,00"});
    // The footer stands below the headers, above the page footer.
    for (const PlacedItem& item : job.page(2).items) {
        if (item.band == BandKind::ListFooter) {
            // 30 mm puts the footer right after the page header and list header, two 10 mm bands.
            EXPECT_DOUBLE_EQ(item.rect.top(), 30.0);
        }
    }
}

TEST(ReportJobTest, EmptyListStillPrintsHeadersAndFooter)
{
    ReportJob job;
    job.start(smallList(), QString());
    // end() with no record still gives one page whose list footer shows a zero sum, not an empty
    // one.
    job.end();
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(textsOf(job, 0, BandKind::ListFooter), QStringList{"Summe 0,00"});
}

TEST(ReportJobTest, ReferencesResolveCaseInsensitivelyAndMissingNamesAreEmpty)
{
    // Values holds the three tables resolve() reads: variables, fields of the current record, and
    // sums as Amount.
    ReportJob::Values v;
    v.variables.insert(QStringLiteral("FIRMA"), QStringLiteral("Muster & Söhne"));
    v.variables.insert(QStringLiteral("SOLL"), QStringLiteral("variable"));
    v.fields.insert(QStringLiteral("SOLL"), QStringLiteral("1200"));
    v.sums.insert(QStringLiteral("BETRAG"), Amount::fromText(QStringLiteral("-1234567.891")));
    v.fields.insert(QStringLiteral("EB_SOLL"), QStringLiteral("18400.5"));
    v.fields.insert(QStringLiteral("DATUM"), QStringLiteral("2009-06-30"));
    v.fields.insert(QStringLiteral("LEER"), QString());
    // The cases show names matched without case and trimmed, a field winning over a variable,
    // unknown names and {} giving nothing, unbalanced braces kept literally, SUMME:name printing a
    // sum with two decimals (a missing one as 0,00), BETRAG:name formatting a field as an amount
    // or giving nothing when empty or missing, and DATUM:name turning an ISO date into
    // day.month.year while a non-date, here a variable, stays as it is.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{Firma}", "Muster & Söhne"},
        {"{ firma }", "Muster & Söhne"},
        {"Konto {SOLL}", "Konto 1200"}, // the field hides the variable of the same name
        {"[{UNBEKANNT}]", "[]"},
        {"{}", ""},
        {"offen {FIRMA", "offen {FIRMA"},
        {"}{FIRMA}{", "}Muster & Söhne{"},
        {"{PAGE}/{pages}", "2/7"},
        {"{SUMME:Betrag}", "-1.234.567,89"},
        {"{SUMME:NIE}", "0,00"},
        {"{BETRAG:eb_soll}", "18.400,50"},
        {"{BETRAG:LEER}|{BETRAG:NIE}", "|"},
        {"{DATUM:Datum}", "30.06.2009"},
        {"{DATUM:FIRMA}", "Muster & Söhne"}, // not a date: as it stands
        {"ohne Bezug", "ohne Bezug"},
    };
    // resolve takes the text, the values, the current page and the page count, here page 2 of 7.
    for (const Case& c : cases)
        EXPECT_EQ(ReportJob::resolve(QString::fromUtf8(c.in), v, 2, 7), QString::fromUtf8(c.out)) << c.in;
}

TEST(ReportJobTest, PagesAreLaidOutOnlyWhenAskedFor)
{
    ReportJob job;
    job.start(smallList(), QString());
    // 10000 records at five a page fill 2000 pages; the list footer then needs a page of its own,
    // giving 2001.
    printRecords(job, 10000);
    // While printing, page 1 is ready before the job ends.
    EXPECT_EQ(textsOf(job, 0, BandKind::Detail).first(), QStringLiteral("1"));
    // Only page 0 has been laid out, since only it was asked for.
    EXPECT_EQ(job.laidOutPageCount(), 1);
    job.end();
    EXPECT_EQ(job.pageCount(), 2001);
    // Page 2 carries ten records of 0.10, hence 1,00.
    EXPECT_EQ(textsOf(job, 1, BandKind::PageFooter), QStringList{"Seite 2 von 2001, Übertrag 1,00"});
    EXPECT_EQ(job.laidOutPageCount(), 2);
    EXPECT_EQ(textsOf(job, 2000, BandKind::ListFooter), QStringList{"Summe 1.000,00"});
    // Each page asked for adds one to laidOutPageCount; the pages in between stay unlaid.
    EXPECT_EQ(job.laidOutPageCount(), 3);
    // An index past the last page yields a page with no items.
    EXPECT_TRUE(job.page(2001).items.isEmpty());
}

TEST(ReportJobTest, GroupFooterClosesEachGroup)
{
    ReportProject p = smallList();
    // Height 300 leaves room for every band on one page, so only group changes are tested.
    p.page.height = 300; // one page
    p.groupBy = QStringLiteral("KONTO");
    p.groupFooter = {true, 5, {text(0, 60, QStringLiteral("Ende {KONTO}"))}};
    ReportJob job;
    job.start(p, QString());
    // Five records in three runs of KONTO; one group footer is expected per run, the last one
    // placed by end().
    for (const char* konto : {"1000", "1000", "1200", "1400", "1400"}) {
        job.defineFieldStart();
        job.defineField(QStringLiteral("KONTO"), QString::fromLatin1(konto));
        job.printRecord();
    }
    job.end();
    EXPECT_EQ(textsOf(job, 0, BandKind::GroupFooter), (QStringList{"Ende 1000", "Ende 1200", "Ende 1400"}));
}

// The texts of one band kind on a page, each instance's texts joined by "|",
// with "*" in front of a repeated group header.
QStringList bandTexts(ReportJob& job, int page, BandKind band)
{
    // QMap orders by instance number, so values() returns the instances in numbering order.
    QMap<int, QString> byInstance;
    for (const PlacedItem& item : job.page(page).items)
        if (item.band == band && item.kind == ElementKind::Text) {
            QString& t = byInstance[item.instance];
            // The first text of an instance gets "*" when the item is marked repeated; later texts
            // of it are joined with "|".
            t += (t.isEmpty() ? QString(item.repeated ? "*" : "") : QStringLiteral("|")) + item.text;
        }
    return byInstance.values();
}

// Accounts with their lines; an account given with no amounts prints a
// record without detail (it only opens and closes its group).
void printGroups(ReportJob& job, const QList<QPair<QString, QStringList>>& groups)
{
    for (const auto& [konto, amounts] : groups) {
        // printRecord(false) still carries KONTO, so the group opens and closes, but no detail
        // line is placed and recordCount does not count it.
        if (amounts.isEmpty()) {
            job.defineFieldStart();
            job.defineField(QStringLiteral("KONTO"), konto);
            job.printRecord(false);
        }
        for (const QString& a : amounts) {
            job.defineFieldStart();
            job.defineField(QStringLiteral("KONTO"), konto);
            job.defineField(QStringLiteral("BETRAG"), a);
            job.printRecord();
        }
    }
    // end() is called here, so callers must not call it again.
    job.end();
}

ReportProject groupedList(bool startsPage)
{
    ReportProject p = smallList();
    p.groupBy = QStringLiteral("KONTO");
    p.groupStartsPage = startsPage;
    // Both bands show {SUMME:BETRAG}; in the header this is the whole group's sum before its lines
    // are placed, which makes a streamed job need a counting run.
    p.groupHeader = {true, 10, {text(0, 60, QStringLiteral("Konto {KONTO} gesamt {SUMME:BETRAG}"))}};
    p.groupFooter = {true, 10, {text(0, 60, QStringLiteral("Ende {KONTO}: {SUMME:BETRAG}"))}};
    // With the list footer off, the body holds only group bands and details.
    p.listFooter.present = false;
    return p;
}

TEST(ReportJobTest, GroupHeaderAndFooterSumTheirGroupAndAGroupWithoutLinesStillShows)
{
    ReportProject p = groupedList(false);
    p.page.height = 300; // one page
    p.listFooter.present = true;
    ReportJob job;
    job.start(p, QString());
    // 1200 has no amounts, so it goes through printRecord(false).
    printGroups(job, {{"1000", {"1.10", "2.20"}}, {"1200", {}}, {"1400", {"5.00"}}});
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(bandTexts(job, 0, BandKind::GroupHeader),
              (QStringList{"Konto 1000 gesamt 3,30", "Konto 1200 gesamt 0,00", "Konto 1400 gesamt 5,00"}));
    EXPECT_EQ(bandTexts(job, 0, BandKind::GroupFooter),
              (QStringList{"Ende 1000: 3,30", "Ende 1200: 0,00", "Ende 1400: 5,00"}));
    // Three detail lines are counted; the line-less record for 1200 is not.
    EXPECT_EQ(job.recordCount(), 3);
    // 1.10 + 2.20 + 5.00 = 8,30.
    EXPECT_EQ(bandTexts(job, 0, BandKind::ListFooter), QStringList{"Summe 8,30"});
    // Header, lines and footer in print order: the header comes before the group's first line.
    QString order;
    int last = -1;
    for (const PlacedItem& item : job.page(0).items) {
        // All items of one band instance share its number, so only its first item adds a letter;
        // bands other than these three add nothing.
        if (item.instance == last)
            continue;
        last = item.instance;
        order += item.band == BandKind::GroupHeader ? "H" : item.band == BandKind::Detail ? "D"
               : item.band == BandKind::GroupFooter ? "F" : "";
    }
    // HDDF for 1000, HF for 1200, HDF for 1400; the header shows 3,30 before either line of 1000
    // is placed.
    EXPECT_EQ(order, QStringLiteral("HDDFHFHDF"));
}

// The body holds five 10 mm bands a page (smallList).
TEST(ReportJobTest, GroupsStartPagesWhenAskedAndAContinuedGroupRepeatsItsHeader)
{
    struct Case {
        const char* name;
        bool projectStartsPage;
        // When set, overrides the project's groupStartsPage through setGroupStartsPage after
        // start().
        std::optional<bool> jobStartsPage;
        QList<QPair<QString, QStringList>> groups;
        QList<QStringList> headersPerPage;
        QList<QStringList> footersPerPage;
    };
    const QStringList six = {"1", "1", "1", "1", "1", "1"};
    // Each case lists the group header and footer texts per page; a leading "*" marks a header
    // repeated because its group goes on from the previous page.
    const Case cases[] = {
        {"groups run on", false, std::nullopt, {{"A", {"1"}}, {"B", {}}},
         {{"Konto A gesamt 1,00", "Konto B gesamt 0,00"}}, {{"Ende A: 1,00", "Ende B: 0,00"}}},
        {"each group on its page", true, std::nullopt, {{"A", {"1"}}, {"B", {"2"}}, {"C", {}}},
         {{"Konto A gesamt 1,00"}, {"Konto B gesamt 2,00"}, {"Konto C gesamt 0,00"}},
         {{"Ende A: 1,00"}, {"Ende B: 2,00"}, {"Ende C: 0,00"}}},
        {"the job switches it on", false, true, {{"A", {"1"}}, {"B", {"2"}}},
         {{"Konto A gesamt 1,00"}, {"Konto B gesamt 2,00"}}, {{"Ende A: 1,00"}, {"Ende B: 2,00"}}},
        {"the job switches it off", true, false, {{"A", {"1"}}, {"B", {}}},
         {{"Konto A gesamt 1,00", "Konto B gesamt 0,00"}}, {{"Ende A: 1,00", "Ende B: 0,00"}}},
        // header + 4 lines fill page 1; lines 5 and 6 follow the repeated header.
        {"a long group goes on", false, std::nullopt, {{"A", six}},
         {{"Konto A gesamt 6,00"}, {"*Konto A gesamt 6,00"}}, {{}, {"Ende A: 6,00"}}},
        // header + 4 lines fill page 1; the footer alone follows the repeated header.
        {"a footer at the top of a page", false, std::nullopt, {{"A", {"1", "1", "1", "1"}}, {"B", {"1"}}},
         {{"Konto A gesamt 4,00"}, {"*Konto A gesamt 4,00", "Konto B gesamt 1,00"}},
         {{}, {"Ende A: 4,00", "Ende B: 1,00"}}},
    };
    for (const Case& c : cases) {
        ReportJob job;
        job.start(groupedList(c.projectStartsPage), QString());
        if (c.jobStartsPage)
            job.setGroupStartsPage(*c.jobStartsPage);
        printGroups(job, c.groups);
        // The page count must equal the number of per-page header lists.
        ASSERT_EQ(job.pageCount(), c.headersPerPage.size()) << c.name;
        for (int page = 0; page < job.pageCount(); ++page) {
            EXPECT_EQ(bandTexts(job, page, BandKind::GroupHeader), c.headersPerPage[page]) << c.name << " page " << page;
            EXPECT_EQ(bandTexts(job, page, BandKind::GroupFooter), c.footersPerPage[page]) << c.name << " page " << page;
        }
    }
}

TEST(ReportJobTest, CardPrintsOnePagePerPrint)
{
    ReportProject p = smallList();
    p.kind = ProjectKind::Card;
    // A card's detail band is filled from variables alone and placed once by print().
    p.detail = {true, 40, {text(0, 60, QStringLiteral("Kennzahl 81: {UST_81N}"))}};
    ReportJob job;
    // Defined before start() and without defineVariableStart, the variable still resolves, and its
    // leading spaces are kept.
    job.defineVariable(QStringLiteral("UST_81N"), QStringLiteral("      1235"));
    job.start(p, QString());
    job.print();
    EXPECT_EQ(job.printFields(), ReportJob::Result::Ok); // no records on a card
    job.end();
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(textsOf(job, 0, BandKind::Detail), QStringList{"Kennzahl 81:       1235"});
    // No list header is placed on a card, though smallList defines one.
    EXPECT_TRUE(textsOf(job, 0, BandKind::ListHeader).isEmpty());
}

TEST(ReportJobTest, StartRefusesAProjectOfTheOtherTypeOrAMissingOne)
{
    TempDir dir;
    ReportError error;
    ReportJob job;
    // The file is not a card project, so start fails and the error text names the file.
    EXPECT_FALSE(job.start(ProjectKind::Card, sourcePath(QStringLiteral("install/reports/KONTEN.LST")), &error));
    EXPECT_EQ(error.text, QStringLiteral("Die Projektdatei \"KONTEN.LST\" ist kein Karteikartenprojekt."));
    // A failed start leaves the job not started.
    EXPECT_FALSE(job.started());
    EXPECT_FALSE(job.start(ProjectKind::List, dir.filePath("BU_JOUR.LST"), &error));
    // A file absent from the temporary directory yields ReportNoProject.
    EXPECT_EQ(error.code, ReportNoProject);
    ASSERT_TRUE(job.start(ProjectKind::List, sourcePath(QStringLiteral("install/reports/BU_JOUR.LST")), &error));
    // Nothing paints without a graphical application; HTML needs none.
    if (!canPaintReports()) {
        EXPECT_FALSE(exportReportPdf(job, dir.filePath("x.pdf"), &error));
    }
}

TEST(ReportJobTest, HtmlShowsTheListOnceWithEscapedTexts)
{
    ReportJob job;
    job.defineVariable(QStringLiteral("FIRMA"), QStringLiteral("Meier & <Co>"));
    job.start(smallList(), QString());
    // Seven records span two pages, yet the HTML holds one table: page header and list header
    // once, seven detail rows and the footer row with 7 × 0.10 = 0,70.
    printRecords(job, 7);
    job.end();
    TempDir dir;
    ReportError error;
    ASSERT_TRUE(exportReportHtml(job, dir.filePath("liste.html"), &error)) << error.text.toStdString();
    QFile f(dir.filePath("liste.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The & < > of the variable appear as entities.
    EXPECT_EQ(html.count(QStringLiteral("Meier &amp; &lt;Co&gt;")), 1);
    EXPECT_EQ(html.count(QStringLiteral("<th>Kopf</th>")), 1);
    EXPECT_EQ(html.count(QStringLiteral("<tr><td>")), 7);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"f\"><td>Summe 0,70</td></tr>")));
    // Page footers, the only bands with "Seite", are left out of the HTML.
    EXPECT_FALSE(html.contains(QStringLiteral("Seite")));
}

// Streaming hands each page over once it is closed and drops it. Its pages
// must be those of the job laid out whole, also where a page shows what
// only the end knows (the page total, a group's sums in its header): a
// counting run of the same records gives them.
TEST(ReportJobTest, StreamedPagesEqualThePagesOfTheWholeJob)
{
    using Feed = std::function<void(ReportJob&)>;
    struct Case {
        const char* name;
        ReportProject project;
        Feed feed;
    };
    const QStringList six = {"1", "1", "1", "1", "1", "1"};
    const Case cases[] = {
        {"page totals and carried sums", smallList(), [](ReportJob& job) { printRecords(job, 23); job.end(); }},
        {"an empty list", smallList(), [](ReportJob& job) { job.end(); }},
        {"long groups with sums in the header", groupedList(false),
         [&](ReportJob& job) { printGroups(job, {{"A", six}, {"B", {}}, {"C", six + six}, {"D", {"1", "1", "1", "1"}}, {"E", {"2"}}}); }},
        {"each group on its page", groupedList(true),
         [&](ReportJob& job) { printGroups(job, {{"A", six}, {"B", {"2"}}, {"C", {}}}); }},
    };
    // Flattens a page into one string per item with band, instance, repeated flag, position and
    // text, so the comparison covers numbering and placement as well.
    const auto itemsOf = [](const ReportPage& page) {
        QStringList out;
        for (const PlacedItem& item : page.items)
            out << QStringLiteral("%1 %2 %3 %4,%5 %6")
                       .arg(int(item.band))
                       .arg(item.instance)
                       .arg(item.repeated)
                       .arg(item.rect.x())
                       .arg(item.rect.y())
                       .arg(item.text);
        return out;
    };
    for (const Case& c : cases) {
        ReportJob whole;
        whole.start(c.project, QString());
        // The whole job keeps every page and serves as the reference.
        whole.print();
        c.feed(whole);
        QList<QStringList> expected;
        for (int i = 0; i < whole.pageCount(); ++i)
            expected << itemsOf(whole.page(i));

        ReportJob counting;
        counting.start(c.project, QString());
        // With an empty callback the job only counts; its page count must equal the whole job's.
        counting.streamPages({});
        counting.print();
        c.feed(counting);
        EXPECT_EQ(counting.pageCount(), whole.pageCount()) << c.name;

        ReportJob streamed;
        streamed.start(c.project, QString());
        // Every case keeps {PAGES} in the page footer, so each needs a counting run.
        ASSERT_TRUE(streamed.needsCountingRun()) << c.name;
        QList<QStringList> handed;
        QList<int> indexes;
        streamed.streamPages(
            [&](const ReportPage& page, int index) {
                handed << itemsOf(page);
                indexes << index;
                return true;
            },
            counting.counted());
        streamed.print();
        c.feed(streamed);
        EXPECT_EQ(handed, expected) << c.name;
        for (int i = 0; i < indexes.size(); ++i)
            EXPECT_EQ(indexes[i], i) << c.name;
        EXPECT_EQ(streamed.recordCount(), whole.recordCount()) << c.name;
    }
}

// A streamed list holds the values of about one page, however long it is;
// the whole job holds one set per record.
TEST(ReportJobTest, AStreamedListHoldsOnlyThePageBeingFilled)
{
    ReportJob job;
    job.start(smallList(), QString());
    int most = 0;
    int pages = 0;
    job.streamPages([&](const ReportPage&, int) {
        // heldValues is sampled each time a page is handed over.
        most = std::max(most, job.heldValues());
        ++pages;
        return true;
    });
    job.print();
    // 4999 is 999 full pages of five plus four lines, which share page 1000 with the 10 mm list
    // footer.
    printRecords(job, 4999); // the last page holds four lines and the list footer
    job.end();
    EXPECT_EQ(pages, 1000);
    EXPECT_EQ(job.pageCount(), 1000);
    // At most 8 value sets are held at once, against one per record in a whole job.
    EXPECT_LE(most, 8);
    EXPECT_LE(job.heldValues(), 2);
}

TEST(ReportJobTest, OnlyPageTotalsAndGroupSumsInHeadersNeedACountingRun)
{
    ReportProject plain = smallList();
    // Page number and carried sum are known when a page closes, so this footer needs no counting
    // run.
    plain.pageFooter.elements = {text(0, 60, QStringLiteral("Seite {PAGE}, Übertrag {SUMME:BETRAG}"))};
    ReportJob job;
    job.start(plain, QString());
    EXPECT_FALSE(job.needsCountingRun());
    ReportProject total = plain;
    total.columns = {ReportColumn{}};
    // A column text is scanned too, and the trimmed, case-free { pages } counts as a page total.
    total.columns[0].text = QStringLiteral("{ pages }");
    // start() can be called again on the same job with another project.
    job.start(total, QString());
    EXPECT_TRUE(job.needsCountingRun());
    ReportProject footerSums = groupedList(false);
    footerSums.pageFooter = plain.pageFooter;
    // Without a sum in the group header, and with plain's page footer, nothing depends on the end.
    footerSums.groupHeader.elements = {text(0, 60, QStringLiteral("Konto {KONTO}"))};
    job.start(footerSums, QString());
    EXPECT_FALSE(job.needsCountingRun());
    job.start(groupedList(false), QString());
    // groupedList keeps {PAGES} from smallList and has a sum in its group header.
    EXPECT_TRUE(job.needsCountingRun());
}

} // namespace
} // namespace kx
