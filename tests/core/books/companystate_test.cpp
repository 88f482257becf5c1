/*
 * Covers three helpers that need no data root: the defaults and derived values of CompanyState,
 * the name shown for a company record, and password hashing. The caption joins the fixed program
 * title to the company name and year, and hasOpenYear reports whether Jahrverzeichnis names
 * something other than a blank or the program directory.
 */
#include "books/companydisplayname.h"
#include "books/companystate.h"
#include "common/passwordhash.h"

#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace kx;

TEST(CompanyState, DefaultsTitleAndCaption)
{
    CompanyState s;
    EXPECT_EQ(s.Nachkommastellen, 2);
    EXPECT_EQ(s.Zahlenformat, "###,###,###,###,##0.00");
    EXPECT_EQ(s.Buchungswaehrung, 2);
    EXPECT_TRUE(s.EuroJahr);
    EXPECT_EQ(s.land, -1);
    EXPECT_TRUE(s.posting.maskEmptied);
    // The title ends in a space, and the caption keeps that space before the opening bracket.
    EXPECT_EQ(CompanyState::Programmtitel(), "ZEM-Kontorix 2009 V5.02 ");
    s.MandantName = "Muster GmbH";
    s.AktJahr = 2009;
    EXPECT_EQ(s.caption(), "ZEM-Kontorix 2009 V5.02 [Mandant: Muster GmbH Jahr: 2009]");
    s.EuroJahr = false;
    s.WaehrungLand = 1;
    // Once the euro year is switched off, recomputeBookCurrency takes the book currency from
    // WaehrungLand: here 1 instead of the default 2.
    s.recomputeBookCurrency();
    EXPECT_EQ(s.Buchungswaehrung, 1);

    // A blank year directory or P itself: no company was ever opened.
    s.Programmverzeichnis = "/daten/P";
    // Empty and spaces-only values, and the program directory with or without a trailing slash,
    // all count as no open year.
    for (const char* j : {"", "  ", "/daten/P", "/daten/P/"})
        EXPECT_FALSE((s.Jahrverzeichnis = j, s.hasOpenYear())) << j;
    s.Jahrverzeichnis = "/daten/P/MAN1/2009";
    EXPECT_TRUE(s.hasOpenYear());
}

TEST(CompanyDisplayName, TakesTheFirstNonEmptyName)
{
    struct Case {
        const char *f1, *f2, *f3, *vorname, *name, *nr, *expected;
    };
    // The first non-empty field among Firma1 to Firma3 wins; failing that, first name and surname
    // are joined by a space, a surname alone is used as is, and MandantenNr is the last fallback.
    const Case cases[] = {
        {"Erste", "Zweite", "", "", "", "1", "Erste"},
        {"", "Zweite", "Dritte", "", "", "1", "Zweite"},
        {"", "", "Dritte", "Eva", "Roth", "1", "Dritte"},
        {"", "", "", "Eva", "Roth", "1", "Eva Roth"},
        {"", "", "", "", "Roth", "1", "Roth"},
        {"", "", "", "", "", "K-17", "K-17"},
    };
    for (const Case& c : cases) {
        QSqlRecord r;
        // Every record has all six fields as strings, so only their values decide which name is
        // taken.
        const char* names[] = {"Firma1", "Firma2", "Firma3", "Vorname", "Name", "MandantenNr"};
        const char* values[] = {c.f1, c.f2, c.f3, c.vorname, c.name, c.nr};
        for (int i = 0; i < 6; ++i) {
            r.append(QSqlField(names[i], QMetaType(QMetaType::QString)));
            r.setValue(i, QString::fromUtf8(values[i]));
        }
        EXPECT_EQ(companyDisplayName(r), c.expected);
    }
}

TEST(PasswordHash, SaltedCaseFoldedAndNeverClear)
{
    const QString a = hashPassword("Prüfer");
    const QString b = hashPassword("Prüfer");
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_FALSE(a.contains("Prüfer"));
    // Verification folds case, so the upper-case spelling matches, while a transliterated spelling
    // does not.
    EXPECT_TRUE(verifyPassword("PRÜFER", a));
    EXPECT_FALSE(verifyPassword("Pruefer", a));
    EXPECT_FALSE(verifyPassword("Prüfer", "Prüfer")) << "a clear value is no hash";
    // passwordForStorage leaves an empty password empty and returns an existing hash unchanged, so
    // a stored hash is never hashed again.
    EXPECT_EQ(passwordForStorage(""), "");
    EXPECT_EQ(passwordForStorage(a), a);
}
