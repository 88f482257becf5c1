/*
 * Runs the command-line program through CliRunner to check what "vatkey rate" reports for a key on
 * a date and what "vatkey list" returns. Two SKR 03 companies for 2007 are created, one with
 * --ust-art 0 and one with 2. The runner keeps its state between calls, so whichever company
 * "company open" chose decides which settings the later queries read.
 */
#include "clirunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {
// One expected answer of "vatkey rate": the key as text, a date in either written form, and the
// rate and both accounts it should give.
struct RateCase {
    const char* key;
    const char* date;
    double percent;
    int taxAccount;
    int cashBasisAccount;
};
} // namespace

// Rate and tax account of the delivered SKR 03 keys around the change to
// 19 %, for an accrual company and for one without VAT.
TEST(CliVatKey, RateOnADateAndList)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    for (const char* ustArt : {"0", "2"}) {
        auto r = cli.run({"company", "create", "--firma1", QString("Firma ") + ustArt, "--chart", "SKR 03", "--year",
                          "2007", "--ust-art", ustArt});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);

    // Key 2 is asked on each side of 2007-01-01, once as 31.12.2006. The rate moves from 16 to 19
    // and the tax account from 1775 to 1776, while 1766 stays.
    const QList<RateCase> accrual = {
        {"2", "31.12.2006", 16, 1775, 1766},
        {"2", "2007-01-01", 19, 1776, 1766},
        {"4", "2006-12-31", 16, 1575, 1575},
    };
    for (const RateCase& c : accrual) {
        SCOPED_TRACE(c.date);
        const auto r = cli.run({"--format", "json", "vatkey", "rate", c.key, c.date});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = r.json().object();
        EXPECT_EQ(o.value("MwSt_Satz").toInt(), QString(c.key).toInt());
        EXPECT_DOUBLE_EQ(o.value("MwSt").toDouble(), c.percent);
        EXPECT_EQ(o.value("Steuerkonto").toInt(), c.taxAccount);
        EXPECT_EQ(o.value("IST_Steuerkonto").toInt(), c.cashBasisAccount);
        EXPECT_EQ(o.value("UST_Art").toInt(), 0);
    }

    auto r = cli.run({"--format", "json", "vatkey", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray keys = r.json().array();
    ASSERT_GE(keys.size(), 5);
    EXPECT_EQ(keys.at(2).toObject().value("Name").toString(), "Umsatzsteuer 19 % (bis 2006 16 %)");
    for (const char* field : {"MwSt_Satz", "MwSt", "NMwSt", "Datum", "Steuerkonto", "NSteuerkonto", "IST_Steuerkonto",
                              "UST-Pos", "CB_Index"})
        EXPECT_TRUE(keys.at(2).toObject().contains(field)) << field;

    // bad input: a missing key is refused, a bad date or key is a usage error
    r = cli.run({"vatkey", "rate", "42", "2007-01-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Den Steuersatz 42 gibt es nicht.")) << r.err.toStdString();
    // An impossible date or a non-numeric key is a usage error with code 2. An unknown numeric key
    // gives code 1 with its message.
    EXPECT_EQ(cli.run({"vatkey", "rate", "2", "31.02.2007"}).exitCode, 2);
    EXPECT_EQ(cli.run({"vatkey", "rate", "zwei", "2007-01-01"}).exitCode, 2);

    ASSERT_EQ(cli.run({"company", "open", "2"}).exitCode, 0);
    r = cli.run({"--format", "json", "vatkey", "rate", "2", "2007-01-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(r.json().object().value("MwSt").toDouble(), 0) << "no VAT";
    EXPECT_EQ(r.json().object().value("Steuerkonto").toInt(), 0);
    EXPECT_EQ(r.json().object().value("UST_Art").toInt(), 2);
}
