/*
 * Tests the elster subcommands of the CLI (check, preview, extension and send) end to end, each
 * against a fresh company built by ElsterCli and each writing into its own output directory. Every
 * run goes through CliRunner and is judged by exit code, output text or JSON, and the files left
 * in that directory. The send tests first trust the in-process HttpsTestServer through the
 * settings file, then run the CLI with runServing so this process can answer while the CLI waits.
 * Exit code 0 means success, 1 a fault list or a refusal, 2 a usage error, and 3 a run stopped
 * before any file is written.
 */
#include "clirunner.h"
#include "support/httpstestserver.h"

#include "store/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the content
// checks instead of stopping the test.
QByteArray fileContent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Lower Saxony company in 2009 (tax office 2312) with a sale of 119 gross
// in March: line 81 with 100 and the tax of 19 payable. extra: more
// company options, or options to leave out.
struct ElsterCli {
    CliRunner cli;
    // The initializer reads cli, which works only because cli is declared above and is therefore
    // built first.
    QString dir = cli.home() + QStringLiteral("/elster/out");

    // A list that is passed replaces these defaults whole; nothing is merged. So a case that
    // leaves out --land gets a company with no land at all.
    explicit ElsterCli(const QStringList& company = {"--land", "8", "--steuernummer", "12/345/67890",
                                                     "--f-finanznr", "2312"})
    {
        // The fixed options come first and the caller's options are appended, so the caller can
        // only add options or leave default ones out.
        auto r = cli.run(QStringList{"company", "create", "--firma1", "Steuer & Co", "--chart", "SKR 03", "--year",
                                     "2009", "--name", "Max Muster", "--telefon", "0511 123"} + company);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        // This is the only posting in the year, so every amount in a return comes from it unless a
        // test posts more.
        r = cli.run({"post", "--date", "2009-03-10", "--debit", "1200", "--credit", "8400", "--amount", "119"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

// Runs the CLI while this process's event loop serves the test server.
CliRunner::Result runServing(const CliRunner& cli, const QStringList& args)
{
    // The HTTPS test server runs in this process. A blocking waitForFinished would keep it from
    // answering, so the wait runs in an event loop instead.
    QProcess p;
    QEventLoop loop;
    // Connected before start, so a run that ends at once still quits the loop.
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 60 s even if the CLI hangs, for example on a server that never answers.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    cli.start(p, args);
    loop.exec();
    p.waitForFinished(1000);
    // A run that does not exit normally is reported as -1, which is none of the CLI's own exit
    // codes.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Trusts the test server's certificate through the settings, as a user
// would name a company's own CA.
void trustTestServer(const CliRunner& cli)
{
    // This is the settings file under the config directory the CLI runs are given, so the CLI
    // reads the CA setting from it.
    SettingsStore settings(cli.home() + QStringLiteral("/config/ZEM-Software/ZEM-FIBU.ini"));
    settings.writeString(QStringLiteral("ELSTER"), QStringLiteral("CA-Datei"), HttpsTestServer::caFile());
    // The setting must be on disk before the CLI starts, because the CLI reads it in its own
    // process.
    ASSERT_TRUE(settings.sync());
}

} // namespace

TEST(ElsterCheckCli, ValidReturnWritesCheckedFilesIntoANewDirectory)
{
    ElsterCli e;
    auto r = e.cli.run({"elster", "check", "--quarter", "1", "--test", "--corrected", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Prüfung: OK")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Steuernummer: 2312034567890"));

    const QByteArray header = fileContent(e.dir + "/KOPFSATZ.TXT");
    // The header has a fixed length, so a shifted or missing field shows up as a size change.
    ASSERT_EQ(header.size(), 2665 + 2);
    EXPECT_EQ(header.mid(256, 9), "700000004") << "--test sets the test marker";
    const QByteArray eust = fileContent(e.dir + "/EUST.TXT");
    EXPECT_TRUE(eust.contains("2312034567890580941")) << "tax number, year, first quarter";
    EXPECT_TRUE(eust.contains("05101" "0781100")) << "corrected, then line 81 with 100";
    EXPECT_TRUE(eust.endsWith("08831900\r\n"));
    const QByteArray xml = fileContent(e.dir + "/USTVA.XML");
    // The escaped ampersand shows that the company name reaches the XML encoded.
    for (const char* part : {"<Zeitraum>41</Zeitraum>", "<Kz10>1</Kz10>", "<Kz81>100</Kz81>", "<Kz83>19.00</Kz83>",
                             "*Steuer &amp; Co</Kz09>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.constData();
    // Hidden files are counted too, so a leftover temporary file would make more than three.
    EXPECT_TRUE(QDir(e.dir).entryList(QDir::Files | QDir::Hidden).size() == 3) << "no temporary files left";

    // Again into the same directory, as JSON, for the whole year without the test marker.
    r = e.cli.run({"--format", "json", "elster", "check", "--year", "2009", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o.value("Fehlerfrei").toBool());
    EXPECT_TRUE(o.value("Fehler").toArray().isEmpty());
    EXPECT_EQ(o.value("Zeitraumkennzahl").toString(), "0919");
    EXPECT_EQ(fileContent(e.dir + "/KOPFSATZ.TXT").mid(256, 9), "000000000");
}

TEST(ElsterCheckCli, FaultsOfTheCheckAreListedWithExitOne)
{
    // The tax number does not belong to office 2312: it cannot be converted.
    ElsterCli e({"--land", "8", "--steuernummer", "77/345/67890", "--f-finanznr", "2312"});
    // Office 2312 does not fit the tax number, so the check reports fault 303 and exits 1.
    auto r = e.cli.run({"elster", "check", "--month", "3", "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("FEHLERCODE 303: ")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Prüfung: OK"));

    r = e.cli.run({"--format", "json", "elster", "check", "--month", "3", "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 1);
    // In JSON each fault carries its Nummer and a Text that is not empty.
    const QJsonArray faults = r.json().object().value("Fehler").toArray();
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_EQ(faults.first().toObject().value("Nummer").toInt(), 303);
    EXPECT_FALSE(faults.first().toObject().value("Text").toString().isEmpty());
}

// Line 81 of two revenue accounts, each far inside the range, sums past it:
// the check called the wrapped line "OK". The sum stops the run instead,
// before a file is written.
TEST(ElsterCheckCli, ALineSummedPastTheRangeIsNeverOk)
{
    ElsterCli e;
    for (const QStringList& sale : {QStringList{"--debit", "1200", "--credit", "8400"},
                                    QStringList{"--debit", "1000", "--credit", "8410"}})
        for (int i = 0; i < 6; ++i) {
            // The amount is written with dot grouping and a decimal comma. Six such postings on
            // each of two revenue accounts stay in range one by one, but their sum does not.
            const auto r = e.cli.run(QStringList{"post", "--date", "2009-03-10", "--amount", "999.999.999.999,99"} + sale);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    // Both the elster check and the ustva command stop on the summed line with exit 3.
    for (const QStringList& run : {QStringList{"elster", "check", "--quarter", "1", "--dir", e.dir},
                                   QStringList{"ustva", "--quarter", "1"}}) {
        const auto r = e.cli.run(run);
        EXPECT_EQ(r.exitCode, 3) << run.join(' ').toStdString() << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("Der Betrag überschreitet den größten darstellbaren Betrag.")) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("Prüfung: OK")) << r.out.toStdString();
    }
    // No EUST.TXT shows that the sum is checked before any file is written.
    EXPECT_FALSE(QFile::exists(e.dir + "/EUST.TXT"));
}

TEST(ElsterCheckCli, CompanyNotSetUpWritesNothing)
{
    struct Case {
        QStringList company;
        const char* message;
    };
    // The cases are: no land, land 17 (which gives the same message as no land), no tax office
    // number, and no tax number.
    const Case cases[] = {
        {{"--steuernummer", "12/345/67890", "--f-finanznr", "2312"},
         "Der Mandant ist nicht richtig eingestellt!\nWählen Sie das Land aus!"},
        {{"--land", "17", "--steuernummer", "12/345/67890", "--f-finanznr", "2312"},
         "Der Mandant ist nicht richtig eingestellt!\nWählen Sie das Land aus!"},
        {{"--land", "8", "--steuernummer", "12/345/67890"}, "Die Finanzsamtsnummer ist falsch!"},
        {{"--land", "8", "--f-finanznr", "2312"}, "Die Steuernummer des Mandanten fehlt!"},
    };
    for (const Case& c : cases) {
        ElsterCli e(c.company);
        const auto r = e.cli.run({"elster", "check", "--quarter", "1", "--dir", e.dir});
        EXPECT_EQ(r.exitCode, 3) << c.company.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // The directory does not even exist, so the company settings are checked before anything
        // touches the disk.
        EXPECT_FALSE(QDir(e.dir).exists()) << c.company.join(' ').toStdString();
    }
}

TEST(ElsterCheckCli, UsageErrors)
{
    ElsterCli e;
    // Each case is a usage error, for example a missing --dir in the first, a month of 13, and a
    // bare "elster" with no subcommand.
    for (const QStringList& wrong : {QStringList{"elster", "check", "--quarter", "1"},
                                     QStringList{"elster", "check", "--from", "2009-01-01", "--to", "2009-01-31",
                                                 "--dir", e.dir},
                                     QStringList{"elster", "check", "--month", "13", "--dir", e.dir},
                                     QStringList{"elster", "send", "--endpoint", "http://127.0.0.1:9/x", "--dir", e.dir},
                                     QStringList{"elster", "check", "--endpoint", "https://127.0.0.1:9/x", "--dir", e.dir},
                                     QStringList{"elster", "extension", "check", "--dir", e.dir},
                                     QStringList{"elster", "extension", "check", "--amount", "123,45", "--dir", e.dir},
                                     QStringList{"elster", "extension", "check", "--amount", "-5", "--dir", e.dir},
                                     QStringList{"elster", "extension", "--amount", "5", "--dir", e.dir},
                                     QStringList{"elster", "submit", "--dir", e.dir}, QStringList{"elster"}}) {
        const auto r = e.cli.run(wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString() << r.err.toStdString();
    }
    // No usage error creates the output directory.
    EXPECT_FALSE(QDir(e.dir).exists());
}

TEST(ElsterCli, ExtensionWritesTheSpecialPrepayment)
{
    ElsterCli e;
    auto r = e.cli.run({"--format", "json", "elster", "extension", "check", "--amount", "12345", "--offset", "--dir",
                        e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o.value("Fehlerfrei").toBool());
    // The same 1122 appears again in the tail of the EUST record.
    EXPECT_EQ(o.value("Sondervorauszahlung").toDouble(), 1122);
    EXPECT_EQ(o.value("Zeitraumkennzahl").toString(), "00");
    const QByteArray eust = fileContent(e.dir + "/EUST.TXT");
    EXPECT_TRUE(eust.contains("2312034567890580900")) << "tax number, fiscal year 2009, period 00";
    EXPECT_TRUE(eust.endsWith("08381122" "05291\r\n")) << eust.right(40).constData();
    // The extension writes no XML part.
    EXPECT_FALSE(QFile::exists(e.dir + "/USTVA.XML"));

    // An XML part of an earlier pre-return does not stay beside the extension.
    ASSERT_EQ(e.cli.run({"elster", "check", "--month", "3", "--dir", e.dir}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(e.dir + "/USTVA.XML"));
    r = e.cli.run({"elster", "extension", "preview", "--amount", "10", "--test", "--revoke-debit", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(e.dir + "/USTVA.XML"));
    // The record's tail changes with the new amount and the --revoke-debit flag.
    EXPECT_TRUE(fileContent(e.dir + "/EUST.TXT").endsWith("05380" "05261\r\n"));
    EXPECT_TRUE(r.out.contains("PDF: " + e.dir + "/ElsterPrintPreview_1.pdf")) << r.out.toStdString();
    const QString text = pdfText(e.dir + "/ElsterPrintPreview_1.pdf");
    for (const char* part : {"Dauerfristverlängerung 2009", "Testübertragung", "2312034567890"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

TEST(ElsterCli, PreviewWritesThePdfOfTheCheckedReturn)
{
    ElsterCli e;
    const auto r = e.cli.run({"--format", "json", "elster", "preview", "--month", "3", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString pdf = r.json().object().value("PDF").toString();
    EXPECT_EQ(pdf, e.dir + "/ElsterPrintPreview_1.pdf");
    // simplified() joins the PDF text into single spaces, so line breaks in the layout do not
    // split the parts searched for.
    const QString text = pdfText(pdf).simplified();
    for (const char* part : {"Vorschau", "2312034567890", "März 2009", "Steuer & Co", "81 ", "100", "19,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // No --test was given, so the preview must not carry the test-transmission text.
    EXPECT_FALSE(text.contains("Testübertragung"));
}

TEST(ElsterCli, SendGoesToTheEndpointAndWritesTheReceipt)
{
    ElsterCli e;
    // Trusting the server must come before the run, or the CLI cannot connect to it.
    trustTestServer(e.cli);
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "cli-4711"})");
    const QString endpoint = server.url().toString();
    // The token comes only from the environment. It is unset right after the run so later runs in
    // this process do not see it.
    qputenv("KONTORIX_ELSTER_TOKEN", "cli-token-93");
    // runServing is needed here because the server answers from this process.
    auto r = runServing(e.cli, {"--format", "json", "elster", "send", "--month", "3", "--test", "--endpoint", endpoint,
                                "--dir", e.dir});
    qunsetenv("KONTORIX_ELSTER_TOKEN");
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o.value("Fehlerfrei").toBool());
    EXPECT_EQ(o.value("Transferticket").toString(), "cli-4711");
    EXPECT_EQ(o.value("PDF").toString(), e.dir + "/EUST_1.pdf");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().headers.value("authorization"), "Bearer cli-token-93");
    const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
    // The body carries EUST.TXT in base64 under "eust", and it must match the written file byte
    // for byte.
    EXPECT_EQ(QByteArray::fromBase64(body.value("eust").toString().toLatin1()), fileContent(e.dir + "/EUST.TXT"));
    const QString receipt = pdfText(e.dir + "/EUST_1.pdf").simplified();
    for (const char* part : {"Übertragungsprotokoll", "cli-4711", "127.0.0.1", "Testübertragung"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(part))) << part << "\n" << receipt.toStdString();
    // The token reaches the server in the header but never appears in the CLI's error output.
    EXPECT_FALSE(r.err.contains("cli-token-93"));

    // Refused: exit 1 with the number and the receiver's text, the old receipt gone.
    server.answer(400, R"({"error": "Zeitraum bereits übermittelt"})");
    r = runServing(e.cli, {"elster", "send", "--month", "3", "--endpoint", endpoint, "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("FEHLERCODE 617: 127.0.0.1 hat die Übertragung abgelehnt (HTTP 400): Zeitraum bereits "
                               "übermittelt"))
        << r.out.toStdString();
    // The receipt from the first run is removed, so no receipt stays behind for a refused send.
    EXPECT_FALSE(QFile::exists(e.dir + "/EUST_1.pdf"));
    // Two requests show that the refused run did reach the server.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(ElsterCli, NothingIsSentWithoutACheckedReturnOrAReceiver)
{
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "never"})");
    // The tax number does not belong to office 2312: the check fails.
    ElsterCli bad({"--land", "8", "--steuernummer", "77/345/67890", "--f-finanznr", "2312"});
    trustTestServer(bad.cli);
    auto r = runServing(bad.cli, {"elster", "send", "--month", "3", "--endpoint", server.url().toString(), "--dir",
                                  bad.dir});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("FEHLERCODE 303")) << r.out.toStdString();
    // No TLS handshake shows that a failed check stops the send before any connection is made.
    EXPECT_EQ(server.handshakes(), 0);
    EXPECT_FALSE(QFile::exists(bad.dir + "/EUST_1.pdf"));

    // No receiver in the settings and none given: nothing computed or written.
    ElsterCli e;
    r = e.cli.run({"elster", "extension", "send", "--amount", "100", "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("Endpunkt")) << r.err.toStdString();
    EXPECT_FALSE(QDir(e.dir).exists());
}
