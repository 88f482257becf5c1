/*
 * Tests how print jobs gather the names a report engine fills in: variables taken once from the
 * first record, company data and computed values; fields for each printed record; and the record
 * streams themselves. PrintJobFixture posts three bookings into the YearFixture company, sets its
 * town, and fills a ReportValues whose address it gives to the shared ReportContext. Each test
 * builds a list or card job, or opens the records of a print kind directly, and drains them with
 * readAll. Further tests cover failures, a damaged table page, an empty dataset, the designer's
 * sample names and template file lookup.
 */
#include "core/books/yearfixture.h"

#include "support/damagedpage.h"

#include "reportdata/designerchoices.h"
#include "reportdata/printjob.h"
#include "reportdata/reportlocations.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The company of YearFixture with three postings and a few report values.
struct PrintJobFixture : YearFixture {
    // Holds computed values some print kinds expose, such as the period, the account line, BWA
    // cells and VAT bases. context.values points at this member, so it lives as long as the
    // fixture and every job built from the context.
    ReportValues values;
    ReportContext context;

    void SetUp() override
    {
        YearFixture::SetUp();
        post({{1200, 8400, 119.0, 100.0, 19.0, 0, 1776},
              {4200, 1200, 50.5, 50.5, 0, 0, 0},
              {10000, 8400, 1234567.891, 1234567.891, 0, 0, 0}});
        // The company record lives in the program database P; giving it a town lets the tests find
        // FIRMA_Ort as "Bonn".
        Database program(P, Database::Mode::ExistingOnly);
        ASSERT_TRUE(program.exec("UPDATE MANDANT SET Ort = ? WHERE Mandant = ?", {"Bonn", state.AktMandant}));
        values.period = "Januar 2009";
        values.account = "1200 Bank";
        values.accountValues.set("KONTO.KLASSE", "Aktiva");
        values.bwa[5] = "1.234,56";
        values.vat.base[81] = Amount::fromDouble(1234.56);
        context.programDirectory = state.Programmverzeichnis;
        context.companyDirectory = state.Mandantverzeichnis;
        context.yearDirectory = state.Jahrverzeichnis;
        context.company = state.AktMandant;
        context.activeCurrency = state.Buchungswaehrung;
        context.values = &values;
        context.costCentre = "K100";
    }

    // Drains a record stream into one NameList per record. The error check after next() returns
    // false tells a finished stream from one that stopped on a failure, which would otherwise look
    // like a shorter list.
    QList<NameList> readAll(ReportRecords& records)
    {
        QList<NameList> out;
        while (records.next())
            out.append(records.names());
        EXPECT_EQ(records.error(), "");
        return out;
    }
};

TEST_F(PrintJobFixture, APostingJournalShowsCompanyFirstRecordAndEveryPostingOnDemand)
{
    QList<qint64> hooked;
    ListJobRequest request;
    request.kind = printkind::Posting;
    request.projectFile = "BU_JOUR.LST";
    request.dataset = ReportDataset{state.Jahrverzeichnis, "SELECT * FROM BUCHUNG WHERE Datum <= ? ORDER BY BuchNr",
                                    {"2009-12-31"}};
    // The hook receives each raw row as its record is built and may add names; "Soll" set here
    // shows up in every record.
    request.perRecord = [&hooked](const QSqlRecord& row, NameList& names) {
        hooked.append(row.value("BuchNr").toLongLong());
        names.set("Soll", "1.00");
    };
    QString error;
    // Building the job reads the first record for the variables without calling the hook, so
    // hooked stays empty until the records are read.
    const auto job = buildListJob(context, request, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->type, ProjectType::List);
    // Variables combine the first posting (Soll 1200), the record count, the company record,
    // ReportValues and default zero amounts such as Saldo.
    EXPECT_EQ(job->variables.value("BUCHUNG_Soll"), "1200");
    EXPECT_EQ(job->variables.value("ANZAHL"), "3");
    EXPECT_EQ(job->variables.value("FIRMA_Firma1"), "Jahre GmbH");
    EXPECT_EQ(job->variables.value("FIRMA_Ort"), "Bonn");
    EXPECT_EQ(job->variables.value("ZEITRAUM"), "Januar 2009");
    EXPECT_EQ(job->variables.value("BERICHTIGT"), "0");
    EXPECT_EQ(job->variables.value("Konto"), "1200 Bank");
    EXPECT_EQ(job->variables.value("Saldo"), "0.00");
    EXPECT_EQ(job->fields.value("FIRMA_Ort"), "Bonn");
    EXPECT_EQ(job->fields.value("Haben"), "0.00");
    EXPECT_TRUE(hooked.isEmpty()) << "the variables are no printed record";

    ASSERT_TRUE(job->openRecords);
    // openRecords runs the dataset query and calls the hook once per record, three times here.
    const auto records = job->openRecords();
    const QList<NameList> rows = readAll(*records);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(hooked.size(), 3);
    const NameList& first = rows[0];
    // Each amount appears twice: with a decimal point and two places, and under a W_ name in
    // grouped German form. For example, the third posting's 1234567.891 becomes "1234567.89" and
    // "1.234.567,89".
    EXPECT_EQ(first.value("BUCHUNG_Brutto"), "119.00");
    EXPECT_EQ(first.value("BUCHUNG_W_Brutto"), "119,00");
    EXPECT_EQ(first.value("BUCHUNG_USTBetrag"), "19.00");
    EXPECT_EQ(first.value("BUCHUNG_Datum"), "2009-06-30");
    EXPECT_EQ(first.value("GELD_Kurzbezeichnung"), "EUR"); // no currency on the posting: the book's
    // KOSTENSTELLE comes from context.costCentre on every record.
    EXPECT_EQ(first.value("KOSTENSTELLE"), "K100");
    EXPECT_EQ(first.value("KONTO.SOLL_EBENE0"), "1");   // 1200 Bank
    EXPECT_EQ(first.value("KONTO.HABEN_EBENE2"), "1");  // 8400 revenue
    EXPECT_EQ(first.value("KONTO.HABEN_EBENE0"), "0");
    EXPECT_EQ(first.value("Soll"), "1.00");
    EXPECT_EQ(rows[1].value("KONTO.SOLL_EBENE2"), "4"); // 4200
    EXPECT_EQ(rows[2].value("BUCHUNG_Brutto"), "1234567.89");
    EXPECT_EQ(rows[2].value("BUCHUNG_W_Brutto"), "1.234.567,89");
    EXPECT_EQ(rows[2].value("KONTO.SOLL_EBENE0"), "4"); // customer

    // A second run reads the records again from the first.
    EXPECT_EQ(readAll(*job->openRecords()).size(), 3);
}

TEST_F(PrintJobFixture, AnAccountRecordCarriesTheRunningAccountValuesAndItsCurrency)
{
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    // Setting Geld to 1 selects the currency record whose short name is DM, in place of the book's
    // currency.
    ASSERT_TRUE(year.exec("UPDATE KONTEN SET Geld = 1, Saldo = -1500.5 WHERE Kontonummer = 1200"));
    // openKindRecords also works without a job. Here the query is limited to account 1200, and the
    // empty braces pass no hook.
    const auto records = openKindRecords(context, printkind::Account,
                                         ReportDataset{state.Jahrverzeichnis,
                                                       "SELECT * FROM KONTEN WHERE Kontonummer = ?", {1200}},
                                         {});
    const QList<NameList> rows = readAll(*records);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("KONTO_Kontonummer"), "1200");
    EXPECT_EQ(rows[0].value("KONTO_Kontobezeichnung"), "Bank");
    EXPECT_EQ(rows[0].value("KONTO_Saldo"), "-1500.50");
    EXPECT_EQ(rows[0].value("KONTO_W_Saldo"), "-1.500,50");
    EXPECT_EQ(rows[0].value("GELD_Kurzbezeichnung"), "DM");
    // KONTO.KLASSE comes from values.accountValues, not from the table row.
    EXPECT_EQ(rows[0].value("KONTO.KLASSE"), "Aktiva");
    EXPECT_TRUE(rows[0].contains("KONTO.SALDO_HABEN"));
    // Names follow the field order of the table.
    EXPECT_EQ(rows[0].items().first().name, "KONTO_Kontonummer");
}

TEST_F(PrintJobFixture, TheRecapitulativeKindTakesThePartnersVatIdOnce)
{
    // Two identical address rows for customer 10000 would double its posting in a plain join; the
    // test requires one record per posting.
    insertRows(state.Jahrverzeichnis, "ADRESSEN", {"Kontonummer", "EGID"}, {{10000, "ATU123"}, {10000, "ATU123"}});
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    // The UST-POS of account 8400, which the first posting uses, appears in that posting's record
    // as HUSTPOS.
    ASSERT_TRUE(year.exec("UPDATE KONTEN SET \"UST-POS\" = 41 WHERE Kontonummer = 8400"));
    // std::nullopt keeps the kind's own statement, which for kind 8 brings in the partner's VAT
    // id.
    const QList<NameList> rows = readAll(*openKindRecords(context, printkind::RecapitulativePosting, std::nullopt, {}));
    ASSERT_EQ(rows.size(), 3); // two address rows of the customer do not double its posting
    EXPECT_EQ(rows[0].value("ZMBUCHUNG.EG_ID"), "");
    EXPECT_EQ(rows[0].value("ZMBUCHUNG.HUSTPOS"), "41");
    EXPECT_EQ(rows[2].value("ZMBUCHUNG.EG_ID"), "ATU123");
    EXPECT_EQ(rows[2].value("ZMBUCHUNG.Soll"), "10000");
}

TEST_F(PrintJobFixture, CardsAndComputedKindsShowTheirValuesWithoutRecords)
{
    QString error;
    // A card job has no record stream; all its names are variables.
    const auto vat = buildCardJob(context, printkind::VatReturn, "UST_ZEM_2009_1.CRD", std::nullopt, &error);
    ASSERT_TRUE(vat) << error.toStdString();
    EXPECT_EQ(vat->type, ProjectType::Card);
    EXPECT_FALSE(vat->openRecords);
    // The VAT base 81 of 1234.56 appears in whole units, 1235, right-aligned in eleven characters;
    // the sums keep two decimals in the same width.
    EXPECT_EQ(vat->variables.value("UST_81N"), "       1235");
    EXPECT_EQ(vat->variables.value("STEUER_SUMME20"), "       0,00");
    EXPECT_EQ(vat->variables.value("EURO"), "1");
    EXPECT_EQ(vat->variables.value("FIRMA_Ort"), "Bonn");
    // Only the names belonging to the form are defined: STEUER_100B exists, STEUER_101B does not.
    EXPECT_TRUE(vat->variables.contains("STEUER_100B"));
    EXPECT_FALSE(vat->variables.contains("STEUER_101B"));

    // BWA takes no dataset. Cells that ReportValues leaves unset, such as BWA.0 and BWA.200, read
    // "0", and the same names are also variables.
    const auto bwa = buildListJob(context, {printkind::Bwa, "BWA.LST", std::nullopt, {}}, &error);
    ASSERT_TRUE(bwa) << error.toStdString();
    EXPECT_FALSE(bwa->openRecords);
    EXPECT_EQ(bwa->fields.value("BWA.5"), "1.234,56");
    EXPECT_EQ(bwa->fields.value("BWA.0"), "0");
    EXPECT_EQ(bwa->fields.value("BWA.200"), "0");
    EXPECT_EQ(bwa->variables.value("BWA.5"), "1.234,56");

    // The transfer table may be empty; its names are still defined, with zero amounts in grouped
    // form.
    const auto transfer = buildCardJob(context, printkind::Transfer, "UEBERWEI.CRD", std::nullopt, &error);
    ASSERT_TRUE(transfer) << error.toStdString();
    EXPECT_TRUE(transfer->variables.contains("TBL_DTA.Betrag")) << "an empty source still names its fields";
    EXPECT_EQ(transfer->variables.value("TBL_DTA.W_Betrag"), "0,00");
}

TEST_F(PrintJobFixture, FailuresAreReportedNotTakenForAnEmptyList)
{
    QString error;
    // The dunning kind has no statement of its own, so a request without a dataset is refused with
    // a message instead of printing an empty list.
    EXPECT_FALSE(buildListJob(context, {printkind::Dunning, "MAHN1.LST", std::nullopt, {}}, &error));
    EXPECT_EQ(error, QString::fromUtf8("Für diesen Ausdruck wurden keine Daten übergeben."));
    // 9 lies in the gap between the known kinds.
    EXPECT_FALSE(buildListJob(context, {9, "X.LST", std::nullopt, {}}, &error));
    EXPECT_EQ(error, "Unbekannte Druckart 9.");
    // A failing query makes kindVariables fail with an error text; it is not treated as zero
    // records.
    EXPECT_FALSE(kindVariables(context, printkind::Posting,
                               ReportDataset{state.Jahrverzeichnis, "SELECT * FROM FEHLT", {}}, true, &error));
    EXPECT_FALSE(error.isEmpty());

    // A failure here shows only as next() returning false with error() set, so callers must check
    // error() after the loop.
    const auto broken = openKindRecords(context, printkind::Posting,
                                        ReportDataset{state.Jahrverzeichnis, "SELECT * FROM FEHLT", {}}, {});
    EXPECT_FALSE(broken->next());
    EXPECT_FALSE(broken->error().isEmpty());
    // The address kind reads from the year directory; without one, its stream fails the same way.
    ReportContext noYear = context;
    noYear.yearDirectory.clear();
    const auto none = openKindRecords(noYear, printkind::Address, std::nullopt, {});
    EXPECT_FALSE(none->next());
    EXPECT_FALSE(none->error().isEmpty());

    // Kinds 11 and 12 take their names from the open-items module alone.
    ListJobRequest dunning{printkind::Dunning, "MAHN1.LST",
                           ReportDataset{state.Jahrverzeichnis, "SELECT BuchNr FROM BUCHUNG ORDER BY BuchNr", {}},
                           [](const QSqlRecord& row, NameList& names) { names.set("OP_Nr", row.value(0).toString()); }};
    // Given its own dataset, the dunning kind gets no company or default names: each record holds
    // only what the hook sets, here the posting number as OP_Nr.
    const auto job = buildListJob(context, dunning, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_FALSE(job->variables.contains("FIRMA_Firma1"));
    const QList<NameList> rows = readAll(*job->openRecords());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].items(), (QList<NamedText>{{"OP_Nr", "1"}}));
}

// A damaged page must end the journal with an error, never with a short list
// that prints as if it were the whole year.
TEST_F(PrintJobFixture, ADamagedPageEndsTheRecordsWithAnError)
{
    {
        // The braces end this Database object's life before the table page is damaged. The 3000
        // extra postings make the table large enough that rows lie before the damaged page.
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(year.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Buchungstext, Datum, Art) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "SELECT 1200, 8400, i, 'Erlös ' || i, '2009-03-01', 1 FROM n"));
    }
    ASSERT_GT(damageTablePage(state.Jahrverzeichnis, "BUCHUNG"), 0);
    const auto records = openKindRecords(context, printkind::Posting, std::nullopt, {});
    int read = 0;
    while (records->next())
        ++read;
    EXPECT_GT(read, 0) << "the rows before the damaged page are read";
    // 3003 is the three fixture postings plus the 3000 inserted. Reading fewer shows the damaged
    // page cut the stream short, and the error must say so.
    EXPECT_LT(read, 3003);
    EXPECT_TRUE(records->error().contains(QString::fromUtf8("beschädigt"))) << records->error().toStdString();
}

TEST_F(PrintJobFixture, AnEmptyDatasetCountsZeroAndNamesEveryField)
{
    QString error;
    // A query matching no posting (Soll 99999) still yields every name of the kind: ANZAHL is 0,
    // amounts default to zero, and account levels to empty text.
    const auto names = kindVariables(
        context, printkind::Posting,
        ReportDataset{state.Jahrverzeichnis, "SELECT * FROM BUCHUNG WHERE Soll = ?", {99999}}, true, &error);
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(names->value("ANZAHL"), "0");
    EXPECT_TRUE(names->contains("BUCHUNG_Soll"));
    EXPECT_EQ(names->value("BUCHUNG_W_Brutto"), "0,00");
    EXPECT_EQ(names->value("KONTO.SOLL_EBENE0"), "");
}

TEST_F(PrintJobFixture, TheDesignerGetsSampleValuesOfTheFirstRecords)
{
    // The second argument adds the VAT designer pages; without it there are eight fewer choices
    // and none on the Umsatzsteuer page, as the end of the test checks.
    const QList<DesignerChoice> all = designerChoices(2009, true);
    // Finds a choice by caption. An unknown caption records a failure and returns an empty choice,
    // so the remaining checks still run.
    const auto choice = [&all](const QString& caption) {
        for (const DesignerChoice& c : all)
            if (c.caption == caption)
                return c;
        ADD_FAILURE() << caption.toStdString();
        return DesignerChoice{};
    };
    QString error;
    // Designer names come from the first records, so Soll is 1200 and the gross amount 119,00.
    // Saldo and Konto read "0" here, where a print job gives "0.00" and the account from
    // ReportValues.
    const auto journal = designerNames(context, choice("Buchungsjournal"), &error);
    ASSERT_TRUE(journal) << error.toStdString();
    EXPECT_EQ(journal->variables.value("BUCHUNG_Soll"), "1200");
    EXPECT_EQ(journal->fields.value("BUCHUNG_W_Brutto"), "119,00");
    EXPECT_TRUE(journal->fields.contains("KONTO_Kontonummer")) << "kind 1 brings kind 2";
    EXPECT_EQ(journal->fields.value("Saldo"), "0");
    EXPECT_EQ(journal->variables.value("Konto"), "0");
    EXPECT_EQ(journal->fields.value("FIRMA_Ort"), "Bonn");

    // For dunning letters the open-item names are variables only; the open-items list makes them
    // fields.
    const auto dunning = designerNames(context, choice("2. Mahnung"), &error);
    ASSERT_TRUE(dunning) << error.toStdString();
    EXPECT_TRUE(dunning->variables.contains("KUNDEN_Name"));
    EXPECT_TRUE(dunning->variables.contains("OP_Betrag"));
    EXPECT_FALSE(dunning->fields.contains("OP_Betrag"));
    const auto openItems = designerNames(context, choice("Offene-Posten Liste"), &error);
    ASSERT_TRUE(openItems) << error.toStdString();
    EXPECT_TRUE(openItems->fields.contains("OP_Betrag"));

    const auto card = designerNames(context, choice("&Scheck"), &error);
    ASSERT_TRUE(card) << error.toStdString();
    EXPECT_TRUE(card->variables.contains("TBL_DTA.Betrag"));
    EXPECT_FALSE(card->fields.contains("TBL_DTA.Betrag")) << "a card has no fields";

    const DesignerChoice vat = choice("2. Seite Umsatzsteuervoranmeldung");
    EXPECT_EQ(vat.project, "UST_ZEM_2009_2.CRD");
    EXPECT_EQ(vat.title, "Umsatzsteuervoranmeldung entwerfen");
    EXPECT_EQ(choice("EAR-Schuldformular").project, "EAR05.CRD");
    EXPECT_EQ(choice("4. Mahnung").title, "4.Mahnung entwerfen");

    // The VAT page needs its module file.
    EXPECT_FALSE(vatDesignerPageOffered(P));
    // Without the VAT pages, no choice lands on the Umsatzsteuer page and the total shrinks by
    // eight.
    for (const DesignerChoice& c : designerChoices(2009, false))
        EXPECT_NE(c.page, "Umsatzsteuer") << c.caption.toStdString();
    EXPECT_EQ(designerChoices(2009, false).size() + 8, all.size());
}

TEST(TemplateFiles, AreFoundWhateverTheCaseOfTheirName)
{
    TempDir dir;
    QFile f(dir.filePath("Bilanz.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The lookup ignores case: a file saved as Bilanz.txt is found for the balance sheet template.
    EXPECT_EQ(templateFilePath(dir.path(), kBalanceSheetTemplate), dir.filePath("Bilanz.txt"));
    // one found nowhere is named in the program directory
    EXPECT_EQ(templateFilePath(dir.path(), "EIGENE.TXT"), dir.filePath("EIGENE.TXT"));
}

TEST(TemplateFiles, TheDeliveredTemplateServesWhenTheProgramDirectoryHasNone)
{
    TempDir dir;
    // The empty directory holds no template, so the path falls back to the delivered report
    // directory, where the file exists.
    const QString path = templateFilePath(dir.path(), kProfitAndLossTemplate);
    EXPECT_TRUE(path.startsWith(deliveredReportDirectory())) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

} // namespace
} // namespace kx::test
