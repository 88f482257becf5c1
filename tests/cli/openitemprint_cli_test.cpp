/*
 * Drives the command-line program end to end to check that dunning an open item and printing the
 * open-item list each write a PDF file and name their report layout on standard output. The single
 * test creates a company, a customer account 10000 and an invoice posting whose open item is then
 * dunned at level 2, listed, printed as a debtors list and finally dunned at an out-of-range
 * level.
 */
#include "clirunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// Reads at most five bytes, which is enough to compare with the PDF signature "%PDF-"; a missing
// or unreadable file gives an empty array, so the check fails instead of throwing.
QByteArray head(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

} // namespace

TEST(OpenItemPrintCli, DunningPrintsTheLetterAndTheListPrintsTheShownItems)
{
    CliRunner cli;
    auto r = cli.run({"company", "create", "--firma1", "Mahn GmbH", "--chart", "SKR 03", "--year", "2009"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    ASSERT_EQ(cli.run({"account", "add", "10000", "--name", "Kunde Meier", "--class", "4,9999,9999,9999"}).exitCode, 0);
    r = cli.run({"--format", "json", "post", "--date", "2009-06-30", "--debit", "10000", "--credit", "8400", "--amount",
                 "119", "--doc", "RE7"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The open item's number comes from the JSON of the invoice posting and is passed as text to
    // the later op commands.
    const QString item = QString::number(r.json().object().value("Offen").toInt());

    const QString letter = cli.home() + "/mahnung.pdf";
    r = cli.run({"op", "dun", item, "2", "--pdf", letter});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("MAHN2.LST")) << r.out.toStdString();
    EXPECT_EQ(head(letter), "%PDF-");
    r = cli.run({"--format", "json", "op", "list", "--account", "10000"});
    EXPECT_EQ(r.json().object().value("OffenePosten").toArray().at(0).toObject().value("Status").toInt(), 2) << "raised before the letter";

    const QString list = cli.home() + "/opliste.pdf";
    r = cli.run({"op", "list", "--view", "debtors", "--pdf", list});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("OPLISTE.LST")) << r.out.toStdString();
    EXPECT_EQ(head(list), "%PDF-");

    // A level beyond 4 prints nothing and changes nothing.
    EXPECT_EQ(cli.run({"op", "dun", item, "5", "--pdf", cli.home() + "/x.pdf"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(cli.home() + "/x.pdf"));
}
