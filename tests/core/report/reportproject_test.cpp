/*
 * Tests reading, validating and writing report project files, which are JSON documents describing
 * the page, bands, elements and columns. A small valid list project is parsed, then changed in
 * every optional part and sent back through reportProjectJson and the file functions, so anything
 * lost on the way fails the equality checks. The installed projects must all load. A table of
 * damaged variants of kValid must each be refused with ReportMalformed and a German message naming
 * the file and the fault. Missing and oversized files, and the mapping from file extension to
 * project kind, are checked last.
 */
#include "report/reportproject.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::TempDir;
using test::sourcePath;

// A small valid list project; the cases below damage one part of it.
const char* kValid = R"({"format":1,"kind":"list","title":"T",
 "page":{"width":210,"height":297,"margins":{"left":20,"top":15,"right":15,"bottom":15}},
 "bands":{"pageHeader":{"height":10,"elements":[{"kind":"text","x":0,"y":0,"width":80,"height":5,"text":"{FIRMA}"}]},
          "detail":{"height":5,"elements":[]}},
 "columns":[{"caption":"Datum","text":"{DATUM}","width":20}]})";

// Returns kValid with only the first occurrence of from swapped for to, so each damage case
// changes one spot. The pattern must be picked so that it hits the intended spot: "width":20}
// matches only the column width, because the page width 210 and the element width 80 are followed
// by commas. The EXPECT reports, by name, a pattern kValid does not contain, so a case cannot
// quietly test something other than what it says.
QByteArray replaced(const char* from, const QByteArray& to)
{
    QByteArray json(kValid);
    const qsizetype at = json.indexOf(from);
    EXPECT_GE(at, 0) << from;
    return json.replace(at, qstrlen(from), to);
}

TEST(ReportProjectTest, ValidProjectReadsAndRoundTrips)
{
    // The .LST extension agrees with "kind":"list". The damage table shows that a card kind under
    // this name is refused.
    const ProjectRead read = parseReportProject(kValid, QStringLiteral("/x/BU_JOUR.LST"));
    ASSERT_TRUE(read.project) << read.error.text.toStdString();
    EXPECT_EQ(read.project->kind, ProjectKind::List);
    EXPECT_EQ(read.project->pageHeader.elements.size(), 1);
    // kValid defines no listFooter band, so the parsed project marks it as not present.
    EXPECT_FALSE(read.project->listFooter.present);

    // Each assignment below fills a part that kValid leaves empty or at its default: printer,
    // landscape orientation, a box element, a list footer with a font, and grouping with a header
    // band that starts a new page. The equality after reparsing therefore proves that every one of
    // these survives serialisation.
    ReportProject p = *read.project;
    p.printer = {QStringLiteral("Buero"), 2, true};
    p.page.landscape = true;
    p.detail.elements.append({ElementKind::Box, 1, 0, 10, 4, {}, HAlign::Left, false, {}, 0.5, true});
    p.listFooter = {true, 8, {{ElementKind::Text, 0, 0, 50, 5, QStringLiteral("{SUMME:BETRAG}"), HAlign::Right, true,
                               {QStringLiteral("DejaVu Serif"), 11, true, true}, 0.2, false}}};
    p.groupBy = QStringLiteral("KONTO_NR");
    p.groupStartsPage = true;
    p.groupHeader = {true, 12, {{ElementKind::Text, 0, 0, 50, 5, QStringLiteral("Konto: {KONTO_NR}"), HAlign::Left,
                                 false, {}, 0.2, false}}};
    // Landscape turns the page: the first column must still fit the wider body.
    const ProjectRead again = parseReportProject(reportProjectJson(p), QStringLiteral("BU_JOUR.LST"));
    ASSERT_TRUE(again.project) << again.error.text.toStdString();
    // Equality covers the whole project, so any field that reportProjectJson drops or
    // parseReportProject misreads fails here.
    EXPECT_EQ(*again.project, p);

    TempDir dir;
    ReportError error;
    // The same project then goes to disk and back, which checks the file functions on top of the
    // JSON ones.
    ASSERT_TRUE(writeReportProject(p, dir.filePath("KONTEN.LST"), &error)) << error.text.toStdString();
    const ProjectRead fromFile = readReportProject(dir.filePath("KONTEN.LST"));
    ASSERT_TRUE(fromFile.project);
    EXPECT_EQ(*fromFile.project, p);
}

TEST(ReportProjectTest, DeliveredProjectsAreValid)
{
    // Reads every project shipped under install/reports in the source tree, so a delivered file
    // that the validation rules would refuse is caught here.
    const QDir reports(sourcePath(QStringLiteral("install/reports")));
    const QStringList files = reports.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        // the text templates (BILANZ.TXT, GVRECH.TXT) lie beside the projects
        if (!projectKindOfFile(name))
            continue;
        // The failure names the file together with the reader's own error text.
        const ProjectRead read = readReportProject(reports.filePath(name));
        EXPECT_TRUE(read.project) << name.toStdString() << ": " << read.error.text.toStdString();
    }
}

// Every damaged file gives a German message naming the file and the fault;
// none crashes or hangs.
TEST(ReportProjectTest, DamagedFilesAreRefusedWithTheirFault)
{
    struct Case {
        const char* name;
        QByteArray json;
        const char* inMessage;
    };
    // 100000 unclosed brackets: the parser must refuse them as invalid JSON without running out of
    // stack or hanging.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += '[';
    QByteArray nestedBands = replaced(R"("detail":{"height":5,"elements":[]})", R"("detail":{"height":5,"elements":[[[[{}]]]]})");
    // A 10 MB title puts the document over the 4 MB limit. The expected size message, rather than
    // one about the missing page or bands, shows that size is checked before any field.
    const QByteArray huge = "{\"format\":1,\"kind\":\"list\",\"title\":\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"}";
    // Several limits follow from kValid's numbers. "y":8 plus the element height 5 ends at 13,
    // past the header band height 10. A header band of 280 plus top and bottom margins of 15 each
    // exceeds the page height 297. Margins of 100 and 100 leave only 10 of the 210 width. A group
    // header of 260 plus the header 10 and detail 5 is more than the 267 left between the margins.
    const Case cases[] = {
        {"truncated", QByteArray(kValid).left(120), "kein gültiges JSON"},
        {"empty", "", "kein gültiges JSON"},
        {"not an object", "[1,2]", "kein JSON-Objekt"},
        {"binary", QByteArray("\x00\xff\xfe{", 4), "kein gültiges JSON"},
        {"deep nesting", deep, "kein gültiges JSON"},
        {"nested arrays as element", nestedBands, "bands.detail.elements[0] ist kein Objekt"},
        {"10 MB string", huge, "größer als 4 MB"},
        {"wrong kind", replaced(R"("kind":"list")", R"("kind":"label")"), "kind muss list oder card sein"},
        {"kind against extension", replaced(R"("kind":"list")", R"("kind":"card")"), "passt nicht zur Dateiendung"},
        {"width as text", replaced(R"("width":210)", R"("width":"210")"), "page.width ist keine Zahl"},
        {"huge number", replaced(R"("width":210)", R"("width":1e308)"), "page.width liegt nicht zwischen"},
        {"negative size", replaced(R"("width":80)", R"("width":-80)"), "bands.pageHeader.elements[0].width liegt nicht"},
        {"negative margin", replaced(R"("left":20)", R"("left":-1)"), "page.margins.left"},
        {"margins eat the page", replaced(R"("left":20,"top":15,"right":15)", R"("left":100,"top":15,"right":100)"), "page.margins lassen"},
        {"unknown element kind", replaced(R"("kind":"text")", R"("kind":"barcode")"), "\"barcode\" ist keine bekannte Elementart"},
        {"missing element kind", replaced(R"("kind":"text",)", ""), "elements[0].kind fehlt"},
        {"missing bands", replaced(R"("bands")", R"("bandz")"), "bandz ist unbekannt"},
        {"missing detail", replaced(R"("detail")", R"("listFooter")"), "bands.detail fehlt"},
        {"unknown band", replaced(R"("detail")", R"("middle":{},"detail")"), "bands.middle ist unbekannt"},
        {"element below its band", replaced(R"("y":0)", R"("y":8)"), "ragt unten aus dem Bereich"},
        {"band taller than page", replaced(R"("height":10)", R"("height":280)"), "höher als der bedruckbare Bereich"},
        {"detail of height 0", replaced(R"("height":5,"elements":[])", R"("height":0,"elements":[])"), "muss größer als 0"},
        {"columns too wide", replaced(R"("width":20})", R"("width":500})"), "columns[0] ragt rechts"},
        {"image outside the project", replaced(R"("kind":"text","x":0)", R"("kind":"image","path":"../../etc/logo.png","x":0)"),
         "Projektverzeichnisses"},
        {"text too long", replaced(R"("text":"{FIRMA}")", "\"text\":\"" + QByteArray(5000, 'a') + "\""), "länger als 4000"},
        {"bool as number", replaced(R"("caption":"Datum")", R"("caption":3)"), "columns[0].caption ist kein Text"},
        {"future format", replaced(R"("format":1)", R"("format":2)"), "format liegt nicht zwischen 1 und 1"},
        {"group page start as text", replaced(R"("title":"T",)", R"("title":"T","groupBy":"K","groupStartsPage":"ja",)"),
         "groupStartsPage ist weder true noch false"},
        {"group header without group field", replaced(R"("detail")", R"("groupHeader":{"height":5},"detail")"),
         "groupBy fehlt"},
        {"group page start without group field", replaced(R"("title":"T",)", R"("title":"T","groupStartsPage":true,)"),
         "groupBy fehlt"},
        {"group header leaves no room", replaced(R"("detail")", R"("groupHeader":{"height":260},"detail")"),
         "lassen keinen Platz"},
        {"unknown group key", replaced(R"("title":"T",)", R"("title":"T","groupStartPage":true,)"),
         "groupStartPage ist unbekannt"},
    };
    for (const Case& c : cases) {
        // Every case is parsed under the same .LST path, so only the damage differs between them.
        const ProjectRead read = parseReportProject(c.json, QStringLiteral("/p/BU_JOUR.LST"));
        EXPECT_FALSE(read.project) << c.name;
        EXPECT_EQ(read.error.code, ReportMalformed) << c.name;
        // The shared prefix shows that the message quotes BU_JOUR.LST without its /p directory.
        EXPECT_TRUE(read.error.text.startsWith(QStringLiteral("Die Projektdatei \"BU_JOUR.LST\" ist fehlerhaft: ")))
            << c.name << ": " << read.error.text.toStdString();
        EXPECT_TRUE(read.error.text.contains(QString::fromUtf8(c.inMessage)))
            << c.name << ": " << read.error.text.toStdString();
    }
}

TEST(ReportProjectTest, MissingOrOversizedFileAndTheShownMessage)
{
    TempDir dir;
    // A file that does not exist gets its own code, ReportNoProject, not ReportMalformed, and a
    // message without the "fehlerhaft" wording.
    const ProjectRead missing = readReportProject(dir.filePath("MAHN1.LST"));
    EXPECT_EQ(missing.error.code, ReportNoProject);
    EXPECT_EQ(missing.error.text, QStringLiteral("Die Projektdatei \"MAHN1.LST\" gibt es nicht."));
    // printFailureMessage builds the printer's failure text: a header carrying the code -1, the
    // full path on its own line, then the error text.
    EXPECT_EQ(printFailureMessage(missing.error, QStringLiteral("/p/MAHN1.LST")),
              QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten Nr:-1\n/p/MAHN1.LST\n"
                             "Die Projektdatei \"MAHN1.LST\" gibt es nicht."));

    QFile big(dir.filePath("BIG.LST"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 5 MB of spaces: the file is refused for its size alone, even though its content is only
    // whitespace.
    big.write(QByteArray(5 * 1024 * 1024, ' '));
    big.close();
    const ProjectRead oversized = readReportProject(big.fileName());
    EXPECT_EQ(oversized.error.code, ReportMalformed);
    EXPECT_TRUE(oversized.error.text.contains(QStringLiteral("größer als 4 MB")));

    // The extension decides the kind regardless of case: .lst is a list, .CRD a card, and .LBL has
    // no project kind.
    EXPECT_EQ(projectKindOfFile(QStringLiteral("DTA_Belegliste.lst")), ProjectKind::List);
    EXPECT_EQ(projectKindOfFile(QStringLiteral("SCHECK.CRD")), ProjectKind::Card);
    EXPECT_FALSE(projectKindOfFile(QStringLiteral("ETIKETT.LBL")));
}

} // namespace
} // namespace kx
