#include "clirunner.h"
#include "support/balancedrift.h"

#include "store/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// Two workstations on one company: two kontorix-cli processes started at
// the same moment on the same stored record, in a number of trials (the
// race needs both to read before either writes). Afterwards one of them has
// won, or both have worked one after the other, and the running balances
// equal a replay of the postings.
struct TwoWorkstations : ::testing::Test {
    static constexpr int kTrials = 8;
    CliRunner cli;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Buch GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        r = cli.run({"account", "add", "10000", "--name", "Kunde Meier", "--class", "4,9999,9999,9999"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    QString yearDir() const { return cli.data() + "/MAN1/2009"; }

    CliRunner::Result json(const QStringList& args) { return cli.run(QStringList{"--format", "json"} + args); }

    QJsonObject post(const QStringList& args)
    {
        const auto r = json(QStringList{"post", "--date", "2009-06-30"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }

    // Both command lines at once; their results in the same order.
    std::pair<CliRunner::Result, CliRunner::Result> atOnce(const QStringList& a, const QStringList& b)
    {
        QProcess pa, pb;
        cli.start(pa, QStringList{"--format", "json"} + a);
        cli.start(pb, QStringList{"--format", "json"} + b);
        const auto result = [](QProcess& p) {
            p.waitForFinished(60000);
            return CliRunner::Result{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                                     QString::fromUtf8(p.readAllStandardOutput()),
                                     QString::fromUtf8(p.readAllStandardError())};
        };
        CliRunner::Result ra = result(pa);
        CliRunner::Result rb = result(pb);
        return {ra, rb};
    }

    QVariant scalar(const QString& sql, const QVariantList& binds = {})
    {
        kx::Database db(yearDir(), kx::Database::Mode::ExistingOnly);
        return db.scalar(sql, binds);
    }

    QString drift()
    {
        kx::Database db(yearDir(), kx::Database::Mode::ExistingOnly);
        return runningBalanceDrift(db, 1400, 1600).join("; ");
    }
};

std::string both(const CliRunner::Result& a, const CliRunner::Result& b)
{
    return QString("A %1: %2 | B %3: %4").arg(a.exitCode).arg(a.err.trimmed()).arg(b.exitCode).arg(b.err.trimmed()).toStdString();
}

const QString kDelete = "wirklich diese Buchung=Entfernen";

} // namespace

// Two deletes of one posting: one deletes it, the other is refused; the
// balance effect is taken out once.
TEST_F(TwoWorkstations, DeleteAndDeleteOfOnePosting)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt());
        const QStringList del = {"--answer", kDelete, "posting", "delete", n};
        const auto [a, b] = atOnce(del, del);
        EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << "trial " << trial << ": " << both(a, b);
        EXPECT_EQ(a.exitCode + b.exitCode, 1) << "the other is refused: " << both(a, b);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE BuchNr = ?", {n}).toInt(), 0);
        EXPECT_EQ(drift(), "") << "trial " << trial;
    }
}

// Two changes of one posting: the row and the balances hold the same
// amount, whichever stored last.
TEST_F(TwoWorkstations, ChangeAndChangeOfOnePosting)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt());
        const auto [a, b] = atOnce({"posting", "change", n, "--amount", "238"}, {"posting", "change", n, "--amount", "357"});
        EXPECT_TRUE(a.exitCode == 0 || b.exitCode == 0) << both(a, b);
        for (const auto* r : {&a, &b})
            EXPECT_TRUE(r->exitCode == 0 || r->err.contains("wurde inzwischen an einem anderen Arbeitsplatz geändert"))
                << both(a, b);
        const double brutto = scalar("SELECT Brutto FROM BUCHUNG WHERE BuchNr = ?", {n}).toDouble();
        EXPECT_TRUE((a.exitCode == 0 && brutto == 238) || (b.exitCode == 0 && brutto == 357)) << brutto;
        EXPECT_EQ(drift(), "") << "trial " << trial << ": " << both(a, b);
    }
}

// A delete against the transfer into the dialog area: the posting is either
// gone or final, and only the command that did it reports success.
TEST_F(TwoWorkstations, DeleteAndTransferOfOnePosting)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt());
        const auto [del, moved] =
            atOnce({"--answer", kDelete, "posting", "delete", n}, {"--answer", "Stapel=Ausbuchen", "transfer-batch", n});
        const QVariant art = scalar("SELECT Art FROM BUCHUNG WHERE BuchNr = ?", {n});
        const bool transferred = moved.exitCode == 0 && moved.json().object().value("Uebernommen").toInt() == 1;
        EXPECT_NE(del.exitCode == 0, transferred) << "trial " << trial << ": " << both(del, moved);
        EXPECT_EQ(del.exitCode == 0, !art.isValid()) << both(del, moved);
        EXPECT_EQ(transferred, art.isValid() && art.toInt() == 1) << both(del, moved);
        EXPECT_TRUE(moved.exitCode != 0 || transferred) << "no success without a transfer: " << both(del, moved);
        EXPECT_EQ(drift(), "") << "trial " << trial;
    }
}

// A change against the transfer: a transferred posting stays final, and a
// change reported as stored is what the row holds.
TEST_F(TwoWorkstations, ChangeAndTransferOfOnePosting)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt());
        const auto [changed, moved] =
            atOnce({"posting", "change", n, "--amount", "238"}, {"--answer", "Stapel=Ausbuchen", "transfer-batch", n});
        const bool transferred = moved.exitCode == 0 && moved.json().object().value("Uebernommen").toInt() == 1;
        EXPECT_TRUE(changed.exitCode == 0 || transferred) << both(changed, moved);
        EXPECT_TRUE(moved.exitCode != 0 || transferred) << both(changed, moved);
        EXPECT_EQ(scalar("SELECT Art FROM BUCHUNG WHERE BuchNr = ?", {n}).toInt(), transferred ? 1 : 0)
            << "trial " << trial << ": " << both(changed, moved);
        EXPECT_EQ(scalar("SELECT Brutto FROM BUCHUNG WHERE BuchNr = ?", {n}).toDouble(), changed.exitCode == 0 ? 238 : 119)
            << both(changed, moved);
        EXPECT_EQ(drift(), "") << "trial " << trial;
    }
}

// "OP-Anlegen" twice for one posting: one item.
TEST_F(TwoWorkstations, OpenItemCreatedTwiceForOnePosting)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        // The customer on the credit side: the store itself opens no item.
        const QString n = QString::number(post({"--debit", "1200", "--credit", "10000", "--amount", "500"}).value("BuchNr").toInt());
        const auto [a, b] = atOnce({"op", "create", n}, {"op", "create", n});
        EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << "trial " << trial << ": " << both(a, b);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM OP WHERE Dialognummer = ?", {n}).toInt(), 1) << both(a, b);
        EXPECT_EQ(scalar("SELECT Offen FROM BUCHUNG WHERE BuchNr = ?", {n}),
                  scalar("SELECT Nummer FROM OP WHERE Dialognummer = ?", {n}));
    }
}

// Two new split groups started at once get two group numbers.
TEST_F(TwoWorkstations, NewSplitGroupsStartedAtOnce)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QStringList line = {"split", "add", "0", "--total", "119", "--date", "2009-06-30",
                                  "--debit", "1200", "--credit", "8400", "--amount", "119"};
        const auto [a, b] = atOnce(line, line);
        ASSERT_EQ(a.exitCode, 0) << both(a, b);
        ASSERT_EQ(b.exitCode, 0) << both(a, b);
        EXPECT_NE(a.json().object().value("Splittnummer").toInt(), b.json().object().value("Splittnummer").toInt())
            << "trial " << trial;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT Splittnummer FROM BUCHUNG GROUP BY Splittnummer HAVING COUNT(*) > 1)")
                  .toInt(),
              0);
    EXPECT_EQ(drift(), "");
}

// Two payments settling one open item: one settles it, the other is refused.
TEST_F(TwoWorkstations, OneOpenItemSettledTwice)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const QJsonObject invoice = post({"--debit", "10000", "--credit", "8400", "--amount", "119"});
        const QString item = QString::number(invoice.value("Offen").toInt());
        ASSERT_NE(item, "0");
        const QStringList pay = {"op", "settle", item, "--date", "2009-07-05", "--debit", "1200", "--credit", "10000",
                                 "--amount", "119"};
        const auto [a, b] = atOnce(pay, pay);
        EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << "trial " << trial << ": " << both(a, b);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE OPAbgeschlossen = ?", {item}).toInt(), 1) << both(a, b);
        EXPECT_EQ(scalar("SELECT Bezahlt FROM OP WHERE Nummer = ?", {item}).toDouble(), 119);
        EXPECT_EQ(drift(), "") << "trial " << trial;
    }
}

// Split postings and templates applied from the dialog window are dialog
// postings; a template of several lines is stored whole or not at all.
TEST_F(TwoWorkstations, DialogAreaOfSplitsAndTemplatesAndWholeTemplates)
{
    auto r = json({"split", "add", "0", "--kind", "dialog", "--date", "2009-06-30", "--debit", "1200", "--credit",
                   "8400", "--amount", "119"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Art").toInt(), 1);

    // Three lines, the last on an account that does not exist.
    QString first;
    for (const char* credit : {"1890", "9000", "4711"}) {
        r = json({"template", "add", "--group", "7", "--debit", "1200", "--credit", credit, "--amount", "10", "--text", "Teil"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (first.isEmpty())
            first = QString::number(r.json().object().value("BuchNr").toInt());
    }
    const int before = scalar("SELECT COUNT(*) FROM BUCHUNG").toInt();
    r = cli.run({"--answer", "Buchung speichern=Speichern", "template", "apply", first, "--date", "2009-06-30"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("4711 existiert nicht")) << r.err.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), before) << "no line of the refused template";

    ASSERT_TRUE(kx::Database(yearDir()).exec("DELETE FROM MACRO WHERE Haben = 4711"));
    r = json({"--answer", "Buchung speichern=Speichern", "template", "apply", first, "--date", "2009-06-30", "--kind",
              "dialog"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray lines = r.json().array();
    ASSERT_EQ(lines.size(), 2);
    for (const auto& line : lines) {
        EXPECT_EQ(line.toObject().value("Art").toInt(), 1);
        EXPECT_EQ(line.toObject().value("Splittnummer").toInt(), lines.at(0).toObject().value("Splittnummer").toInt());
    }
    EXPECT_EQ(cli.run({"template", "apply", first, "--kind", "stapel"}).exitCode, 2);
    EXPECT_EQ(drift(), "");
}
