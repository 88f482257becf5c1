/*
 * Tests buildPreReturnRecords and buildExtensionRecords, which lay out a fixed-length header and
 * an EUST byte array holding record 1 and record 2, each ending in CR LF. The file also tests the
 * helpers that format amounts and entry lists, and writeEustFile. Most tests decode the bytes with
 * text() and compare fields at fixed offsets, and record2Of cuts out record 2 by skipping record 1
 * and its line end. The golden test compares whole records byte for byte with files in the source
 * tree, which are rewritten only when KONTORIX_UPDATE_GOLDEN is 1.
 */
#include "elstertestdata.h"
#include "vat/elsterrecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

QString text(const QByteArray& bytes)
{
    // The tests rely on each byte becoming one QChar, so positions in the decoded text are byte
    // offsets.
    return fromElsterBytes(bytes);
}

// Record 2 with its line end: everything after record 1.
QString record2Of(const ElsterRecords& r)
{
    return text(r.eust).mid(kElsterRecord1Length + 2);
}

// The contact entry's value has 41 characters. Its entry length reads 45 because the length counts
// its own two length and two line digits.
const char* kContact = "04711*Max Muster* * *0511 123*Muster GmbH";

} // namespace

TEST(ElsterRecords, PreReturnRecordTwoHasTheEntriesInOrderWithLengths)
{
    QString error;
    const ElsterRecords r = buildPreReturnRecords(elsterPreReturn(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString expected = QStringLiteral("20000011123120345678905826031008800")
                             + QStringLiteral("4509") + QString::fromLatin1(kContact)
                             + QStringLiteral("098110000") + QStringLiteral("08862000")
                             + QStringLiteral("1066-15025") + QStringLiteral("1083178975") + QStringLiteral("\r\n");
    EXPECT_EQ(record2Of(r), expected);
}

TEST(ElsterRecords, HeaderAndRecordOneFieldsSitAtTheirOffsets)
{
    ElsterPreReturn input = elsterPreReturn();
    input.common.company.firma1 = QStringLiteral("Müller & Söhne Gesellschaft für Bürobedarf und Schreibwaren mbH");
    const ElsterRecords r = buildPreReturnRecords(input);

    // The header length is fixed however long the company name is, plus two bytes for CR LF.
    ASSERT_EQ(r.header.size(), kElsterHeaderLength + 2);
    const QString h = text(r.header);
    EXPECT_EQ(h.left(7), QStringLiteral("V000423"));
    EXPECT_EQ(h.mid(45, 14), QStringLiteral("UVEDS-V   1   "));
    EXPECT_EQ(h.mid(68, 14), QStringLiteral("20260409140507"));
    EXPECT_EQ(h.mid(82, 5), QStringLiteral("04711"));
    // Cut at 45 characters; umlauts are one Windows-1252 byte each.
    EXPECT_EQ(h.mid(87, 45), input.common.company.firma1.left(45));
    // Byte 88 is the name's second character, ü, stored as the single Windows-1252 byte 0xFC.
    EXPECT_EQ(r.header.at(88), char(0xFC));
    EXPECT_EQ(h.mid(132, 30).trimmed(), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(h.mid(162, 5), QStringLiteral("30159"));
    EXPECT_EQ(h.mid(246, 19), QStringLiteral("2008 5.02 000000000"));
    EXPECT_TRUE(h.endsWith(QStringLiteral("\r\n")));

    const QString e = text(r.eust);
    EXPECT_EQ(e.left(7), QStringLiteral("1000002"));
    EXPECT_EQ(e.mid(132, 45).trimmed(), QStringLiteral("Finanzamt Hannover-Nord"));
    EXPECT_EQ(e.mid(207, 5), QStringLiteral("3016 ")); // F_PLZ: four characters
    EXPECT_EQ(e.mid(242, 11), QStringLiteral("UST20260409"));
    EXPECT_EQ(e.mid(266, 2), QStringLiteral("04"));
    EXPECT_EQ(e.mid(kElsterRecord1Length, 2), QStringLiteral("\r\n"));
}

TEST(ElsterRecords, TestMarkerFollowsTheTestBox)
{
    ElsterPreReturn input = elsterPreReturn();
    input.common.test = true;
    // The test box changes only the nine bytes at offset 256.
    EXPECT_EQ(text(buildPreReturnRecords(input).header).mid(256, 9), QStringLiteral("700000004"));
    input.common.test = false;
    EXPECT_EQ(text(buildPreReturnRecords(input).header).mid(256, 9), QStringLiteral("000000000"));
}

TEST(ElsterRecords, ValueTexts)
{
    // The cents text is the amount times 100 with at least three digits, and the whole units are
    // rounded. So 1234.56 gives 123456 and 1235, -123.45 gives -12345 and -123, and -0.001 becomes
    // zero without a minus sign.
    const struct {
        double amount;
        const char* cents;
        const char* units;
    } cases[] = {
        {1234.56, "123456", "1235"}, {-123.45, "-12345", "-123"}, {0, "000", "0"},
        {0.05, "005", "0"},          {1234, "123400", "1234"},    {-0.001, "000", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(elsterCents(Amount::fromDouble(c.amount)), QLatin1String(c.cents));
        EXPECT_EQ(elsterWholeUnits(Amount::fromDouble(c.amount)), QLatin1String(c.units));
    }
}

TEST(ElsterRecords, ZeroReturnSendsOnlyContactAndPayable)
{
    ElsterPreReturn input = elsterPreReturn();
    input.lines.clear();
    input.payable = Amount();
    const QList<ElsterEntry> entries = preReturnEntries(input);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].line, 9);
    EXPECT_EQ(entries[1].line, 83);
    EXPECT_EQ(entries[1].value, QStringLiteral("000"));

    input.payable = Amount::fromDouble(-99.5);
    input.common.corrected = true;
    input.documentsSeparately = true;
    const QList<ElsterEntry> flagged = preReturnEntries(input);
    ASSERT_EQ(flagged.size(), 4);
    EXPECT_EQ(flagged[1].line, 10);
    EXPECT_EQ(flagged[2].line, 22);
    EXPECT_EQ(flagged[3].value, QStringLiteral("-9950"));
}

TEST(ElsterRecords, FreeRangeLeavesThePeriodBlank)
{
    ElsterPreReturn input = elsterPreReturn();
    input.periodCode.clear();
    // A cleared period code leaves two blanks after the year at offset 24.
    EXPECT_EQ(record2Of(buildPreReturnRecords(input)).mid(24, 4), QStringLiteral("26  "));
}

TEST(ElsterRecords, ExtensionTakesAnEleventhAndItsOwnEntries)
{
    // 12345 / 11 is 1122.27, which is kept as 1122, and 10 / 11 gives 0.
    EXPECT_EQ(specialPrepayment(12345), 1122);
    EXPECT_EQ(specialPrepayment(10), 0);
    EXPECT_EQ(specialPrepayment(-12345), -1122); // toward zero

    ElsterExtension input;
    input.common = elsterCommon();
    input.fiscalYear = 2027;
    input.specialPrepayment = Amount::fromDouble(double(specialPrepayment(12345)));
    input.common.corrected = true;
    input.offsetWanted = true;
    input.directDebitRevoked = true;
    const QString r2 = record2Of(buildExtensionRecords(input));
    // The extension's record 2 carries 2700 where the pre-return has 2603, and its total length is
    // 0074.
    EXPECT_EQ(r2.left(35), QStringLiteral("20000011123120345678905827001007400"));
    EXPECT_EQ(r2.mid(35), QStringLiteral("4509") + QString::fromLatin1(kContact) + QStringLiteral("0510108381122")
                              + QStringLiteral("05291") + QStringLiteral("05261") + QStringLiteral("\r\n"));

    // Without the boxes only 09 and 38 remain, 38 even when 0.
    input.common.corrected = input.offsetWanted = input.directDebitRevoked = false;
    input.specialPrepayment = Amount();
    const QList<ElsterEntry> entries = extensionEntries(input);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].line, 38);
    EXPECT_EQ(entries[1].value, QStringLiteral("0"));
}

TEST(ElsterRecords, CompanyTextsCannotBreakTheRecords)
{
    // A long contact would need a three-digit length; line breaks typed
    // into a field would split a record.
    ElsterPreReturn input = elsterPreReturn();
    input.common.company.firma1 = QStringLiteral("Firma\r\nmit Umbruch ") + QString(120, u'x');
    const ElsterRecords r = buildPreReturnRecords(input);
    const QString r2 = record2Of(r);
    // The contact entry's length is capped at 99, the largest two-digit value.
    EXPECT_EQ(r2.mid(35, 4), QStringLiteral("9909"));
    // The CR LF typed into the name must not reach the bytes: EUST still has exactly two line ends
    // and the header one.
    EXPECT_EQ(text(r.eust).count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(text(r.header).count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(r.header.size(), kElsterHeaderLength + 2);

    // A character beyond 16 bits is two QChars; each must stay one byte.
    input.common.company.firma1 = QStringLiteral("Caf\u00e9 \U0001F600 \u0151 GmbH");
    input.common.company.ort = QString(40, QChar(0x20AC)); // "€" exists in Windows-1252
    const ElsterRecords wide = buildPreReturnRecords(input);
    EXPECT_EQ(wide.header.size(), kElsterHeaderLength + 2);
    // The surrogate pair becomes two ? and the character that Windows-1252 lacks becomes one ?, so
    // the header length holds.
    EXPECT_EQ(text(wide.header).mid(87, 14), QStringLiteral("Caf\u00e9 ?? ? GmbH"));
    // The place name starts at byte 167, and the euro sign is byte 0x80 in Windows-1252.
    EXPECT_EQ(wide.header.at(167), char(0x80));
    EXPECT_EQ(wide.eust.indexOf("\r\n"), kElsterRecord1Length);
}

TEST(ElsterRecords, WritesTheFileAnewAndReportsAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EUST.TXT"));
    QString error;
    // The shorter second write must truncate the file, so only its five bytes remain.
    ASSERT_TRUE(writeEustFile(path, QByteArray(5000, 'x'), &error));
    ASSERT_TRUE(writeEustFile(path, QByteArray("short"), &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("short"));

    // The directory does not exist, so the write fails and the error names the file.
    EXPECT_FALSE(writeEustFile(dir.filePath(QStringLiteral("missing/EUST.TXT")), "x", &error));
    EXPECT_TRUE(error.contains(u"EUST.TXT")) << error.toStdString();
}

namespace {

// The whole records byte by byte against tests/core/vat/golden. A change of
// layout is written there only on request:
// KONTORIX_UPDATE_GOLDEN=1 kontorix_core_tests --gtest_filter='ElsterRecords.Golden*'
void compareWithGolden(const QByteArray& actual, const QString& name)
{
    // KONTORIX_TEST_SOURCE_DIR is a string literal joined with the relative path at compile time.
    const QString path = QStringLiteral(KONTORIX_TEST_SOURCE_DIR "/tests/core/vat/golden/") + name;
    QFile file(path);
    // In update mode the actual bytes replace the golden file, and no comparison is made.
    if (qEnvironmentVariableIntValue("KONTORIX_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = file.readAll();
    // The loop stops at the first differing byte or at the end of the shorter array.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    EXPECT_EQ(actual.size(), expected.size()) << name.toStdString();
    // The size and the first mismatch are checked separately, so a pure length difference still
    // shows where the shorter array ends, with up to 20 bytes of each side.
    EXPECT_EQ(at, std::min(actual.size(), expected.size()))
        << name.toStdString() << ": first difference at byte " << at << ": \""
        << actual.mid(at, 20).toStdString() << "\" instead of \"" << expected.mid(at, 20).toStdString() << "\"";
}

} // namespace

TEST(ElsterRecords, GoldenPreReturnAndExtension)
{
    ElsterPreReturn pre = elsterPreReturn();
    pre.common.test = true;
    // A place name with an umlaut puts a non-ASCII byte into the golden header.
    pre.common.company.ort = QStringLiteral("Hannover-Südstadt");
    const ElsterRecords r = buildPreReturnRecords(pre);
    compareWithGolden(r.header, QStringLiteral("prereturn_header.txt"));
    compareWithGolden(r.eust, QStringLiteral("prereturn_EUST.TXT"));

    ElsterExtension ext;
    ext.common = elsterCommon();
    ext.fiscalYear = 2027;
    ext.specialPrepayment = Amount::fromDouble(1122);
    ext.offsetWanted = true;
    const ElsterRecords e = buildExtensionRecords(ext);
    compareWithGolden(e.header, QStringLiteral("extension_header.txt"));
    compareWithGolden(e.eust, QStringLiteral("extension_EUST.TXT"));
}
