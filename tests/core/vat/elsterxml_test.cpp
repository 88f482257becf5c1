/*
 * Checks the XML pre-return: the full document for the standard test data, the text form of single
 * line values by kind of line, and escaping of company text. preReturnXml renders a whole
 * ElsterPreReturn, and elsterXmlValue formats one line number and raw value pair the way the
 * document does.
 */
#include "elstertestdata.h"
#include "vat/elsterxml.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

TEST(ElsterXml, PreReturnHasTheRecordsEntriesWithDecimalPoints)
{
    ElsterPreReturn input = elsterPreReturn();
    // A corrected return adds Kz10 with value 1.
    input.common.corrected = true;
    // Compared with the input: 41N is missing because it is zero, 81N and 86N become whole
    // numbers, 66S keeps its cents with a point, the payable amount goes out as Kz83, and Zeitraum
    // is the end of the period code 2603.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Umsatzsteuervoranmeldung>\n"
                                "  <Jahr>2026</Jahr>\n"
                                "  <Zeitraum>03</Zeitraum>\n"
                                "  <Steuernummer>2312034567890</Steuernummer>\n"
                                "  <Kz09>04711*Max Muster* * *0511 123*Muster GmbH</Kz09>\n"
                                "  <Kz10>1</Kz10>\n"
                                "  <Kz81>10000</Kz81>\n"
                                "  <Kz86>2000</Kz86>\n"
                                "  <Kz66>-150.25</Kz66>\n"
                                "  <Kz83>1789.75</Kz83>\n"
                                "</Umsatzsteuervoranmeldung>\n";
    EXPECT_EQ(preReturnXml(input), expected);
}

TEST(ElsterXml, ValuesByKindOfLine)
{
    // Values are raw digit strings. For tax lines the last two digits are cents, so "-15025"
    // becomes "-150.25" and "5" is padded to "0.05".
    struct Case {
        int line;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {81, "10000", "10000"},  // base: whole units stay as they are
        {41, "-7", "-7"},
        {66, "-15025", "-150.25"}, // tax: cents get their point
        {36, "5", "0.05"},
        {80, "-5", "-0.05"},
        {83, "000", "0.00"},     // the amount payable is always sent
        {83, "123456", "1234.56"},
        {10, "1", "1"},          // flag
    };
    for (const Case& c : cases)
        EXPECT_EQ(elsterXmlValue({c.line, QString::fromLatin1(c.value)}), QString::fromLatin1(c.expected))
            << "line " << c.line << " value " << c.value;
}

TEST(ElsterXml, CompanyTextIsEscapedAndReadsBack)
{
    ElsterPreReturn input = elsterPreReturn();
    input.common.company.firma1 = QStringLiteral("Müller & <Söhne> \"KG\"");
    const QByteArray xml = preReturnXml(input);
    // If the ampersand were left bare, the document would not parse; the check looks for the raw
    // sequence as it appears in the input.
    EXPECT_FALSE(xml.contains("& <")) << xml.constData();

    // Reading the file back through a real XML parser proves the escaping reverses to the exact
    // company text, umlauts included.
    QXmlStreamReader reader(xml);
    QString contact;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Kz09"))
            contact = reader.readElementText();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(contact, QStringLiteral("04711*Max Muster* * *0511 123*Müller & <Söhne> \"KG\""));
}
