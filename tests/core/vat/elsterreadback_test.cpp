/*
 * Tests readBackElsterRecords and the display helpers elsterPeriodText and elsterDisplayValue.
 * readBackElsterRecords parses header and EUST bytes back into company fields, tax number,
 * creation time, year, period, test flag and entries. The first test round-trips built records and
 * requires the XML of the read-back to equal the XML built from the input. The second overwrites
 * record 2's year and period, then checks the printed period text and how each kind of line value
 * is shown.
 */
#include "elstertestdata.h"

#include "vat/elsterreadback.h"
#include "vat/elsterxml.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

TEST(ElsterReadBack, RecordsReadBackAsBuilt)
{
    ElsterPreReturn p = elsterPreReturn();
    p.common.test = true;
    p.common.corrected = true;
    const ElsterRecords records = buildPreReturnRecords(p);
    const ElsterReadBack r = readBackElsterRecords(records.header, records.eust);
    EXPECT_EQ(r.company.firma1, "Muster GmbH");
    EXPECT_EQ(r.company.strasse, "Hauptstraße 1");
    EXPECT_EQ(r.company.finanzamt, "Finanzamt Hannover-Nord");
    EXPECT_EQ(r.company.fPlz, "3016") << "record 1 keeps four characters";
    EXPECT_EQ(r.taxNumber13, "2312034567890");
    EXPECT_EQ(r.created, p.common.now);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.period, "03");
    EXPECT_TRUE(r.test);
    EXPECT_FALSE(r.extension());
    // The entries must come back in the order preReturnEntries produced them, with line and value
    // alike.
    const QList<ElsterEntry> expected = preReturnEntries(p);
    ASSERT_EQ(r.entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.entries[i].line, expected[i].line);
        EXPECT_EQ(r.entries[i].value, expected[i].value);
    }
    // The XML made from the records is the one made from the input.
    EXPECT_EQ(elsterXmlOfRecords(r), preReturnXml(p));
}

TEST(ElsterReadBack, PeriodsYearsAndValuesAsPrinted)
{
    struct PeriodCase {
        const char* code;   // record 2's year and period
        QDate made;         // the header's date
        const char* text;
    };
    // The two-digit year takes its century from the header date, so 99 read from a file made in
    // 2000 gives 1999. Per these cases, period 41 is a quarter, 19 a calendar year, two blanks a
    // free range and 00 the extension.
    const PeriodCase periods[] = {
        {"2603", QDate(2026, 4, 9), "März 2026"},
        {"2641", QDate(2026, 4, 9), "1. Kalendervierteljahr 2026"},
        {"2612", QDate(2027, 1, 8), "Dezember 2026"},
        {"2619", QDate(2027, 2, 1), "Kalenderjahr 2026"},
        {"27  ", QDate(2026, 11, 30), "frei gewählter Zeitraum 2027"},
        {"2700", QDate(2026, 12, 20), "Dauerfristverlängerung 2027"},
        {"9912", QDate(2000, 1, 10), "Dezember 1999"},
    };
    for (const PeriodCase& c : periods) {
        ElsterPreReturn p = elsterPreReturn();
        p.common.now = QDateTime(c.made, QTime(9, 0));
        const ElsterRecords built = buildPreReturnRecords(p);
        // Put the period in place of the one built (offset 24 of record 2).
        QByteArray eust = built.eust;
        // Overwrites the four year and period bytes in place, so the record length is unchanged.
        eust.replace(kElsterRecord1Length + 2 + 24, 4, c.code);
        EXPECT_EQ(elsterPeriodText(readBackElsterRecords(built.header, eust)), QString::fromUtf8(c.text)) << c.code;
    }

    struct ValueCase {
        int line;
        const char* value;
        bool extension;
        const char* shown;
    };
    const ValueCase values[] = {
        {81, "1234567", false, "1.234.567"}, {66, "-15025", false, "-150,25"}, {83, "000", false, "0,00"},
        {83, "5", false, "0,05"},            {36, "123456", false, "1.234,56"}, {10, "1", false, "ja"},
        {38, "1122", true, "1.122"},         {29, "1", true, "ja"},
        {9, "04711*Max* * *0511*Muster GmbH", false, "04711*Max* * *0511*Muster GmbH"},
    };
    for (const ValueCase& c : values)
        EXPECT_EQ(elsterDisplayValue({c.line, QString::fromLatin1(c.value)}, c.extension), QString::fromUtf8(c.shown))
            << c.line << " " << c.value;
}
