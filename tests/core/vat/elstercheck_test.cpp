/*
 * Tests checkElsterRecords and checkElsterFile, which validate a header and an EUST record set and
 * report ElsterFault values with an error number and message. Good records come from
 * buildPreReturnRecords or buildExtensionRecords with the shared test data. The fault tests copy
 * them, damage bytes at fixed offsets and expect a specific fault. The optional FederalState
 * argument narrows which tax numbers are valid, and without it a number of another state passes.
 * elsterCheckMessage renders a result as FEHLERCODE plus the number and a text.
 */
#include "elstertestdata.h"
#include "vat/elstercheck.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// Where record 2 starts in EUST.TXT and where its entries start.
constexpr int kRecord2 = kElsterRecord1Length + 2;
// kRecord2 skips record 1 and its two-byte CR LF line end, and kEntries adds record 2's fixed
// part. The offsets below are counted from these points.
constexpr int kEntries = kRecord2 + kElsterRecord2HeaderLength;

// Overwrites in place with as many bytes as the text has, so the record length stays the same and
// only the targeted field changes.
void put(QByteArray& bytes, int offset, const char* text)
{
    bytes.replace(offset, int(qstrlen(text)), text);
}

// One damage case: a label for SCOPED_TRACE, a function that alters the header or EUST bytes, and
// the fault that must be among those reported.
struct FaultCase {
    const char* what;
    std::function<void(QByteArray& header, QByteArray& eust)> damage;
    ElsterFault expected;
};

} // namespace

TEST(ElsterCheck, AcceptsWhatWeBuild)
{
    ElsterPreReturn pre = elsterPreReturn();
    // Records marked as test must be accepted both with and without a state.
    pre.common.test = true;
    const ElsterRecords r = buildPreReturnRecords(pre);
    const ElsterCheckResult result = checkElsterRecords(r.header, r.eust, FederalState::Niedersachsen);
    EXPECT_TRUE(result.accepted()) << result.message().toStdString();
    EXPECT_EQ(result.errorNumber(), 0);
    EXPECT_TRUE(checkElsterRecords(r.header, r.eust).accepted());

    // A return with no lines, a negative payable and a cleared period code is still valid.
    ElsterPreReturn zero = elsterPreReturn();
    zero.lines.clear();
    zero.payable = Amount::fromDouble(-5);
    zero.periodCode.clear();
    const ElsterRecords z = buildPreReturnRecords(zero);
    EXPECT_TRUE(checkElsterRecords(z.header, z.eust).accepted());

    ElsterExtension ext;
    ext.common = elsterCommon();
    ext.fiscalYear = 2027;
    ext.specialPrepayment = Amount::fromDouble(1122);
    ext.offsetWanted = ext.directDebitRevoked = ext.common.corrected = true;
    const ElsterRecords e = buildExtensionRecords(ext);
    const ElsterCheckResult extResult = checkElsterRecords(e.header, e.eust, FederalState::Niedersachsen);
    EXPECT_TRUE(extResult.accepted()) << extResult.message().toStdString();
}

TEST(ElsterCheck, EachFaultHasItsNumber)
{
    // Header fields are counted from byte 0 and record 1 fields from the start of EUST. Record 2
    // fields are counted from kRecord2 and entries from kEntries. Length faults come from removing
    // a byte or the line end, or from appending a line after record 2.
    const FaultCase cases[] = {
        {"header cut", [](QByteArray& h, QByteArray&) { h.remove(100, 1); }, ElsterFault::HeaderLength},
        {"header kind", [](QByteArray& h, QByteArray&) { put(h, 0, "X"); }, ElsterFault::HeaderFixedField},
        {"header EDS", [](QByteArray& h, QByteArray&) { put(h, 47, "EDX-"); }, ElsterFault::HeaderFixedField},
        {"header date", [](QByteArray& h, QByteArray&) { put(h, 68, "20261340"); }, ElsterFault::HeaderDate},
        {"header time", [](QByteArray& h, QByteArray&) { put(h, 76, "256000"); }, ElsterFault::HeaderTime},
        {"manufacturer", [](QByteArray& h, QByteArray&) { put(h, 82, "04a11"); }, ElsterFault::HeaderManufacturer},
        {"header company", [](QByteArray& h, QByteArray&) { h.replace(87, 45, QByteArray(45, ' ')); },
         ElsterFault::HeaderCompany},
        {"version", [](QByteArray& h, QByteArray&) { put(h, 246, "2008 5.2  "); }, ElsterFault::HeaderVersion},
        {"test marker", [](QByteArray& h, QByteArray&) { put(h, 256, "700000005"); }, ElsterFault::HeaderTestMarker},
        {"state part", [](QByteArray& h, QByteArray&) { put(h, 5, "91"); }, ElsterFault::HeaderStatePart},
        {"record 1 cut", [](QByteArray&, QByteArray& e) { e.remove(300, 1); }, ElsterFault::Record1Length},
        {"record 1 UST", [](QByteArray&, QByteArray& e) { put(e, 242, "USX"); }, ElsterFault::Record1FixedField},
        {"record 1 date", [](QByteArray&, QByteArray& e) { put(e, 245, "2026040x"); }, ElsterFault::Record1Date},
        {"record 1 company", [](QByteArray&, QByteArray& e) { e.replace(15, 45, QByteArray(45, ' ')); },
         ElsterFault::Record1Company},
        {"record 2 no line end", [](QByteArray&, QByteArray& e) { e.chop(2); }, ElsterFault::Record2Length},
        {"record 2 line after", [](QByteArray&, QByteArray& e) { e.append("2\r\n"); }, ElsterFault::Record2Length},
        {"record 2 kind 58", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 22, "57"); },
         ElsterFault::Record2FixedField},
        {"tax number letter", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 9, "23120345678x0"); },
         ElsterFault::TaxNumberSyntax},
        {"tax number 0 (did not convert)", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 9, "0            "); },
         ElsterFault::TaxNumberSyntax},
        {"tax number of another state", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 9, "9181081508155"); },
         ElsterFault::TaxNumberInvalid},
        {"year", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 24, "2x"); }, ElsterFault::PeriodYear},
        {"period 13", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 26, "13"); }, ElsterFault::Period},
        {"total length", [](QByteArray&, QByteArray& e) { put(e, kRecord2 + 29, "0089"); }, ElsterFault::TotalLength},
        {"entry past the end", [](QByteArray&, QByteArray& e) { put(e, kEntries, "99"); }, ElsterFault::EntryLength},
        {"entry length 03", [](QByteArray&, QByteArray& e) { put(e, kEntries + 45, "03"); }, ElsterFault::EntryLength},
        {"unknown line", [](QByteArray&, QByteArray& e) { put(e, kEntries + 45 + 2, "71"); }, ElsterFault::EntryLine},
        {"order", [](QByteArray&, QByteArray& e) { e.replace("09811000008862000", "08862000098110000"); },
         ElsterFault::EntryOrder},
        {"83 missing",
         [](QByteArray&, QByteArray& e) {
             e.replace("1083178975", "");
             put(e, kRecord2 + 29, "0078");
         },
         ElsterFault::EntryRequired},
        {"separator in a base", [](QByteArray&, QByteArray& e) { e.replace("098110000", "0981100.0"); },
         ElsterFault::EntryValue},
        {"cents with two digits", [](QByteArray&, QByteArray& e) { e.replace("1083178975", "1083-00017"); },
         ElsterFault::EntryValue},
        {"contact without number", [](QByteArray&, QByteArray& e) { e.replace("04711*Max", "0471x*Max"); },
         ElsterFault::EntryValue},
    };
    const ElsterRecords good = buildPreReturnRecords(elsterPreReturn());
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray header = good.header;
        QByteArray eust = good.eust;
        c.damage(header, eust);
        // Guards against a replace whose search text was not found, which would leave the records
        // intact and test nothing.
        ASSERT_TRUE(header != good.header || eust != good.eust) << "the damage did not apply";
        const ElsterCheckResult result = checkElsterRecords(header, eust, FederalState::Niedersachsen);
        ASSERT_FALSE(result.accepted());
        // has() is used because one damage may raise further faults besides the expected one.
        EXPECT_TRUE(result.has(c.expected)) << elsterCheckMessage(result).toStdString();
        EXPECT_FALSE(result.message().isEmpty());
    }
}

TEST(ElsterCheck, ExtensionEntriesFollowTheirOwnRules)
{
    ElsterExtension ext;
    ext.common = elsterCommon();
    ext.fiscalYear = 2027;
    ext.specialPrepayment = Amount::fromDouble(1122);
    const ElsterRecords good = buildExtensionRecords(ext);

    // Flag lines carry "1" only; a pre-return line has no place here.
    QByteArray eust = good.eust;
    eust.replace("08381122", "08381122" "05292");
    put(eust, kRecord2 + 29, "0064");
    EXPECT_TRUE(checkElsterRecords(good.header, eust).has(ElsterFault::EntryValue));

    eust = good.eust;
    eust.replace("08381122", "08381122" "0983178975");
    put(eust, kRecord2 + 29, "0068");
    EXPECT_TRUE(checkElsterRecords(good.header, eust).has(ElsterFault::EntryLine));

    eust = good.eust;
    eust.replace("08381122", "");
    put(eust, kRecord2 + 29, "0051");
    const ElsterCheckResult missing = checkElsterRecords(good.header, eust);
    ASSERT_EQ(missing.faults.size(), 1) << elsterCheckMessage(missing).toStdString();
    EXPECT_EQ(missing.errorNumber(), static_cast<int>(ElsterFault::EntryRequired));
    // The second argument goes between the FEHLERCODE part and the text; without it a space
    // follows the number.
    EXPECT_EQ(elsterCheckMessage(missing, QStringLiteral("\n")), QStringLiteral("FEHLERCODE404\nDie Zeile 38 fehlt."));
}

TEST(ElsterCheck, WithoutAStateAnyGermanFormCounts)
{
    ElsterPreReturn pre = elsterPreReturn();
    pre.common.taxNumber13 = QStringLiteral("9181081508155"); // Bayern
    const ElsterRecords r = buildPreReturnRecords(pre);
    EXPECT_TRUE(checkElsterRecords(r.header, r.eust).accepted());
    // Passing the state narrows the accepted forms, so the same records now fail with
    // TaxNumberInvalid.
    EXPECT_EQ(checkElsterRecords(r.header, r.eust, FederalState::Niedersachsen).errorNumber(),
              static_cast<int>(ElsterFault::TaxNumberInvalid));

    pre.common.taxNumber13 = QStringLiteral("1912034567890"); // no state begins with 19
    const ElsterRecords none = buildPreReturnRecords(pre);
    // A number that fits no state fails even when no state is passed.
    EXPECT_TRUE(checkElsterRecords(none.header, none.eust).has(ElsterFault::TaxNumberInvalid));
}

TEST(ElsterCheck, ChecksTheFileItIsGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EUST.TXT"));
    const ElsterRecords r = buildPreReturnRecords(elsterPreReturn());
    QString error;
    ASSERT_TRUE(writeEustFile(path, r.eust, &error));
    // checkElsterFile reads the EUST bytes from the path and checks them together with the given
    // header.
    EXPECT_TRUE(checkElsterFile(r.header, path).accepted());

    const ElsterCheckResult missing = checkElsterFile(r.header, dir.filePath(QStringLiteral("nichtda.txt")));
    // A file that cannot be read gives FileUnreadable, shown as code 501 followed by a space and
    // the text.
    EXPECT_EQ(missing.errorNumber(), static_cast<int>(ElsterFault::FileUnreadable));
    EXPECT_TRUE(elsterCheckMessage(missing).startsWith(QStringLiteral("FEHLERCODE501 ")));
}
