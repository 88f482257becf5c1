#include "clirunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An SKR 03 company in 2009: a sale of 119 gross in March (output tax on
// 1776, line 81), goods of 238 gross in April (input tax on 1576, line 66).
struct VatReturnCli : ::testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Steuer GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        for (const QStringList& p : {QStringList{"2009-03-10", "1200", "8400", "119"},
                                     QStringList{"2009-04-01", "3400", "1200", "238"}}) {
            r = cli.run({"post", "--date", p[0], "--debit", p[1], "--credit", p[2], "--amount", p[3]});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    QJsonObject json(const QStringList& args)
    {
        const auto r = cli.run(QStringList{"ustva", "--json"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }
};

} // namespace

TEST_F(VatReturnCli, LinesSumsResultAndPeriod)
{
    const QJsonObject first = json({"--quarter", "1"});
    const QJsonObject lines = first.value("lines").toObject();
    EXPECT_EQ(lines.value("81").toObject(), (QJsonObject{{"N", 100}, {"T", 19}, {"N0", 100}, {"T0", 19}}));
    EXPECT_FALSE(lines.contains("66")) << "April is outside the first quarter";
    EXPECT_FALSE(lines.contains("0"));
    EXPECT_EQ(first.value("result").toDouble(), 19);
    EXPECT_EQ(first.value("sums").toObject().value("S1").toDouble(), 19);
    EXPECT_EQ(first.value("period").toObject(),
              (QJsonObject{{"year", 2009}, {"text", "I. Quartal 2009"}, {"code", "0941"}}));
    EXPECT_EQ(first.value("hints").toArray().first().toString(), "Umsatzsteuervoranmeldung:");

    const QJsonObject year = json({});
    EXPECT_EQ(year, json({"--year", "2009"}));
    EXPECT_EQ(year.value("lines").toObject().value("66").toObject().value("T").toDouble(), 38);
    EXPECT_EQ(year.value("result").toDouble(), -19) << "the input tax exceeds the output tax: a refund";
    EXPECT_EQ(year.value("sums").toObject().value("S10").toDouble(), -19);
    EXPECT_EQ(year.value("period").toObject().value("code").toString(), "0919");

    const QJsonObject april = json({"--from", "2009-04-01", "--to", "2009-04-30", "--zero-blank"});
    EXPECT_EQ(april.value("period").toObject().value("code").toString(), "");
    EXPECT_EQ(april.value("lines").toObject().value("66").toObject().value("N0").toDouble(), 200);
    EXPECT_EQ(april.value("lines").toObject().value("83").toObject().value("N").toString(), "")
        << "zero values blank";
}

TEST_F(VatReturnCli, TextOutputAndRefusals)
{
    const auto text = cli.run({"ustva", "--month", "3", "--corrected"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("ZEITRAUM: März 2009")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("berichtigte Anmeldung: ja"));
    EXPECT_TRUE(text.out.contains("Zeile 81: Bemessungsgrundlage 100  Steuer 19.00"));
    EXPECT_FALSE(text.out.contains("Zeile 66"));
    EXPECT_TRUE(text.out.contains("Umsatzsteuerüberschuß: 19.00"));

    for (const QStringList& wrong : {QStringList{"--month", "13"}, QStringList{"--month", "1", "--quarter", "1"},
                                     QStringList{"--from", "2009-01-01"}, QStringList{"extra"}}) {
        const auto r = cli.run(QStringList{"ustva"} + wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
    }
}
