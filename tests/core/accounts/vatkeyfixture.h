/*
 * Test fixture that gives each test a temporary home with a program directory P and a year
 * directory J, copied from the shipped MAN_ST and start_jahr templates. SetUp registers both in a
 * CompanyState for company 1, writes that company's record with UST_Art 0, opens the year database
 * and inserts four VAT keys. Tests then use setCompanyMethod, addKey and addAccount to change the
 * data, and listIndexes to read back CB_Index. The year database must be opened before any addKey
 * or addAccount call.
 */
#pragma once
#include "accounts/companytaxation.h"
#include "books/companystate.h"
#include "store/database.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// An empty year data set (J) and a program directory (P) with one company,
// from the built templates, plus a few VAT keys:
//   0 keine Steuer                  0 / 0
//   2 USt 19 % (bis 2006 16 %)     16 / 19 from 01.01.2007, 1775 / 1776, cash basis 1766
//   3 VSt 19 % (bis 2006 16 %)     16 / 19 from 01.01.2007, 1575 / 1576, no cash-basis account
//   5 USt 19 % ohne Datum          16 / 19 without change date, 1775 / 1776
struct VatKeyFixture : ::testing::Test {
    TempDir home;
    // Paths are derived from home in the member initialisers; the directories themselves are made
    // in SetUp.
    QString P = home.filePath("P");
    QString J = home.filePath("J");
    CompanyState state;
    std::unique_ptr<Database> year;

    void SetUp() override
    {
        // Each pair is the target directory and the template it is copied from.
        for (const auto& [dir, from] : {std::pair{P, QStringLiteral("MAN_ST")}, std::pair{J, QStringLiteral("start_jahr")}}) {
            ASSERT_TRUE(QDir().mkpath(dir));
            ASSERT_TRUE(QFile::copy(databaseFile(QDir(shareDir()).filePath(from)), databaseFile(dir))) << from.toStdString();
            // Makes the copy writable, whatever permissions the template file carries.
            QFile::setPermissions(databaseFile(dir), QFile::ReadOwner | QFile::WriteOwner);
        }
        state.Programmverzeichnis = P;
        state.Jahrverzeichnis = J;
        state.AktMandant = 1;
        setCompanyMethod(0);
        year = std::make_unique<Database>(J);
        addKey(0, "keine Steuer", 0, 0, {}, 0, 0, 0, 0);
        addKey(2, "USt 19 % (bis 2006 16 %)", 16, 19, QDate(2007, 1, 1), 1775, 1776, 1766, 1);
        addKey(3, "VSt 19 % (bis 2006 16 %)", 16, 19, QDate(2007, 1, 1), 1575, 1576, 0, 2);
        addKey(5, "USt 19 % ohne Datum", 16, 19, {}, 1775, 1776, 0, 3);
    }

    // INSERT OR REPLACE lets repeated calls overwrite company 1's record instead of failing on its
    // key; each call opens its own connection to P.
    void setCompanyMethod(int ustArt)
    {
        Database p(P);
        ASSERT_TRUE(p.exec("INSERT OR REPLACE INTO MANDANT (Mandant, Firma1, UST_Art) VALUES (1, 'Muster', ?)", {ustArt}))
            << p.lastError().toStdString();
    }

    // An invalid change date is stored as NULL; a valid one is stored as ISO text, such as
    // 2007-01-01.
    void addKey(int number, const char* name, double rate, double newRate, QDate change, int account, int newAccount,
                int cashAccount, int listIndex)
    {
        ASSERT_TRUE(year->exec("INSERT INTO MWST (MwSt_Satz, Name, MwSt, NMwSt, Datum, Steuerkonto, NSteuerkonto, "
                               "IST_Steuerkonto, CB_Index) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {number, QString::fromUtf8(name), rate, newRate,
                                change.isValid() ? QVariant(change.toString(Qt::ISODate)) : QVariant(), account,
                                newAccount, cashAccount, listIndex}))
            << year->lastError().toStdString();
    }

    void addAccount(int number, int key = 0)
    {
        ASSERT_TRUE(year->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Steuersatz) VALUES (?, 'Konto', ?)",
                               {number, key}))
            << year->lastError().toStdString();
    }

    // Ordered by key number, so position i matches the i-th entry of the key list.
    QList<int> listIndexes()
    {
        QList<int> out;
        QSqlQuery q = year->select("SELECT CB_Index FROM MWST ORDER BY MwSt_Satz");
        while (q.next())
            out.append(q.value(0).toInt());
        return out;
    }
};

} // namespace kx::test
