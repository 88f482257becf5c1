#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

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
    QString dir = cli.home() + QStringLiteral("/elster/out");

    explicit ElsterCli(const QStringList& company = {"--land", "8", "--steuernummer", "12/345/67890",
                                                     "--f-finanznr", "2312"})
    {
        auto r = cli.run(QStringList{"company", "create", "--firma1", "Steuer & Co", "--chart", "SKR 03", "--year",
                                     "2009", "--name", "Max Muster", "--telefon", "0511 123"} + company);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        r = cli.run({"post", "--date", "2009-03-10", "--debit", "1200", "--credit", "8400", "--amount", "119"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

} // namespace

TEST(ElsterCheckCli, ValidReturnWritesCheckedFilesIntoANewDirectory)
{
    ElsterCli e;
    auto r = e.cli.run({"elster", "check", "--quarter", "1", "--test", "--corrected", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Prüfung: OK")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Steuernummer: 2312034567890"));

    const QByteArray header = fileContent(e.dir + "/KOPFSATZ.TXT");
    ASSERT_EQ(header.size(), 2665 + 2);
    EXPECT_EQ(header.mid(256, 9), "700000004") << "--test sets the test marker";
    const QByteArray eust = fileContent(e.dir + "/EUST.TXT");
    EXPECT_TRUE(eust.contains("2312034567890580941")) << "tax number, year, first quarter";
    EXPECT_TRUE(eust.contains("05101" "0781100")) << "corrected, then line 81 with 100";
    EXPECT_TRUE(eust.endsWith("08831900\r\n"));
    const QByteArray xml = fileContent(e.dir + "/USTVA.XML");
    for (const char* part : {"<Zeitraum>41</Zeitraum>", "<Kz10>1</Kz10>", "<Kz81>100</Kz81>", "<Kz83>19.00</Kz83>",
                             "*Steuer &amp; Co</Kz09>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.constData();
    EXPECT_TRUE(QDir(e.dir).entryList(QDir::Files | QDir::Hidden).size() == 3) << "no temporary files left";

    // Again into the same directory, as JSON, for the whole year without the test marker.
    r = e.cli.run({"--format", "json", "elster", "check", "--year", "2009", "--dir", e.dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_TRUE(o.value("ok").toBool());
    EXPECT_TRUE(o.value("faults").toArray().isEmpty());
    EXPECT_EQ(o.value("period").toObject().value("code").toString(), "0919");
    EXPECT_EQ(fileContent(e.dir + "/KOPFSATZ.TXT").mid(256, 9), "000000000");
}

TEST(ElsterCheckCli, FaultsOfTheCheckAreListedWithExitOne)
{
    // The tax number does not belong to office 2312: it cannot be converted.
    ElsterCli e({"--land", "8", "--steuernummer", "77/345/67890", "--f-finanznr", "2312"});
    auto r = e.cli.run({"elster", "check", "--month", "3", "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("FEHLERCODE 303: ")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Prüfung: OK"));

    r = e.cli.run({"--format", "json", "elster", "check", "--month", "3", "--dir", e.dir});
    EXPECT_EQ(r.exitCode, 1);
    const QJsonArray faults = r.json().object().value("faults").toArray();
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_EQ(faults.first().toObject().value("number").toInt(), 303);
    EXPECT_FALSE(faults.first().toObject().value("text").toString().isEmpty());
}

TEST(ElsterCheckCli, CompanyNotSetUpWritesNothing)
{
    struct Case {
        QStringList company;
        const char* message;
    };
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
        EXPECT_FALSE(QDir(e.dir).exists()) << c.company.join(' ').toStdString();
    }
}

TEST(ElsterCheckCli, UsageErrors)
{
    ElsterCli e;
    for (const QStringList& wrong : {QStringList{"elster", "check", "--quarter", "1"},
                                     QStringList{"elster", "check", "--from", "2009-01-01", "--to", "2009-01-31",
                                                 "--dir", e.dir},
                                     QStringList{"elster", "check", "--month", "13", "--dir", e.dir},
                                     QStringList{"elster", "send", "--dir", e.dir}, QStringList{"elster"}}) {
        const auto r = e.cli.run(wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString() << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(e.dir).exists());
}
