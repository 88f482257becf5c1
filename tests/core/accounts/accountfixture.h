/*
 * Test base that builds a complete year database in a temporary directory from the schema files
 * and fills it with a small chart of accounts, balance positions, account kinds, one VAT key and
 * two addresses. Tests derive from it and use exec for statements and value for single results.
 */
#pragma once
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablebuilder.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx::test {

// A year data set with every table of the year level and a small chart:
// 1200 bank (money account), 1400 receivables, 1576 input VAT, 1776 output
// VAT, 8400 revenue, 4400 ohne Einteilung below a position with children,
// 10000 a customer; VAT key 3 books to 1776.
class AccountFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Every table the schema directory defines is created before any insert, so the inserts
        // below can name any year-level table.
        QString error;
        const auto schema = Schema::loadDirectory(sourcePath(QStringLiteral("install/schema/start_jahr")), &error);
        ASSERT_TRUE(schema) << error.toStdString();
        for (const TableDef& def : schema->tables)
            ASSERT_TRUE(createTable(db, def, def.name, &error)) << error.toStdString();
        exec("INSERT INTO BILANZ (Art, Bilanzpos, Bilanztext, \"Index\") VALUES "
             "(0, 0, 'Erträge', 0), (0, 1, 'Aufwendungen', 1), (1, 11, 'Umlaufvermögen', 0), (2, 20, 'Verbindlichkeiten', 0)");
        exec("INSERT INTO KO_ART (Art, Kontenart, \"Art des Kontos\", \"Index\") VALUES "
             "(0, 1, 'Umsatzerlöse', 0), (11, 17, 'Geldkonten', 0), (11, 21, 'Forderungen', 1), (20, 26, 'Umsatzsteuer', 0)");
        exec("INSERT INTO KO_UART (Kontenart, Unterordnung, Unterordnungstext, \"Index\") VALUES "
             "(21, 19, 'Forderungen LuL', 0), (21, 20, 'Vorsteuer', 1)");
        exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Ebene3, Steuersatz, \"UST-POS\", Adresse) VALUES "
             "(1200, 'Bank', 1, 11, 17, 9999, NULL, NULL, 0), (1400, 'Forderungen', 1, 11, 21, 19, NULL, NULL, 0), "
             "(1576, 'Vorsteuer 19 %', 1, 11, 21, 20, NULL, NULL, 0), (1776, 'Umsatzsteuer 19 %', 2, 20, 26, 9999, NULL, NULL, 0), "
             "(8400, 'Erlöse 19 %', 0, 0, 1, 9999, 3, 81, 0), (10000, 'Kunde Bauer', 4, 9999, 9999, 9999, NULL, NULL, 7)");
        exec("INSERT INTO MWST (MwSt_Satz, Name, MwSt, NMwSt, Steuerkonto, NSteuerkonto, Skonto, Minderung) VALUES "
             "(3, '19 % USt', 16, 19, 1775, 1776, 8735, 8720)");
        // Address 7 belongs to customer account 10000, which names it in its Adresse column.
        // Address 8 points at receivables account 1400, whose Adresse is 0.
        exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, Firma1) VALUES (7, 10000, 'Bauer KG'), (8, 1400, 'andere')");
    }

    // A failed statement reports the database error. As a fatal assertion inside a helper, it ends
    // only this call, and SetUp goes on with the next statement.
    void exec(const char* sql) { ASSERT_TRUE(db.exec(QString::fromUtf8(sql))) << db.lastError().toStdString(); }
    // Returns the first column of the first row for a statement with bound values.
    QVariant value(const QString& sql, const QVariantList& binds = {}) { return db.scalar(sql, binds); }

    // Members are built in declaration order, so this directory exists before db is opened in it.
    TempDir dir;
    Database db{dir.path()};
};

} // namespace kx::test
