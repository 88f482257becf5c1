/*
 * Checks the German tax-number functions for every federal state: conversion between the printed
 * form and the 13-digit ELSTER form, validity checks, German error texts, states without a German
 * form, the index-to-state mapping, and the office rule that builds the 13 digits from a stored
 * number and a four-character office number. Each state's pattern decides which printed layout is
 * accepted.
 */
#include "vat/taxnumber.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// office is the four-digit tax office number that elsterTaxNumberFromOffice combines with the
// printed form to give the same 13 digits.
struct StateCase {
    FederalState state;
    const char* printed;
    const char* elster;
    int office;
};

// One number of every German state, printed and in 13 digits, with its
// office number.
const StateCase kStates[] = {
    {FederalState::BadenWuerttemberg, "93/815/08152", "2893081508152", 2893},
    {FederalState::Bayern, "181/815/08155", "9181081508155", 9181},
    {FederalState::Berlin, "21/815/08150", "1121081508150", 1121},
    {FederalState::Brandenburg, "048/815/08155", "3048081508155", 3048},
    {FederalState::Bremen, "75/815/08152", "2475081508152", 2475},
    {FederalState::Hamburg, "02/815/08156", "2202081508156", 2202},
    {FederalState::Hessen, "013/815/08153", "2613081508153", 2613},
    {FederalState::MecklenburgVorpommern, "079/815/08151", "4079081508151", 4079},
    {FederalState::Niedersachsen, "12/345/67890", "2312034567890", 2312},
    {FederalState::NordrheinWestfalen, "133/8150/8159", "5133081508159", 5133},
    {FederalState::RheinlandPfalz, "22/815/08154", "2722081508154", 2722},
    {FederalState::Saarland, "010/815/08182", "1010081508182", 1010},
    {FederalState::Sachsen, "201/123/12340", "3201012312340", 3201},
    {FederalState::SachsenAnhalt, "101/815/08154", "3101081508154", 3101},
    {FederalState::SchleswigHolstein, "29/815/08158", "2129081508158", 2129},
    {FederalState::Thueringen, "151/815/08156", "4151081508156", 4151},
};

} // namespace

TEST(TaxNumber, EveryStateConvertsBothWaysAndAgreesWithTheOfficeRule)
{
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(federalStateName(c.state).toStdString());
        QString error;
        // An empty error text after success shows the error argument is only written on failure.
        EXPECT_EQ(toElsterTaxNumber(QString::fromLatin1(c.printed), c.state, &error), QLatin1String(c.elster));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(fromElsterTaxNumber(QString::fromLatin1(c.elster), c.state), QLatin1String(c.printed));
        EXPECT_TRUE(isValidTaxNumber(QString::fromLatin1(c.printed), c.state));
        // isValidTaxNumber also accepts the 13-digit form for the same state.
        EXPECT_TRUE(isValidTaxNumber(QString::fromLatin1(c.elster), c.state));
        EXPECT_TRUE(isValidElsterTaxNumber(QString::fromLatin1(c.elster)));
        // The return records build the number from the office number; both
        // ways must give the same 13 digits.
        EXPECT_EQ(elsterTaxNumberFromOffice(QString::fromLatin1(c.printed), c.office),
                  QString::fromLatin1(c.elster).toLongLong());
    }
}

TEST(TaxNumber, ConversionRefusesOtherFormsWithAGermanText)
{
    const struct {
        const char* text;
        FederalState state;
    } cases[] = {
        {"12/345/6789", FederalState::Niedersachsen},     // one digit short
        {"12/345/678901", FederalState::Niedersachsen},   // one too many
        {"12/345/6789O", FederalState::Niedersachsen},    // a letter
        {"113/815/08156", FederalState::Sachsen},         // Sachsen starts with 2
        {"2312034567890", FederalState::Niedersachsen},   // already 13 digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        // Every refusal gives an empty result, and the error starts with "Die Steuernummer".
        EXPECT_TRUE(toElsterTaxNumber(QString::fromLatin1(c.text), c.state, &error).isEmpty());
        EXPECT_TRUE(error.contains(u"Die Steuernummer")) << error.toStdString();
    }
    // A number of one state is not one of another.
    EXPECT_FALSE(isValidTaxNumber(QStringLiteral("2312034567890"), FederalState::Bayern));
    EXPECT_TRUE(fromElsterTaxNumber(QStringLiteral("2312034567890"), FederalState::Bayern).isEmpty());
    // The validity check without a state also rejects a 13-digit number whose first digits fit no
    // state, and one that is a digit short.
    EXPECT_FALSE(isValidElsterTaxNumber(QStringLiteral("1912034567890")));
    EXPECT_FALSE(isValidElsterTaxNumber(QStringLiteral("231203456789")));
}

TEST(TaxNumber, WithoutAGermanStateTheCompanyMustChooseOne)
{
    // Every state without a German form gets the same two-line prompt to choose the country, and
    // no number counts as valid for it.
    for (FederalState state : {FederalState::Oesterreich, FederalState::Schweiz, FederalState::Sonstiges}) {
        QString error;
        EXPECT_TRUE(toElsterTaxNumber(QStringLiteral("12/345/67890"), state, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Der Mandant ist nicht richtig eingestellt!\nWählen Sie das Land aus!"));
        EXPECT_FALSE(isValidTaxNumber(QStringLiteral("12/345/67890"), state));
    }
    // Valid indexes run from 0 to 18; 19 and -1 give no state.
    EXPECT_EQ(federalStateOfIndex(8), FederalState::Niedersachsen);
    EXPECT_EQ(federalStateOfIndex(18), FederalState::Sonstiges);
    // The name the messages show (it read "Schleswig-Hollstein"); the company keeps the position.
    EXPECT_EQ(federalStateOfIndex(14), FederalState::SchleswigHolstein);
    EXPECT_EQ(federalStateName(FederalState::SchleswigHolstein), QStringLiteral("Schleswig-Holstein"));
    EXPECT_FALSE(federalStateOfIndex(19).has_value());
    EXPECT_FALSE(federalStateOfIndex(-1).has_value());
    // F, B, U and P are placeholders; Hessen's printed form starts with a fixed 0.
    EXPECT_EQ(printedTaxNumberPattern(FederalState::NordrheinWestfalen), QStringLiteral("FFF/BBBB/UUUP"));
    EXPECT_EQ(printedTaxNumberPattern(FederalState::Hessen), QStringLiteral("0FF/BBB/UUUUP"));
}

TEST(TaxNumber, OfficeRule)
{
    // 0 means the office rule failed. A success puts a 0 between the office digits and the rest,
    // for example 1127 with "34567890" gives 1127034567890.
    const struct {
        const char* stored;
        int office;
        qint64 expected;
    } cases[] = {
        {"12/345/67890", 2312, 2312034567890},  // prefix 12 = end of 2312
        {"34567890", 1127, 1127034567890},      // Berlin without prefix
        {"013 815 08153", 2613, 2613081508153}, // Hessen's leading 0
        {"13/345/67890", 2312, 0},              // prefix is not the office's
        {"1234567", 2312, 0},                   // fewer than 8 digits
        {"12/345/67890", 99, 0},                // no state part
        {"12/345/67890", 0, 0},
        {"012/345/67890", 2312, 0},             // "012" is not " 2312"'s end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + std::to_string(c.office));
        EXPECT_EQ(elsterTaxNumberFromOffice(QString::fromLatin1(c.stored), c.office), c.expected);
    }
    // From the company's texts: the stored number keeps "/" for ".".
    EXPECT_EQ(elsterTaxNumberText(QStringLiteral("12/345/67890"), QStringLiteral(" 2312")),
              QStringLiteral("2312034567890"));
    // A three-character office text is not a valid office number, so the result is the text "0".
    EXPECT_EQ(elsterTaxNumberText(QStringLiteral("12/345/67890"), QStringLiteral("231")), QStringLiteral("0"));
}

TEST(TaxNumber, TaxOfficeNumberIsFourCharactersReadAsANumber)
{
    // The text is trimmed first, then it must be exactly four characters, read from the leading
    // digits: "12.5" gives 12, while three or five characters, letters, all zeros or a minus sign
    // give 0.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2312", 2312}, {" 2312 ", 2312}, {"231", 0},  {"23123", 0}, {"0000", 0},
        {"abcd", 0},    {"", 0},          {"12.5", 12}, {"-123", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(taxOfficeNumber(QString::fromLatin1(c.text)), c.expected);
    }
}
