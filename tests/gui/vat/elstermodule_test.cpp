// The module paints its PDFs, which needs the graphical application of this
// test binary; the window that drives it is tested beside it.
#include "core/vat/elstertestdata.h"
#include "support/httpstestserver.h"
#include "support/testenv.h"

#include "vat/elsterfiling.h"
#include "vat/elstermodule.h"
#include "vat/elsterreadback.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// The records of a return written where the module finds them.
struct Filed {
    // Declared before eustPath, whose initializer calls dir.filePath; members are built in
    // declaration order, so this order must stay.
    TempDir dir;
    QByteArray header;
    QString eustPath = dir.filePath("EUST.TXT");

    // Writes the EUST records into the temporary directory at once. A failed write is recorded as
    // a test failure with the writer's message, but the object is still built.
    explicit Filed(const ElsterRecords& records)
        : header(records.header)
    {
        QString error;
        EXPECT_TRUE(writeEustFile(eustPath, records.eust, &error)) << error.toStdString();
    }
    // The module's output directory is not created here; tests that need it to exist before the
    // module runs call mkpath themselves.
    QString out() const { return dir.filePath("out"); }
};

// Starts from the shared sample pre-return and changes only the test flag, so the live and test
// records differ in nothing else.
ElsterRecords preReturnRecords(bool test)
{
    ElsterPreReturn p = elsterPreReturn();
    p.common.test = test;
    return buildPreReturnRecords(p);
}

// An extension request for 2026 with a yearly sum of 12345, using the same company and time as the
// pre-return sample.
ElsterRecords extensionRecords()
{
    ElsterFiler filer{FederalState::Niedersachsen, elsterCommon().company, QStringLiteral("2312034567890")};
    return buildExtensionRecords(extensionInput(filer, 2026, 12345, {false, false, true, false}, elsterCommon().now));
}

// The ASSERT only ends this helper, not the calling test, so callers go on even when the file
// could not be opened.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString text(const QString& path)
{
    // pdftotext keeps the columns apart with blanks and writes the font's
    // ligatures ("ﬂ"): compare with single blanks and plain letters.
    return pdfText(path).normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

// The module keeps the data of the last check and lets communicate work only on that data.
TEST(ElsterModule, CommunicateWorksOnlyOnDataTheLastCheckAccepted)
{
    Filed f(preReturnRecords(false));
    ElsterModule module(f.out(), nullptr);
    // Before any check, both Preview and Send report NoCheckedData, whatever the records on disk
    // hold.
    for (int function : {ElsterModule::Preview, ElsterModule::Send})
        EXPECT_EQ(module.communicate(function).number, static_cast<int>(ElsterModuleFault::NoCheckedData));

    ASSERT_TRUE(module.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
    // An unknown function number is refused with UnknownFunction even when checked data are
    // present, so the function is validated after the data.
    EXPECT_EQ(module.communicate(31).number, static_cast<int>(ElsterModuleFault::UnknownFunction));
    ASSERT_EQ(module.communicate(ElsterModule::Preview).number, 0);

    // A failed check forgets what the one before accepted.
    const ElsterCheckResult failed = module.check(f.header, f.eustPath, FederalState::Bayern);
    EXPECT_EQ(failed.errorNumber(), static_cast<int>(ElsterFault::TaxNumberInvalid));
    const ElsterComResult r = module.communicate(ElsterModule::Preview);
    EXPECT_EQ(r.number, static_cast<int>(ElsterModuleFault::NoCheckedData));
    EXPECT_FALSE(r.message.isEmpty());
    // With no state given, an unreadable EUST file is still reported as FileUnreadable.
    EXPECT_EQ(module.check(f.header, f.dir.filePath("missing.txt"), std::nullopt).errorNumber(),
              static_cast<int>(ElsterFault::FileUnreadable));
}

TEST(ElsterModule, PreviewShowsWhatTheRecordsCarry)
{
    Filed f(preReturnRecords(true));
    ElsterModule module(f.out(), nullptr);
    ASSERT_TRUE(module.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
    const ElsterComResult r = module.communicate(ElsterModule::Preview);
    ASSERT_EQ(r.number, 0) << r.message.toStdString();
    // The first preview in a fresh output directory gets the number 1, and previewPath returns the
    // same file that communicate reported.
    EXPECT_EQ(r.pdfPath, QDir(f.out()).filePath("ElsterPrintPreview_1.pdf"));
    EXPECT_EQ(r.pdfPath, module.previewPath());
    const QString t = text(r.pdfPath);
    for (const char* part : {"Umsatzsteuer-Voranmeldung", "Vorschau", "Testübertragung", "Muster GmbH",
                             "Finanzamt Hannover-Nord", "Vahrenwalder Str. 206", "2312034567890", "März 2026",
                             "81 Steuerpflichtige Umsätze zum Steuersatz von 19 % 10.000", "86 ", "2.000",
                             "66 Vorsteuerbeträge aus Rechnungen von anderen Unternehmern -150,25", "83 ", "1.789,75",
                             "04711*Max Muster* * *0511 123*Muster GmbH"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(part))) << part << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("41 ")) << "a line left out of the records is not shown";
    EXPECT_FALSE(t.contains("Übertragungsprotokoll"));

    // A live return has no test mark; the preview is written anew.
    Filed live(preReturnRecords(false));
    // A second module is given the same output directory, and its new preview must lose the test
    // mark that the first one carried.
    ElsterModule again(f.out(), nullptr);
    ASSERT_TRUE(again.check(live.header, live.eustPath, FederalState::Niedersachsen).accepted());
    ASSERT_EQ(again.communicate(ElsterModule::Preview).number, 0);
    EXPECT_FALSE(text(again.previewPath()).contains("Testübertragung"));

    // An extension record has no state to check the tax number against, so the check runs with
    // nullopt.
    Filed ext(extensionRecords());
    ElsterModule extension(ext.out(), nullptr);
    ASSERT_TRUE(extension.check(ext.header, ext.eustPath, std::nullopt).accepted());
    ASSERT_EQ(extension.communicate(ElsterModule::Preview).number, 0);
    const QString e = text(extension.previewPath());
    // The special prepayment shown as 1.122 is the sum of 12345 passed to extensionInput, divided
    // by eleven and cut to whole units (12345 / 11 ≈ 1122.3).
    for (const char* part : {"Dauerfristverlängerung 2026", "38 Sondervorauszahlung", "1.122",
                             "29 Verrechnung wird erwünscht ja"})
        EXPECT_TRUE(e.contains(QString::fromUtf8(part))) << part << "\n" << e.toStdString();
    EXPECT_FALSE(e.contains("26 Einzugsberechtigung"));
}

TEST(ElsterModule, SendHandsTheRecordsOverAndWritesTheReceipt)
{
    // The server answers the one request with a ticket and a receipt time; the module must copy
    // both into its result and its receipt.
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "et-2026-0815", "received": "2026-04-09T14:06:00+02:00"})");
    HttpsTransportOptions options;
    options.endpoint = server.url();
    options.caFile = HttpsTestServer::caFile();
    HttpsElsterTransport transport(options);

    Filed f(preReturnRecords(true));
    // The module only sends through the transport it was given; a null transport makes Send fail,
    // as the next test shows.
    ElsterModule module(f.out(), &transport);
    ASSERT_TRUE(module.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
    const ElsterComResult r = module.communicate(ElsterModule::Send);
    ASSERT_EQ(r.number, 0) << r.message.toStdString();
    EXPECT_EQ(r.ticket, "et-2026-0815");
    EXPECT_EQ(r.pdfPath, module.receiptPath());
    EXPECT_TRUE(r.pdfPath.endsWith("/EUST_1.pdf"));

    // Exactly one request is expected, so the module sends the return once and does not retry.
    ASSERT_EQ(server.requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
    QFile eust(f.eustPath);
    ASSERT_TRUE(eust.open(QIODevice::ReadOnly));
    // The body carries the EUST file and the header base64-encoded byte for byte, the test flag as
    // a JSON boolean, and an XML form of the amounts.
    EXPECT_EQ(QByteArray::fromBase64(body.value("eust").toString().toLatin1()), eust.readAll());
    EXPECT_EQ(QByteArray::fromBase64(body.value("kopfsatz").toString().toLatin1()), f.header);
    EXPECT_TRUE(body.value("test").toBool());
    // In the XML, amounts use a decimal point and no thousands separators, for example -150.25
    // where the PDF shows -150,25.
    const QByteArray xml = QByteArray::fromBase64(body.value("xml").toString().toLatin1());
    for (const char* part : {"<Jahr>2026</Jahr>", "<Zeitraum>03</Zeitraum>", "<Kz81>10000</Kz81>",
                             "<Kz66>-150.25</Kz66>", "<Kz83>1789.75</Kz83>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.constData();

    const QString t = text(r.pdfPath);
    // The receipt names the server's host as the receiver; the test server listens on the loopback
    // address.
    for (const char* part : {"Übertragungsprotokoll", "Übermittelt am 09.04.2026 um 14:06:00 Uhr",
                             "Transferticket et-2026-0815", "Empfänger 127.0.0.1", "Testübertragung",
                             "2312034567890", "1.789,75"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(part))) << part << "\n" << t.toStdString();
}

// Each case puts an older receipt in place first; after a failed Send it must be gone and the
// result must carry no PDF path.
TEST(ElsterModule, FailedSendLeavesNoReceipt)
{
    HttpsTestServer server;
    server.answer(400, R"({"error": "Zeitraum bereits übermittelt"})");
    HttpsTransportOptions options;
    options.endpoint = server.url();
    options.caFile = HttpsTestServer::caFile();
    HttpsElsterTransport refusing(options);

    struct Case {
        const char* name;
        ElsterTransport* transport;
        int number;
        const char* inMessage;
    };
    // One case has a server that answers 400, whose error text must reach the message; the other
    // has no transport at all.
    const Case cases[] = {
        {"refused", &refusing, static_cast<int>(ElsterTransportFault::Refused), "Zeitraum bereits übermittelt"},
        {"no transport", nullptr, static_cast<int>(ElsterTransportFault::NoTransport), "nicht gesendet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filed f(preReturnRecords(false));
        ElsterModule module(f.out(), c.transport);
        // The output directory must exist before writeFile can place the earlier receipt in it.
        ASSERT_TRUE(QDir().mkpath(f.out()));
        writeFile(module.receiptPath(), "%PDF- an earlier receipt");
        ASSERT_TRUE(module.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
        const ElsterComResult r = module.communicate(ElsterModule::Send);
        EXPECT_EQ(r.number, c.number) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.inMessage))) << r.message.toStdString();
        EXPECT_TRUE(r.pdfPath.isEmpty());
        EXPECT_FALSE(QFile::exists(module.receiptPath()));
    }

    // The output directory is a file: no preview, a clear number.
    Filed f(preReturnRecords(false));
    // A regular file takes the place of the output directory, so no PDF can be written there and
    // Preview reports PdfNotWritten.
    writeFile(f.out(), "not a directory");
    ElsterModule blocked(f.out(), nullptr);
    ASSERT_TRUE(blocked.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
    const ElsterComResult r = blocked.communicate(ElsterModule::Preview);
    EXPECT_EQ(r.number, static_cast<int>(ElsterModuleFault::PdfNotWritten));
    EXPECT_FALSE(r.message.isEmpty());
}

// Sets enough lines to push the preview table past one page, then checks that every row appears
// and that each page repeats the table heading.
TEST(ElsterModule, EveryLineIsPrintedAlsoOverAPageBreak)
{
    ElsterPreReturn p = elsterPreReturn();
    int n = 0;
    // The N lines get 1001 to 1023 in order; n keeps counting into the next loop.
    for (const int line : {41, 44, 49, 43, 48, 81, 51, 86, 35, 77, 76, 91, 97, 89, 93, 95, 94, 42, 60, 45, 52, 73, 84})
        p.lines[QStringLiteral("%1N").arg(line)] = Amount::fromDouble(1000 + ++n);
    // The S lines go on from n = 24, so they get 34 to 50, which keeps every value distinct.
    for (const int line : {36, 80, 98, 96, 53, 74, 85, 65, 66, 61, 62, 67, 63, 64, 59, 69, 39})
        p.lines[QStringLiteral("%1S").arg(line)] = Amount::fromDouble(10 + ++n);
    p.common.corrected = true;
    p.documentsSeparately = true;
    Filed f(buildPreReturnRecords(p));
    ElsterModule module(f.out(), nullptr);
    ASSERT_TRUE(module.check(f.header, f.eustPath, FederalState::Niedersachsen).accepted());
    ASSERT_EQ(module.communicate(ElsterModule::Preview).number, 0);
    // Pages are split at form feeds; SkipEmptyParts drops the empty part after the last feed.
    const QStringList pages = pdfText(module.previewPath()).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    QString all;
    for (const QString& page : pages) {
        const QString t = page.simplified();
        // A page left blank after trimming is skipped and does not need the heading.
        if (!t.isEmpty())
            EXPECT_TRUE(t.contains("Kz Bezeichnung Wert")) << "each page heads its table:\n" << t.toStdString();
        all += t + u' ';
    }
    for (const ElsterEntry& e : preReturnEntries(p)) {
        // Each row is the line number padded to two digits, then the first 12 characters of its
        // caption, so a long caption wrapped in the table still matches.
        const QString row = QStringLiteral("%1 %2").arg(e.line, 2, 10, QLatin1Char('0')).arg(elsterLineCaption(e.line, false).left(12));
        EXPECT_TRUE(all.normalized(QString::NormalizationForm_KC).contains(row.normalized(QString::NormalizationForm_KC)))
            << row.toStdString();
        EXPECT_TRUE(all.contains(elsterDisplayValue(e, false))) << e.line;
    }
}
