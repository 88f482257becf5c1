/*
 * Drives the command-line program through CliRunner to print report projects, then checks what the
 * runs leave behind: exit codes, summary lines on standard output, messages on standard error, and
 * the PDF, PNG and HTML files. Small helpers build the inputs, such as a journal values file and a
 * card with a picture. Another helper counts the page objects in a PDF. Runs that could read
 * without end or block go through runCapped, which caps the child's address space and kills it
 * after 30 seconds. Most refusal cases also check that no output file was created.
 */
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace kx::test {
namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing output makes
// the content checks fail rather than stop the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT in this void helper returns only from the helper; the calling test goes on, marked
    // as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A journal of n postings with the company and the period.
QByteArray journalValues(int n)
{
    // Every record is the same posting apart from its number, RE-1 to RE-n. The text holds <, &
    // and > so HTML escaping can be checked, and each gross amount is 119.00, so n records total n
    // × 119.00.
    QJsonArray records;
    for (int i = 1; i <= n; ++i)
        records.append(QJsonObject{{"BUCHUNG_DATUM", "02.01.2026"},
                                   {"BUCHUNG_BUCHUNGSNUMMER", QStringLiteral("RE-%1").arg(i)},
                                   {"BUCHUNG_BUCHUNGSTEXT", "Wareneinkauf <Schulz & Co>"},
                                   {"BUCHUNG_SOLL", "3400"},
                                   {"BUCHUNG_HABEN", "1600"},
                                   {"BUCHUNG_BRUTTO", "119.00"},
                                   {"BUCHUNG_W_BRUTTO", "119,00"},
                                   {"BUCHUNG_NETTO", "100.00"},
                                   {"BUCHUNG_USTBETRAG", "19.00"}});
    // The variables carry the company, the period and the record count as texts beside the records
    // list, which is the shape the --values option reads.
    return QJsonDocument(QJsonObject{{"variables", QJsonObject{{"FIRMA_FIRMA1", "Muster GmbH"},
                                                               {"ZEITRAUM", "01.01.2026 - 31.01.2026"},
                                                               {"ANZAHL", QString::number(n)}}},
                                     {"records", records}})
        .toJson();
}

int pdfPages(const QByteArray& pdf)
{
    // Counts page objects: the trailing [^s] excludes the page tree node, so "/Type /Page\n"
    // counts and "/Type /Pages" does not. Static, so the pattern is compiled once.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

TEST(ReportCliTest, ListsTheDeliveredProjectsWithTheirType)
{
    CliRunner cli(CliRunner::Root::Missing);
    const auto r = cli.run({"--format", "json", "report", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each row is one delivered project. Its type follows the extension: .crd in any letter case
    // is a card (Karte), anything else a list (Liste).
    const QJsonArray rows = r.json().array();
    QStringList names;
    for (const auto& row : rows) {
        const QString name = row.toObject().value("Projekt").toString();
        names << name;
        EXPECT_EQ(row.toObject().value("Typ").toString(),
                  name.endsWith(".crd", Qt::CaseInsensitive) ? QStringLiteral("Karte") : QStringLiteral("Liste"))
            << name.toStdString();
        // Every delivered project has its kind; the text statements print under kind 0.
        EXPECT_TRUE(row.toObject().value("Druckart").isDouble()) << name.toStdString();
    }
    EXPECT_TRUE(names.contains("BU_JOUR.LST"));
    EXPECT_TRUE(names.contains("KONTEN.LST"));
    // KONTEN.LST prints under kind 2.
    EXPECT_EQ(rows.at(names.indexOf("KONTEN.LST")).toObject().value("Druckart").toInt(), 2);
}

// --kind prints a project from its kind's own source in the open year: the
// journal of the year's postings, with the company and the German amounts.
TEST(ReportCliTest, AKindPrintsFromItsSourceInTheOpenYear)
{
    CliRunner cli;
    // The kind reads its records from the open year, so a company is created and opened and two
    // postings go in. Their gross amounts are 1190 + 238 = 1428, printed as 1.428,00.
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Buch GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    for (const char* amount : {"1190", "238"})
        ASSERT_EQ(cli.run({"post", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400", "--amount", amount})
                      .exitCode,
                  0);
    const QDir out(cli.home());
    const auto r = cli.run({"--format", "json", "report", "BU_JOUR.LST", "--kind", "1", "--html", out.filePath("j.html")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Datensaetze counts the records the kind read: both postings.
    EXPECT_EQ(r.json().object().value("Datensaetze").toInt(), 2);
    const QString html = QString::fromUtf8(readAll(out.filePath("j.html")));
    EXPECT_TRUE(html.contains("Buch GmbH"));
    EXPECT_TRUE(html.contains("1.428,00")) << "the gross total";

    // Exit code 2 refuses the call itself: first a kind number the program does not accept, then
    // --kind together with --values, which name two sources.
    EXPECT_EQ(cli.run({"report", "BU_JOUR.LST", "--kind", "22", "--pdf", out.filePath("x.pdf")}).exitCode, 2);
    EXPECT_EQ(cli.run({"report", "BU_JOUR.LST", "--kind", "1", "--values", "v.json", "--pdf", "x.pdf"}).exitCode, 2);
}

TEST(ReportCliTest, PrintsTheJournalAsPdfImagesAndHtml)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    // One values file of 70 postings feeds the PDF, PNG and HTML runs, so their page counts and
    // totals agree.
    writeFile(out.filePath("values.json"), journalValues(70));
    // 70 lines of 5 mm on a landscape page: 29 on the first two pages, 12 and the totals on the third.
    const auto pdf = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("values.json"), "--pdf", out.filePath("j.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    // The program reports the page count on standard output; pdfPages confirms that the file
    // really holds three page objects.
    EXPECT_TRUE(pdf.out.contains("Seiten: 3")) << pdf.out.toStdString();
    const QByteArray bytes = readAll(out.filePath("j.pdf"));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(pdfPages(bytes), 3);

    const auto png = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("values.json"), "--png", out.filePath("bilder")});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    // --png writes one picture per page, named after the project without its extension and
    // numbered from 1.
    EXPECT_EQ(QDir(out.filePath("bilder")).entryList({"BU_JOUR_*.png"}, QDir::Files),
              (QStringList{"BU_JOUR_1.png", "BU_JOUR_2.png", "BU_JOUR_3.png"}));

    const auto html = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("values.json"), "--html", out.filePath("j.html")});
    ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
    const QString page = QString::fromUtf8(readAll(out.filePath("j.html")));
    // All 70 texts appear escaped: <, > and & become entities, so no raw markup from the data
    // reaches the page.
    EXPECT_EQ(page.count("Wareneinkauf &lt;Schulz &amp; Co&gt;"), 70);
    EXPECT_TRUE(page.contains("Summe (70 Buchungen)"));
    EXPECT_TRUE(page.contains("8.330,00")); // 70 x 119.00
}

TEST(ReportCliTest, RefusesDamagedProjectsAndValuesWithTheirMessage)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    // The project is cut off before its closing brace, and the values give a list where a text is
    // expected.
    writeFile(out.filePath("KAPUTT.LST"), "{\"format\":1,\"kind\":\"list\"");
    writeFile(out.filePath("values.json"), "{\"records\":[{\"A\":[1]}]}");
    const auto broken = cli.run({"report", out.filePath("KAPUTT.LST"), "--pdf", out.filePath("x.pdf")});
    // Exit code 3 marks a failure in printing, as opposed to 2 for a refused call. The message
    // carries the error number, the full path, and then the file name with the reason.
    EXPECT_EQ(broken.exitCode, 3);
    EXPECT_TRUE(broken.err.contains("MELDUNG: Es ist ein Fehler beim Drucken aufgetreten Nr:-3\n" + out.filePath("KAPUTT.LST") +
                                    "\nDie Projektdatei \"KAPUTT.LST\" ist fehlerhaft: kein gültiges JSON"))
        << broken.err.toStdString();
    // A refused print leaves no partial PDF behind.
    EXPECT_FALSE(QFile::exists(out.filePath("x.pdf")));

    const auto values = cli.run({"report", "KONTEN.LST", "--values", out.filePath("values.json"), "--pdf", out.filePath("x.pdf")});
    EXPECT_EQ(values.exitCode, 3);
    EXPECT_TRUE(values.err.contains("Die Datendatei \"values.json\" ist fehlerhaft: records[0].A ist kein Text."))
        << values.err.toStdString();

    // Only one output per run: --pdf together with --html is refused as a usage error.
    const auto twoOutputs = cli.run({"report", "KONTEN.LST", "--pdf", "a.pdf", "--html", "a.html"});
    EXPECT_EQ(twoOutputs.exitCode, 2);
}

// A file that is no file: /dev/zero has the size 0, so a size check let it
// be read without end (11 GB for --values /dev/zero); a FIFO picture made
// the print wait for a writer forever. Memory is capped, so a run that
// reads on fails instead of filling the machine.
CliRunner::Result runCapped(const CliRunner& cli, const QStringList& args)
{
    QProcess p;
    cli.start(p, args, true, [] {
        // The lambda sets a 1 GiB limit, 1L << 30 bytes, as both the soft and the hard
        // address-space limit. An allocation past it fails, so a read without end stops the run
        // instead of exhausting memory.
        const rlimit limit{1L << 30, 1L << 30};
        setrlimit(RLIMIT_AS, &limit);
    });
    // Refusing or printing takes a second or two; a run that waits on a pipe never ends.
    if (!p.waitForFinished(30000)) {
        // The child is killed and reaped. The result carries -2 and "hängt" on the error side, so
        // a hang shows apart from a crash (-1) or an exit code.
        p.kill();
        p.waitForFinished();
        return {-2, {}, QStringLiteral("hängt")};
    }
    // A crash, for example under the memory cap, gives -1 instead of an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A card with a picture beside it in its directory.
QByteArray cardWithPicture()
{
    // The image path logo.png is relative to the card's directory; the pipe test places a FIFO
    // under that name.
    return R"({"format": 1, "kind": "card", "title": "Bild",
 "page": {"width": 210, "height": 297, "orientation": "portrait",
          "margins": {"left": 20, "top": 12, "right": 15, "bottom": 12}},
 "bands": {"detail": {"height": 60, "elements": [
   {"kind": "text", "x": 0, "y": 0, "width": 100, "height": 6, "text": "Briefkopf"},
   {"kind": "image", "x": 0, "y": 10, "width": 40, "height": 40, "path": "logo.png"}]}}})";
}

// The job data file is read piece by piece: its faults are named wherever
// they stand, before any page is written, whatever the members' order.
TEST(ReportCliTest, JobDataFaultsAreNamedBeforeAnyPage)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    struct Case {
        const char* what;
        QByteArray data;
        // An empty message marks a case that must print; "what" names the case in failure output.
        const char* message; // empty: printed
    };
    // The passing cases accept members in any order, an empty object, escaped quotes and brackets
    // inside a string, and numbers or booleans as values. The failing cases cover a wrong type at
    // any depth and any text that is not one complete JSON object.
    const Case cases[] = {
        {"records before variables", R"({"records": [{"A": "1"}], "variables": {"ZEITRAUM": "Mai"}})", ""},
        {"empty object", "{ }", ""},
        {"escaped quote and brackets in a text", R"({"records": [{"A": "x\"}]{["}]})", ""},
        {"the third record no object", R"({"records": [{"A": 1}, {"A": true}, 5]})", "records[2] ist kein Objekt."},
        {"a list as value", R"({"records": [{"A": 1}, {"B": [1]}]})", "records[1].B ist kein Text."},
        {"unknown member", R"({"variables": {}, "extra": 1})", "extra ist unbekannt."},
        {"records no list", R"({"records": {"A": 1}})", "records ist keine Liste."},
        {"variables no object", R"({"variables": [1]})", "variables ist kein Objekt."},
        {"cut off", R"({"records": [{"A": 1}, {"A": )", "kein JSON-Objekt"},
        {"a trailing comma", R"({"records": [{"A": 1},]})", "kein JSON-Objekt"},
        {"something after the object", R"({"records": []} x)", "kein JSON-Objekt"},
        {"no object", "[]", "kein JSON-Objekt"},
    };
    for (const Case& c : cases) {
        writeFile(out.filePath("werte.json"), c.data);
        // Removing the previous case's PDF first makes the existence checks refer to this run
        // only.
        QFile::remove(out.filePath("x.pdf"));
        const auto r = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("werte.json"), "--pdf", out.filePath("x.pdf")});
        if (!*c.message) {
            EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err.toStdString();
            EXPECT_TRUE(QFile::exists(out.filePath("x.pdf"))) << c.what;
            continue;
        }
        // Each fault gives exit code 3 and names the file and the fault's path, such as
        // records[1].B; indices count from 0.
        EXPECT_EQ(r.exitCode, 3) << c.what;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Die Datendatei \"werte.json\" ist fehlerhaft: ") + c.message))
            << c.what << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out.filePath("x.pdf"))) << c.what;
    }
}

// The job data were read whole, parsed whole and printed whole before the
// PDF was written: 3 GB for a million records. They are now read record by
// record into the pages, so 50,000 records print under a data limit of
// 80 MB that the whole file's parse exceeded (100,000 records took 400 MB).
TEST(ReportCliTest, AYearsJobDataStreamUnderAMemoryLimit)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    // One record a millimetre, no element: the pages cost nothing, the records all.
    writeFile(out.filePath("DICHT.LST"), R"({"format": 1, "kind": "list", "title": "Dicht",
 "page": {"width": 210, "height": 297, "orientation": "portrait",
          "margins": {"left": 20, "top": 12, "right": 15, "bottom": 12}},
 "bands": {"pageHeader": {"height": 10, "elements": [
             {"kind": "text", "x": 0, "y": 0, "width": 100, "height": 6, "text": "{ZEITRAUM}"}]},
           "detail": {"height": 1, "elements": []}}})");
    constexpr int records = 50000;
    {
        QFile f(out.filePath("werte.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = R"({"variables": {"ZEITRAUM": "Gesamtjahr 2009"}, "records": [)";
        // Records are joined with ",\n" and none comes before the first, so the list stays valid
        // JSON. Numbers stand beside texts as values.
        for (int i = 0; i < records; ++i)
            text += (i ? ",\n" : "\n") + QByteArray(R"({"Buchungsnummer": "RE-)") + QByteArray::number(i)
                    + R"(", "Buchungstext": "Wareneinkauf", "Soll": 3400, "Haben": 1600, "Brutto": 119.0})";
        text += "\n]}\n";
        ASSERT_EQ(f.write(text), text.size());
    }
    const auto r = cli.runLimited({"report", out.filePath("DICHT.LST"), "--values", out.filePath("werte.json"), "--pdf",
                                   out.filePath("dicht.pdf")},
                                  [] {
                                      // 80L << 20 is 80 MiB, set as both the soft and the hard
                                      // data limit.
                                      const rlimit limit{80L << 20, 80L << 20};
                                      setrlimit(RLIMIT_DATA, &limit);
                                  });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // All 50,000 records are counted. At 263 a page, 190 pages hold 49,970 records and the
    // remaining 30 start page 191.
    EXPECT_TRUE(r.out.contains("Datensaetze: 50000")) << r.out.toStdString();
    // 263 records on a body of 263 mm under the 10 mm header.
    EXPECT_TRUE(r.out.contains("Seiten: 191")) << r.out.toStdString();
    EXPECT_TRUE(readAll(out.filePath("dicht.pdf")).startsWith("%PDF"));
}

TEST(ReportCliTest, ReadsOnlyRegularFilesUpToTheirLimit)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    // Symbolic links to /dev/zero give a project and a values file that are not regular files
    // behind ordinary-looking names.
    ASSERT_TRUE(QFile::link("/dev/zero", out.filePath("NULL.LST")));
    ASSERT_TRUE(QFile::link("/dev/zero", out.filePath("werte.json")));
    {
        // Sparse: one byte above the limit costs no disk.
        QFile big(out.filePath("gross.json"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 512 MiB + 1 byte, one byte past the 512 MB the message names.
        ASSERT_TRUE(big.resize(512LL * 1024 * 1024 + 1));
    }
    struct Case {
        const char* what;
        QStringList args;
        QString message;
    };
    // Each message names only the last path component: zero for /dev/zero, and the link's own name
    // rather than its target for the links.
    const Case cases[] = {
        {"job data from /dev/zero", {"report", "BU_JOUR.LST", "--values", "/dev/zero", "--png", out.filePath("d")},
         "Die Datendatei \"zero\" ist keine gewöhnliche Datei."},
        {"job data linked to /dev/zero",
         {"report", "BU_JOUR.LST", "--values", out.filePath("werte.json"), "--pdf", out.filePath("x.pdf")},
         "Die Datendatei \"werte.json\" ist keine gewöhnliche Datei."},
        {"project linked to /dev/zero", {"report", out.filePath("NULL.LST"), "--pdf", out.filePath("x.pdf")},
         "Es ist ein Fehler beim Drucken aufgetreten Nr:-2\n" + out.filePath("NULL.LST")
             + "\nDie Projektdatei \"NULL.LST\" ist keine gewöhnliche Datei."},
        {"job data above the limit",
         {"report", "BU_JOUR.LST", "--values", out.filePath("gross.json"), "--pdf", out.filePath("x.pdf")},
         "Die Datendatei \"gross.json\" ist größer als 512 MB."},
    };
    for (const Case& c : cases) {
        // runCapped keeps a run that reads on from filling memory or running forever.
        const auto r = runCapped(cli, c.args);
        EXPECT_EQ(r.exitCode, 3) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
    }
    // Checked after all cases, because every case writes to the same x.pdf or d.
    EXPECT_FALSE(QFile::exists(out.filePath("x.pdf")));
    EXPECT_FALSE(QFile::exists(out.filePath("d")));
}

TEST(ReportCliTest, APictureThatIsAPipeLeavesItsPlaceEmptyInsteadOfBlockingThePrint)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    writeFile(out.filePath("BRIEF.CRD"), cardWithPicture());
    // logo.png becomes a FIFO with no writer; a read of it would wait for a writer forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(out.filePath("logo.png")).constData(), 0600), 0);
    const auto r = runCapped(cli, {"report", out.filePath("BRIEF.CRD"), "--pdf", out.filePath("brief.pdf")});
    // The print succeeds on one page with the picture's place left empty; a hang would show as -2
    // from runCapped.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfPages(readAll(out.filePath("brief.pdf"))), 1);
}

// --png into a directory that holds an earlier, longer run of the same
// project: the old pages 2 and 3 stayed beside the new page 1.
TEST(ReportCliTest, PngReplacesTheProjectsEarlierPagesAndLeavesOtherFiles)
{
    CliRunner cli(CliRunner::Root::Missing);
    TempDir out;
    const QString dir = out.filePath("bilder");
    writeFile(out.filePath("lang.json"), journalValues(70));
    writeFile(out.filePath("kurz.json"), journalValues(5));
    // The 70-record run leaves BU_JOUR_1.png to BU_JOUR_3.png in the directory.
    auto r = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("lang.json"), "--png", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // These are files the second run must keep: an unrelated file, another project's page, and
    // BU_JOUR_0.png, which is no page name because pages start at 1.
    writeFile(dir + "/notiz.txt", "bleibt");
    writeFile(dir + "/KO_JOUR_7.png", "anderes Projekt");
    writeFile(dir + "/BU_JOUR_0.png", "kein Seitenname");
    r = cli.run({"report", "BU_JOUR.LST", "--values", out.filePath("kurz.json"), "--png", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Seiten: 1")) << r.out.toStdString();
    // Sorted by name: BU_JOUR_2 and BU_JOUR_3 are gone, the new BU_JOUR_1 replaced the old one,
    // and the three other files remain.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
              (QStringList{"BU_JOUR_0.png", "BU_JOUR_1.png", "KO_JOUR_7.png", "notiz.txt"}));
}

} // namespace
} // namespace kx::test
