/*
 * Checks the recapitulative statement of EU supplies: reading the matching postings from the year
 * database, then writing them as CSV and as XML form data. readRecapitulative returns RecapRow
 * records whose line comes from the revenue account's UST-POS (41 or 42) and whose egId comes from
 * the partner's address. recapCsv merges consecutive rows with the same partner and line. recapXml
 * writes one row per record below a company header built from RecapCompany. Escaping, the quarter
 * number and the reading of company fields are each tested on their own.
 */
#include "core/books/yearfixture.h"

#include "reports/recapitulative.h"

#include "store/database.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Fills only the fields the writers read. Either position gives the row its line: "BE 2" below has
// only sollPos 41 and is still written as L.
RecapRow row(const QString& egId, std::optional<int> sollPos, std::optional<int> habenPos, double netto)
{
    RecapRow r;
    r.egId = egId;
    r.sollPos = sollPos;
    r.habenPos = habenPos;
    r.posting.netto = Amount::fromDouble(netto);
    return r;
}

// Two EU customers with their ids, a revenue account for supplies (line 41)
// and one for triangular deals (line 42); postings of the first two quarters.
struct RecapFixture : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        insertRows(state.Jahrverzeichnis, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "UST-POS"},
                   {{8125, "Steuerfreie EG-Lieferungen", 0, 41},
                    {8126, "Dreiecksgeschäfte", 0, 42},
                    {10001, "Kunde Wien", 4, QVariant()},
                    {10002, "Kunde Paris", 4, QVariant()}});
        insertRows(state.Jahrverzeichnis, "ADRESSEN", {"KNummer", "Kontonummer", "EGID"},
                   {{1, 10001, "AT U12345678"}, {2, 10002, "FR12345678901"}});
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Datum", "Buchungsnummer", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"},
                   {{"2009-03-31T17:00:00", "P1", 10002, 8125, 500.0, 500.0, 0.0},
                    {"2009-01-10", "A1", 10001, 8125, 1000.9, 1000.9, 0.0},
                    {"2009-02-10", "A2", 10001, 8126, 300.0, 300.0, 0.0},
                    {"2009-01-20", "A3", 10001, 8125, 99.5, 99.5, 0.0},
                    {"2009-02-01", "X1", 10000, 8400, 119.0, 100.0, 19.0}, // domestic: not listed
                    {"2009-04-02", "Q2", 10001, 8125, 70.0, 70.0, 0.0}});
    }

    // Opens the year database on each call. When reading fails, it marks the test failed and
    // returns an empty list.
    QList<RecapRow> read(const std::optional<DateRange>& period)
    {
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        const auto rows = readRecapitulative(year, period, &error);
        EXPECT_TRUE(rows) << error.toStdString();
        return rows.value_or(QList<RecapRow>());
    }
};

TEST_F(RecapFixture, ListsTheQuarterSupplyPostingsByPartnerAndLine)
{
    // P1 at 17:00 on the last day still counts because the end bound is the next day (see the
    // binds below). Q2 lies in April, outside the quarter.
    const auto rows = read(DateRange{QDate(2009, 1, 1), QDate(2009, 3, 31)});
    QStringList got;
    for (const RecapRow& r : rows)
        got << r.posting.buchungsnummer + QLatin1Char(' ') + r.egId + QLatin1Char(' ') + QString::number(r.line());
    // partner, then line, then the order of storing; the last day counts to its end
    EXPECT_EQ(got, (QStringList{"A1 AT U12345678 41", "A3 AT U12345678 41", "A2 AT U12345678 42",
                                "P1 FR12345678901 41"}));
    // Without a period, all five EU postings are read, Q2 included.
    EXPECT_EQ(read(std::nullopt).size(), 5);
    EXPECT_EQ(recapCsv(rows), QStringLiteral("Laenderkennzeichen,USt-IdNr.,Betrag(EUR),Dreiecksgeschaeft\r\n"
                                             "AT,U12345678,1100,L\r\nAT,U12345678,300,D\r\nFR,12345678901,500,L\r\n"));
}

TEST_F(RecapFixture, APeriodValueCannotChangeTheStatement)
{
    // The period enters only as bound values, the start date and the day after the end, so the
    // statement text is the same for any period.
    const SqlFragment s = recapListStatement(DateRange{QDate(2009, 1, 1), QDate(2009, 3, 31)});
    EXPECT_FALSE(s.sql.contains(QLatin1String("2009")));
    EXPECT_EQ(s.binds, (QVariantList{"2009-01-01", "2009-04-01"}));
}

TEST(Recapitulative, RunsOfEqualPartnerAndLineSumBeforeCutting)
{
    // Two postings in a row to one partner and line: one CSV line with the sum,
    // two XML rows; the same partner again after another forms a new run.
    const QList<RecapRow> rows{row("AT U1", std::nullopt, 41, 100.9), row("AT U1 ", std::nullopt, 41, 200.5),
                               row("AT U1", std::nullopt, 42, 50.99), row("BE 2", 41, std::nullopt, -10.7),
                               row("AT U1", std::nullopt, 41, 10.0)};
    EXPECT_EQ(recapCsv(rows).split(QStringLiteral("\r\n")),
              (QStringList{"Laenderkennzeichen,USt-IdNr.,Betrag(EUR),Dreiecksgeschaeft", "AT,U1,301,L", "AT,U1,50,D",
                           "BE,2,-10,L", "AT,U1,10,L", ""}));
    // The XML keeps one row per record, each cut on its own: 100.9 to 100 and 200.5 to 200, not a
    // summed 301.
    const QString xml = recapXml(RecapCompany{}, QString(), false, rows.mid(0, 2));
    EXPECT_EQ(xml.count(QLatin1String("<element id=\"betrag\">")), 2);
    EXPECT_TRUE(xml.contains(QLatin1String("<element id=\"betrag\">100</element>")));
    EXPECT_TRUE(xml.contains(QLatin1String("<element id=\"betrag\">200</element>")));
}

TEST(Recapitulative, EscapesMarkupAndUmlauts)
{
    // Umlauts and ß become named entities, and the five markup characters become their entities;
    // plain letters and spaces pass through.
    EXPECT_EQ(recapEscaped(QStringLiteral("Ä&ä<Ö>ö\"Ü'üß x")),
              QStringLiteral("&Auml;&amp;&auml;&lt;&Ouml;&gt;&ouml;&quot;&Uuml;&apos;&uuml;&szlig; x"));
}

TEST(Recapitulative, QuarterNumberFromThePeriodText)
{
    // The leading Roman numeral gives the quarter; any other text, the empty one included, gives
    // none.
    const QList<std::pair<QString, std::optional<int>>> cases{
        {"I. Quartal 2009", 1}, {"II. Quartal 2009", 2}, {"III. Quartal 2009", 3},
        {"IV. Quartal 2009", 4}, {"Gesamtjahr 2009", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, quarter] : cases)
        EXPECT_EQ(recapQuarterOf(text), quarter) << text.toStdString();
}

TEST(Recapitulative, XmlFileLineByLine)
{
    RecapCompany c;
    // Surrounding spaces are trimmed. The id splits into knri1 "DE" and knri2 "123456789", and the
    // company name is trimmed before it is escaped.
    c.egIdentnummer = QStringLiteral(" DE123456789 ");
    c.firma1 = QStringLiteral("  Müller & Söhne ");
    c.strasse = QStringLiteral("Hauptstraße 1");
    c.plz = QStringLiteral("50667");
    c.ort = QStringLiteral("Köln");
    c.telefon = QStringLiteral("0221 1");
    c.email = QStringLiteral("a@b.de");
    c.year = 2009;
    const QList<RecapRow> rows{row("AT U12345678", std::nullopt, 42, 1234.99)};
    // The third argument becomes berichtigung. The text ends with a newline, so splitting it
    // leaves a final empty string.
    const QStringList lines = recapXml(c, QStringLiteral("III. Quartal 2009"), true, rows).split(QLatin1Char('\n'));
    EXPECT_EQ(lines, (QStringList{
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                         "<xml-data xmlns=\"http://www.lucom.com/ffw/xml-data-1.0.xsd\">",
                         "<form>catalog://Unternehmen/ust/ZM_Formular_online</form>",
                         "<instance>",
                         "<datarow>",
                         "<element id=\"ID_USER\">.anonymous</element>",
                         "<element id=\"knri2\">123456789</element>",
                         "<element id=\"jahr\">2009</element>",
                         "<element id=\"berichtigung\">true</element>",
                         "<element id=\"Uname\">M&uuml;ller &amp; S&ouml;hne</element>",
                         "<element id=\"Ustrasse\">Hauptstra&szlig;e 1</element>",
                         "<element id=\"Uhausnr\"></element>",
                         "<element id=\"Uplz\">50667</element>",
                         "<element id=\"Uort\">K&ouml;ln</element>",
                         "<element id=\"knri1\">DE</element>",
                         "<element id=\"Uart\"></element>",
                         "<element id=\"Utelefon\">0221 1</element>",
                         "<element id=\"Uemail\">a@b.de</element>",
                         "<element id=\"quartal\">III. Quartal 2009</element>",
                         "<element id=\"quart\">3</element>",
                         "</datarow>",
                         "<dataset id=\"tbl_ZM_tabelle\">",
                         "<datarow>",
                         "<element id=\"knre1\">AT</element>",
                         "<element id=\"knre2\">U12345678</element>",
                         "<element id=\"dreieck\">true</element>",
                         "<element id=\"betrag\">1234</element>",
                         "</datarow>",
                         "</dataset>",
                         "</instance>",
                         "</xml-data>",
                         ""}));

    // Without a company name the person's name; without a quarter no "quart".
    RecapCompany person;
    person.vorname = QStringLiteral("Jörg");
    person.name = QStringLiteral("Roß");
    // "Jörg Roß" shows first and last name joined by one space and escaped like a company name.
    const QString other = recapXml(person, QStringLiteral("Gesamtjahr 2009"), false, {});
    EXPECT_TRUE(other.contains(QLatin1String("<element id=\"Uname\">J&ouml;rg Ro&szlig;</element>")));
    EXPECT_TRUE(other.contains(QLatin1String("<element id=\"berichtigung\">false</element>")));
    EXPECT_FALSE(other.contains(QLatin1String("\"quart\"")));
}

TEST(Recapitulative, CompanyFieldsUnderEitherName)
{
    NameList m;
    // Keys as a company record names them: with a space, with an underscore, and FIRMA1 in upper
    // case.
    m.set(QStringLiteral("EG Identnummer"), QStringLiteral("DE1"));
    m.set(QStringLiteral("E_Mail"), QStringLiteral("x@y.de"));
    m.set(QStringLiteral("FIRMA1"), QStringLiteral("F"));
    // The year is taken from the second argument, not from the names.
    const RecapCompany c = recapCompanyOf(m, 2010);
    EXPECT_EQ(c.egIdentnummer, QStringLiteral("DE1"));
    EXPECT_EQ(c.email, QStringLiteral("x@y.de"));
    EXPECT_EQ(c.firma1, QStringLiteral("F"));
    EXPECT_EQ(c.year, 2010);
}

} // namespace
} // namespace kx::test
