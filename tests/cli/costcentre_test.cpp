/*
 * Tests the CLI's cost-centre commands through a CliRunner on a fresh company. Each test adds
 * centres of kind 0 and kind 1 and reads them back per kind with the JSON list. The cases cover
 * what is stored, which inputs are refused with which exit code, and deleting by number.
 */
#include "clirunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

struct CostCentreCli : ::testing::Test {
    CliRunner cli;

    // The runner's constructor has already run init, so this second init checks that init also
    // succeeds on an existing data root.
    void SetUp() override
    {
        ASSERT_EQ(cli.run({"init"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--year", "2009"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    }

    // If the command fails, the failure is recorded, and output that is not JSON parses to a null
    // document whose array is empty. Callers therefore still get an array to count.
    QJsonArray list(const QString& kind)
    {
        const auto r = cli.run({"--format", "json", "costcentre", "list", "--kind", kind});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().array();
    }
};

TEST_F(CostCentreCli, AddAndListEachKind)
{
    auto r = cli.run({"--format", "json", "costcentre", "add", "--kind", "0", "--nummer", "100", "--kostenstelle",
                      "Vertrieb"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Nummer comes back as a string even when the number given looks numeric.
    EXPECT_EQ(r.json().object().value("Nummer").toString(), "100");
    r = cli.run({"costcentre", "add", "--kind", "1", "--nummer", "K1", "--kostenstelle", "Auftrag Meier", "--aktiv", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QJsonArray centres = list("0");
    ASSERT_EQ(centres.size(), 1);
    const QJsonObject first = centres.at(0).toObject();
    EXPECT_EQ(first.value("Art").toInt(), 0);
    EXPECT_EQ(first.value("Kostenstelle").toString(), "Vertrieb");
    // The kind 0 centre was added without --aktiv and lists as active, while the kind 1 unit was
    // added with --aktiv 0 and lists as inactive.
    EXPECT_TRUE(first.value("Aktiv").toBool()) << "an empty flag is stored as true";
    const QJsonArray units = list("1");
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units.at(0).toObject().value("Nummer").toString(), "K1");
    EXPECT_FALSE(units.at(0).toObject().value("Aktiv").toBool());
}

// One refused call: a label for the failure message, the arguments after "costcentre add", the
// expected exit code and a piece of stderr.
struct BadInput {
    const char* what;
    QStringList args;
    int exitCode;
    const char* message;
};

TEST_F(CostCentreCli, BadInputChangesNothing)
{
    ASSERT_EQ(cli.run({"costcentre", "add", "--kind", "0", "--nummer", "100", "--kostenstelle", "Vertrieb"}).exitCode, 0);
    // Number 100 belongs to kind 0 and is still refused for kind 1, so numbers are unique across
    // kinds. That refusal exits 1, while malformed or unknown options exit 2 and name the option.
    const QList<BadInput> cases = {
        {"number taken by the other kind", {"--kind", "1", "--nummer", "100", "--kostenstelle", "X"}, 1,
         "Die Nummer ist schon vergeben!"},
        {"blank number", {"--kind", "0", "--nummer", " ", "--kostenstelle", "X"}, 2, "--nummer"},
        {"unknown kind", {"--kind", "2", "--nummer", "300"}, 2, "--kind"},
        {"flag not 0 or 1", {"--kind", "0", "--nummer", "300", "--aktiv", "ja"}, 2, "--aktiv"},
        {"unknown option", {"--kind", "0", "--nummer", "300", "--farbe", "rot"}, 2, "--farbe"},
    };
    for (const BadInput& c : cases) {
        const auto r = cli.run(QStringList{"costcentre", "add"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
    }
    // Only the centre added before the loop remains, so no refused call stored anything.
    EXPECT_EQ(list("0").size(), 1);
    EXPECT_TRUE(list("1").isEmpty());
}

TEST_F(CostCentreCli, DeleteRemovesAnExistingNumberOnly)
{
    ASSERT_EQ(cli.run({"costcentre", "add", "--kind", "0", "--nummer", "100"}).exitCode, 0);
    // Delete takes just the number, without a kind, and an unknown number exits 1.
    EXPECT_EQ(cli.run({"costcentre", "delete", "999"}).exitCode, 1);
    EXPECT_EQ(cli.run({"costcentre", "delete", "100"}).exitCode, 0);
    EXPECT_TRUE(list("0").isEmpty());
}

} // namespace
