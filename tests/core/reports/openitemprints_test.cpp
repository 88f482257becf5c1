/*
 * Checks how open items (the OP table) become print jobs: a dunning letter for one item at a
 * chosen level, and a list of the items a query selects. Each job carries a project file, a kind
 * number, job-wide variables and a factory for a record cursor. The fixture adds addresses,
 * postings and items to the year database. Each test builds a ReportContext that points at the
 * fixture's ReportValues, then checks the job's variables and drains its records. The dunning test
 * first stores the dunning date with dunOpenItemNow, so the letter job can read it back.
 */
#include "core/books/yearfixture.h"

#include "posting/openitemforposting.h"
#include "reports/openitemprints.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Customer 10000 (address linked through KONTEN.Adresse) with two open
// items and a settled one, creditor 70000 with an item and no address.
struct OpenItemPrints : YearFixture {
    // The context holds a pointer to these values, so they are a fixture member that stays alive
    // for the whole test.
    ReportValues values;

    void SetUp() override
    {
        YearFixture::SetUp();
        const QString J = state.Jahrverzeichnis;
        insertRows(J, "ADRESSEN", {"KNummer", "Kontonummer", "Firma1", "Strasse", "PLZ", "ORT"},
                   {{7, 0, "Meier KG", "Hauptstr. 1", "34117", "Kassel"}, {8, 10000, "Meier Filiale", "", "", ""}});
        Database db(J, Database::Mode::ExistingOnly);
        // Links customer 10000 to address 7, so the link wins over address 8, which is filed under
        // the account number itself. The last test removes the link to reach address 8.
        ASSERT_TRUE(db.exec("UPDATE KONTEN SET Adresse = 7 WHERE Kontonummer = 10000"));
        insertRows(J, "BUCHUNG", {"BuchNr", "Soll", "Haben", "Brutto", "Datum", "Buchungstext", "Art"},
                   {{11, 10000, 8400, 119.0, "2009-05-02", "Rechnung Regale", 1},
                    {12, 10000, 8400, 238.0, "2009-05-20", "Rechnung Toner", 1},
                    {13, 8400, 70000, 50.0, "2009-05-21", "Eingangsrechnung", 1}});
        // Item 1 is at level (Status) 3 and finds posting 11 through its Dialognummer. Item 2 has
        // Stapelnummer 12 and Dialognummer 99, so its posting is found only if Stapelnummer is
        // tried first. Item 3 has nothing open, and item 4 belongs to the creditor.
        insertRows(J, "OP",
                   {"Nummer", "Kontonummer", "Belegnummer", "Bezeichnung", "OPDatum", "Betrag", "Offen", "Dialognummer",
                    "Stapelnummer", "Abgeschlossen", "Status"},
                   {{1, 10000, "RE-11", "Regale", "2009-05-02", 119.0, 119.0, 11, 0, 0, 3},
                    {2, 10000, "RE-12", "Toner", "2009-05-20", 238.0, 200.0, 99, 12, QVariant(), 0},
                    {3, 10000, "RE-10", "bezahlt", "2009-04-01", 10.0, 0.0, 0, 0, 100, 0},
                    {4, 70000, "ER-1", "Eingang", "2009-05-21", 50.0, 50.0, 13, 0, 0, 0}});
    }

    ReportContext context() { return {P, state.Mandantverzeichnis, state.Jahrverzeichnis, state.AktMandant, 0, &values, {}}; }

    // Takes a fresh cursor from the job and copies each record's names. The error is checked after
    // the loop, so a cursor that stops with an error fails the test instead of passing with fewer
    // lines.
    static QList<NameList> records(const PrintJob& job)
    {
        QList<NameList> out;
        auto r = job.openRecords();
        while (r->next())
            out.append(r->names());
        EXPECT_TRUE(r->error().isEmpty()) << r->error().toStdString();
        return out;
    }
};

TEST_F(OpenItemPrints, DunningRaisesTheLevelAndTheLetterNamesItsCustomerPostingAndCompany)
{
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    // "2." on an item at level 3 keeps the level and dates the second letter.
    ASSERT_TRUE(dunOpenItemNow(db, 1, 2, QDateTime(QDate(2009, 7, 1), QTime(9, 0)), &error)) << error.toStdString();
    // Level 2 selects the project MAHN2.LST. OP_STATUS still reads 3 because the lower level left
    // the item's level unchanged.
    const auto job = dunningLetterJob(context(), 1, 2, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->projectFile, "MAHN2.LST");
    EXPECT_EQ(job->kind, 11);
    const struct {
        const char* name;
        const char* value;
    } variables[] = {
        {"OP_STATUS", "3"},          {"OP_MAHNUNG2", "2009-07-01"},      {"OP_W_OFFEN", "119,00"},
        {"KUNDEN_FIRMA1", "Meier KG"}, {"KUNDEN_ORT", "Kassel"},        {"BUCHUNG_BUCHUNGSTEXT", "Rechnung Regale"},
        {"FIRMA_FIRMA1", "Jahre GmbH"}, {"ANZAHL", "2"},
    };
    // Amounts come in German format, e.g. Offen 119.0 as "119,00". ANZAHL 2 counts the customer's
    // two items with an open amount and leaves out item 3.
    for (const auto& v : variables)
        EXPECT_EQ(job->variables.value(v.name), v.value) << v.name;
    // The lines: the open items of the customer, each with its own posting
    // (Stapelnummer before Dialognummer) and the customer's address.
    const auto lines = records(*job);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("OP_BELEGNUMMER"), "RE-11");
    EXPECT_EQ(lines[1].value("OP_BELEGNUMMER"), "RE-12");
    // Posting 12's text on item 2 proves that Stapelnummer is looked up before Dialognummer 99.
    EXPECT_EQ(lines[1].value("BUCHUNG_BUCHUNGSTEXT"), "Rechnung Toner");
    EXPECT_EQ(lines[1].value("KUNDEN_FIRMA1"), "Meier KG");
    EXPECT_EQ(lines[1].value("FIRMA_FIRMA1"), "Jahre GmbH");

    // Item 77 does not exist, so no job is made and the error names that no item was chosen. Level
    // 5 also yields no job.
    EXPECT_FALSE(dunningLetterJob(context(), 77, 1, &error));
    EXPECT_EQ(error, kNoOpenItemChosen);
    EXPECT_FALSE(dunningLetterJob(context(), 1, 5, &error));
}

TEST_F(OpenItemPrints, ListShowsTheShownItemsWithAccountAndEmptyNamesWhereNothingIsFiled)
{
    QString error;
    // Sorted by account number, customer 10000's two lines come first, so lines[2] is creditor
    // 70000's item.
    const auto job = openItemListJob(context(), openItemsQuery(OpenItemView::All, 0, OpenItemSort::Kontonummer), &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->projectFile, "OPLISTE.LST");
    EXPECT_EQ(job->kind, 12);
    // Three lines result from the four stored items.
    EXPECT_EQ(job->variables.value("ANZAHL"), "3");
    EXPECT_EQ(job->variables.value("FIRMA_FIRMA1"), "Jahre GmbH");
    const auto lines = records(*job);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value("KONTO_KONTOBEZEICHNUNG"), "Kunde Meier");
    EXPECT_EQ(lines[2].value("KONTO_KONTOBEZEICHNUNG"), "Lieferant Schulz");
    // Without an address the names are there, empty; a missing posting likewise.
    EXPECT_TRUE(lines[2].contains("KUNDEN_FIRMA1"));
    EXPECT_EQ(lines[2].value("KUNDEN_FIRMA1"), "");
    EXPECT_EQ(lines[2].value("BUCHUNG_BUCHUNGSTEXT"), "Eingangsrechnung");
    EXPECT_EQ(lines[2].value("OP_W_BETRAG"), "50,00");
}

TEST_F(OpenItemPrints, AddressFiledUnderTheAccountNumberIsTakenWithoutALink)
{
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    // With the link removed, only the address whose Kontonummer is 10000 remains to be found.
    ASSERT_TRUE(db.exec("UPDATE KONTEN SET Adresse = NULL WHERE Kontonummer = 10000"));
    QString error;
    const auto job = dunningLetterJob(context(), 2, 1, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->variables.value("KUNDEN_FIRMA1"), "Meier Filiale");
}

} // namespace
} // namespace kx::test
