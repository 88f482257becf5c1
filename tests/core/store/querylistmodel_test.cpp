#include "store/database.h"
#include "store/querylistmodel.h"
#include "support/damagedpage.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// The rows a window's grid shows come through the model the core fills: the
// values bound, all rows taken, and a damaged page ends the list with the
// file's German text, never with a short list that looks complete.
TEST(QueryListModel, ShowsTheBoundRowsOrNothingWithTheReason)
{
    test::TempDir dir;
    {
        Database db(dir.path());
        ASSERT_TRUE(db.exec("CREATE TABLE KONTEN (Kontonummer INTEGER, Kontobezeichnung TEXT(250))"));
        ASSERT_TRUE(db.exec("INSERT INTO KONTEN WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "SELECT i, 'Konto ' || i || ' ' || hex(randomblob(40)) FROM n"));
        QueryListModel list;
        QString error;
        ASSERT_TRUE(list.show(db, "SELECT Kontonummer FROM KONTEN WHERE Kontonummer > ? ORDER BY Kontonummer", {2990}, &error))
            << error.toStdString();
        ASSERT_EQ(list.rowCount(), 10);
        EXPECT_EQ(list.index(0, 0).data().toInt(), 2991);
        EXPECT_FALSE(list.show(db, "SELECT Nichtda FROM KONTEN", {}, &error));
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_FALSE(error.isEmpty());
    }
    ASSERT_GT(test::damageTablePage(dir.path(), "KONTEN"), 0);
    Database db(dir.path(), Database::Mode::ExistingOnly);
    QueryListModel list;
    QString error;
    EXPECT_FALSE(list.show(db, "SELECT Kontonummer, Kontobezeichnung FROM KONTEN ORDER BY rowid", {}, &error));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(error.contains(QString::fromUtf8("beschädigt"))) << error.toStdString();
}

} // namespace
