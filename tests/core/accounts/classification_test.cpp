/*
 * Builds a small classification in a temporary database from the start_jahr schema, then checks
 * ClassificationTree and the editor level lists against it. SetUp creates the four tables and
 * inserts rows out of parent order, with one orphan on every level. find() locates a node by its
 * text, and selected() runs a filter fragment against KONTEN. The tests build the tree in
 * MainWindow or Outline form. They compare the pre-order display, the node keys, the leaf flags
 * and the SQL the tree produces, and then the accounts that SQL actually selects.
 */
#include "accounts/classification.h"
#include "accounts/levellists.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablebuilder.h"
#include "support/testenv.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// A small year data set: rows deliberately not sorted by parent, and one
// orphan on every level.
class ClassificationFixture : public testing::Test {
protected:
    // Tables are created from the source-tree schema under their own names, so the code under test
    // sees the real column layout.
    void SetUp() override
    {
        QString error;
        const auto schema = Schema::loadDirectory(test::sourcePath(QStringLiteral("install/schema/start_jahr")), &error);
        ASSERT_TRUE(schema) << error.toStdString();
        for (const char* t : {"BILANZ", "KO_ART", "KO_UART", "KONTEN"}) {
            const TableDef* def = schema->table(QLatin1String(t));
            ASSERT_TRUE(def);
            ASSERT_TRUE(createTable(db, *def, def->name, &error)) << error.toStdString();
        }
        // Art 7 has no top-level node, so "ohne Einteilung" is this level's orphan. The Bilanz
        // rows come before "Erträge" even though the profit-and-loss branch is shown first.
        exec("INSERT INTO BILANZ (Art, Bilanzpos, Bilanztext, \"Index\") VALUES "
             "(1, 10, 'Anlagevermögen', 0), (1, 11, 'Umlaufvermögen', 1), (0, 0, 'Erträge', 0), "
             "(7, 50, 'ohne Einteilung', 0), (2, 20, 'Eigenkapital', 0)");
        // Art 99 matches no BILANZ position and is the orphan here. "Sachanlagen" is inserted
        // last, yet it appears before "Umlaufvermögen"'s children.
        exec("INSERT INTO KO_ART (Art, Kontenart, \"Art des Kontos\", \"Index\") VALUES "
             "(11, 17, 'Geldkonten', 0), (11, 21, 'Forderungen', 1), (0, 1, 'Umsatz', 0), (99, 5, 'ohne Position', 0), "
             "(10, 13, 'Sachanlagen', 0)");
        // Kontenart 77 has no KO_ART row, so "ohne Art" is dropped.
        exec("INSERT INTO KO_UART (Kontenart, Unterordnung, Unterordnungstext, \"Index\") VALUES "
             "(21, 19, 'Forderungen LuL', 0), (21, 20, 'Vorsteuer', 1), (77, 1, 'ohne Art', 0)");
        // 1200 stops at Geldkonten and 8400 at Umsatz, while 9000 lies directly under Ebene0 3.
        exec("INSERT INTO KONTEN (Kontonummer, Ebene0, Ebene1, Ebene2, Ebene3) VALUES "
             "(1200, 1, 11, 17, 9999), (1400, 1, 11, 21, 19), (1576, 1, 11, 21, 20), (8400, 0, 0, 1, 9999), "
             "(9000, 3, 9999, 9999, 9999)");
    }
    // A failed ASSERT here returns only from exec, so SetUp continues and the later checks report
    // the missing rows.
    void exec(const char* sql) { ASSERT_TRUE(db.exec(QString::fromUtf8(sql))) << db.lastError().toStdString(); }

    // Linear search for the first node with that text, returning -1 when there is none; the
    // fixture's texts are unique.
    int find(const ClassificationTree& tree, const QString& text)
    {
        for (int i = 0; i < tree.nodes().size(); ++i)
            if (tree.node(i).text == text)
                return i;
        return -1;
    }
    // where.sql is appended straight after the table name, so the fragment must bring its own "
    // WHERE " or be empty. deepestLevelFilter already does; accountFilter needs the where lambda
    // in the test.
    QList<qint64> selected(const SqlFragment& where)
    {
        QList<qint64> out;
        QSqlQuery q = db.select(QStringLiteral("SELECT Kontonummer FROM KONTEN") + where.sql + QStringLiteral(" ORDER BY Kontonummer"),
                                where.binds);
        while (q.next())
            out.append(q.value(0).toLongLong());
        return out;
    }

    // dir is declared before db, so the directory exists before the database opens in it and
    // outlives the database on destruction.
    test::TempDir dir;
    Database db{dir.path()};
};

} // namespace

TEST_F(ClassificationFixture, BuildsTheTreeInDisplayOrderAndLeavesOrphansOut)
{
    const auto tree = ClassificationTree::build(db, ClassificationTree::Form::MainWindow);
    QStringList shown;
    // Indenting by path length shows depth: the root's path is empty, and Umsatz's has three
    // entries.
    for (int n : tree.preOrder())
        shown.append(QString(tree.path(n).size(), QLatin1Char(' ')) + tree.node(n).text);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("alle Konten"),
                                  QStringLiteral(" Gewinn- und Verlustkonten"),
                                  QStringLiteral("  Erträge"),
                                  QStringLiteral("   Umsatz"),
                                  QStringLiteral(" Bilanz-Aktivkonten"),
                                  QStringLiteral("  Anlagevermögen"),
                                  QStringLiteral("   Sachanlagen"),
                                  QStringLiteral("  Umlaufvermögen"),
                                  QStringLiteral("   Geldkonten"),
                                  QStringLiteral("   Forderungen"),
                                  QStringLiteral("    Forderungen LuL"),
                                  QStringLiteral("    Vorsteuer"),
                                  QStringLiteral(" Bilanz-Passivkonten"),
                                  QStringLiteral("  Eigenkapital"),
                                  QStringLiteral(" Saldenvortragskonten"),
                                  QStringLiteral(" Debitoren (Kunden)"),
                                  QStringLiteral(" Kreditoren (Lieferanten)")}));

    EXPECT_EQ(tree.node(find(tree, QStringLiteral("Vorsteuer"))).key, (LevelKey{1, 11, 21, 20}));
    // Sachanlagen has no sub-kind, so its Ebene3 is kNoLevel.
    EXPECT_EQ(tree.node(find(tree, QStringLiteral("Sachanlagen"))).key, (LevelKey{1, 10, 13, kNoLevel}));
    EXPECT_EQ(tree.node(ClassificationTree::root()).key, LevelKey{});
    // In MainWindow form the root carries an empty key that counts as a key; the Outline form
    // differs here.
    EXPECT_TRUE(tree.node(ClassificationTree::root()).hasKey);

    // Geldkonten has no KO_UART rows below it, and Saldenvortragskonten is a fixed node with
    // nothing below, so both are leaves.
    EXPECT_TRUE(tree.isLeaf(find(tree, QStringLiteral("Geldkonten"))));
    EXPECT_TRUE(tree.isLeaf(find(tree, QStringLiteral("Saldenvortragskonten"))));
    EXPECT_FALSE(tree.isLeaf(find(tree, QStringLiteral("Forderungen"))));
    EXPECT_FALSE(tree.isLeaf(ClassificationTree::root()));
}

TEST_F(ClassificationFixture, FiltersSelectTheAccountsBelowANode)
{
    const auto tree = ClassificationTree::build(db, ClassificationTree::Form::MainWindow);
    const int claims = find(tree, QStringLiteral("Forderungen"));
    const int inputVat = find(tree, QStringLiteral("Vorsteuer"));
    const int assets = find(tree, QStringLiteral("Bilanz-Aktivkonten"));

    // Conditions run from the deepest level up, and the binds follow the same order: for Vorsteuer
    // that is 20, 21, 11, 1.
    const SqlFragment all = tree.accountFilter(inputVat);
    EXPECT_EQ(all.sql, QStringLiteral("Ebene3=? AND Ebene2=? AND Ebene1=? AND Ebene0=?"));
    EXPECT_EQ(all.binds, (QVariantList{20, 21, 11, 1}));
    EXPECT_EQ(tree.accountFilter(claims).sql, QStringLiteral("Ebene2=? AND Ebene1=? AND Ebene0=?"));
    EXPECT_TRUE(tree.accountFilter(ClassificationTree::root()).isEmpty());

    // Only the node's own level, with " WHERE " already prefixed: Forderungen sits at Ebene2,
    // giving one condition bound to 21.
    const SqlFragment deepest = tree.deepestLevelFilter(claims);
    EXPECT_EQ(deepest.sql, QStringLiteral(" WHERE Ebene2=?"));
    EXPECT_EQ(deepest.binds, QVariantList{21});
    EXPECT_TRUE(tree.deepestLevelFilter(ClassificationTree::root()).isEmpty());

    auto where = [](SqlFragment f) {
        if (!f.isEmpty())
            f.sql.prepend(QStringLiteral(" WHERE "));
        return f;
    };
    EXPECT_EQ(selected(where(tree.accountFilter(claims))), (QList<qint64>{1400, 1576}));
    EXPECT_EQ(selected(where(tree.accountFilter(inputVat))), QList<qint64>{1576});
    // On a top-level node the deepest level is Ebene0, so every account with Ebene0 1 is selected,
    // but not 8400 or 9000.
    EXPECT_EQ(selected(tree.deepestLevelFilter(assets)), (QList<qint64>{1200, 1400, 1576}));
    // The root's empty filter leaves the query unrestricted, so all five accounts come back.
    EXPECT_EQ(selected(where(tree.accountFilter(ClassificationTree::root()))).size(), 5);
}

TEST_F(ClassificationFixture, OutlineRootHasNoKeyAndListsEverything)
{
    const auto tree = ClassificationTree::build(db, ClassificationTree::Form::Outline);
    EXPECT_FALSE(tree.node(ClassificationTree::root()).hasKey);
    EXPECT_TRUE(tree.expandsFirstLevel());
    EXPECT_TRUE(tree.deepestLevelFilter(ClassificationTree::root()).isEmpty());
    // 17 = 7 fixed nodes plus the ten rows that found their parent; the three orphans are left
    // out.
    EXPECT_EQ(tree.nodes().size(), 17);
}

TEST_F(ClassificationFixture, EditorListsFollowTheParentAndPreselectByStoredIndex)
{
    auto codes = [](const QList<LevelEntry>& entries) {
        QList<int> out;
        for (const auto& e : entries)
            out.append(e.code);
        return out;
    };
    // Level 1 under Ebene0 1 lists the BILANZ rows whose Art is 1, in stored Index order.
    EXPECT_EQ(codes(levelEntries(db, 1, 1)), (QList<int>{10, 11}));
    EXPECT_EQ(codes(levelEntries(db, 2, 11)), (QList<int>{17, 21}));
    const auto subKinds = levelEntries(db, 3, 21);
    ASSERT_EQ(subKinds.size(), 2);
    EXPECT_EQ(subKinds[1].text, QStringLiteral("Vorsteuer"));
    // a level without rows hides itself and the levels below
    EXPECT_TRUE(levelEntries(db, 1, 3).isEmpty());
    EXPECT_TRUE(levelEntries(db, 4, 0).isEmpty());

    // Returns the stored Index column of the row with that code: Umlaufvermögen and Forderungen
    // both have 1. No row has code 9999, which gives -1.
    EXPECT_EQ(storedLevelIndex(db, 1, 11), 1);
    EXPECT_EQ(storedLevelIndex(db, 2, 21), 1);
    EXPECT_EQ(storedLevelIndex(db, 3, 19), 0);
    EXPECT_EQ(storedLevelIndex(db, 3, 9999), -1);
}
