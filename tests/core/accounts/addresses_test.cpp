/*
 * Tests address handling for accounts: the account name generated from an address, and
 * storeAddress with its numbering, its linking and the choice between writing the account now or
 * leaving the change pending in the AccountContact. AddressesTest adds a nameless account 10001
 * without an address and a named 10002 linked to address 7, the only address row, so a new address
 * is numbered 8.
 */
#include "accounts/addresses.h"
#include "yeardatabase.h"

namespace kx {
namespace {

struct NameCase {
    QVariantMap address;
    QString name;
};

// Lets gtest print a case by its expected name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name.toStdString(); }

struct GeneratedNameTest : ::testing::TestWithParam<NameCase> {};

TEST_P(GeneratedNameTest, FirmBeforeSecondLineBeforePerson)
{
    // Firma1 wins over Firma2, and Firma2 over the person, followed by ' - ', PLZ, a space and
    // ORT. The empty map takes the person form with empty parts: '' + ' ' + '' + ' - ' + '' + ' '
    // + '' gives '  -  '.
    EXPECT_EQ(generatedAccountName(GetParam().address), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, GeneratedNameTest,
    ::testing::Values(
        NameCase{{{"Firma1", "Muster GmbH"}, {"Firma2", "Filiale"}, {"Name", "Meier"}, {"PLZ", "10115"}, {"ORT", "Berlin"}},
                 "Muster GmbH - 10115 Berlin"},
        NameCase{{{"Firma2", "Bäckerei Korn"}, {"Name", "Korn"}, {"PLZ", "80331"}, {"ORT", "München"}},
                 "Bäckerei Korn - 80331 München"},
        NameCase{{{"Vorname", "Anna"}, {"Name", "Schulz"}, {"PLZ", "01067"}, {"ORT", "Dresden"}}, "Anna Schulz - 01067 Dresden"},
        NameCase{{}, "  -  "}));

struct AddressesTest : test::YearDatabase {
    void SetUp() override
    {
        test::YearDatabase::SetUp();
        ASSERT_TRUE(db->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0) VALUES (10001, NULL, 4), "
                             "(10002, 'Stammkunde', 4)"));
        ASSERT_TRUE(db->exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, Firma1) VALUES (7, 10002, 'Alt GmbH')"));
        ASSERT_TRUE(db->exec("UPDATE KONTEN SET Adresse = 7 WHERE Kontonummer = 10002"));
    }

    QVariant stored(const QString& sql) { return db->scalar(sql); }
};

TEST_F(AddressesTest, ANewCustomerGetsTheNextNumberAndANameFromItsAddress)
{
    AccountContact account = *readAccountContact(*db, 10001);
    // An account without a linked address yields an Address with KNummer 0, which is not yet
    // numbered.
    Address address = addressOfAccount(*db, account);
    EXPECT_EQ(address.KNummer, 0) << "no address yet";
    // Skonto1 is typed with a decimal comma, '2,5', and is stored as 2.5.
    address.fields = {{"Firma1", "Neu AG"}, {"PLZ", "20095"}, {"ORT", "Hamburg"}, {"Skonto1", "2,5"}, {"Tage1", "10"}};
    account.Bank_IBAN = "DE02120300000000202051";

    // The last argument, true, writes the account's link, generated name and bank data at once.
    ASSERT_TRUE(storeAddress(*db, address, account, true));
    EXPECT_EQ(address.KNummer, 8) << "largest KNummer + 1";
    EXPECT_EQ(account.Adresse, 8);
    EXPECT_EQ(account.Kontobezeichnung, "Neu AG - 20095 Hamburg");
    // addressByAccountNumber looks up ADRESSEN.Kontonummer. An account number with no address
    // gives nothing.
    const auto terms = addressByAccountNumber(*db, 10001);
    ASSERT_TRUE(terms) << "found by account number, as the open items look";
    EXPECT_EQ(terms->KNummer, 8);
    EXPECT_EQ(terms->fields.value("Tage1").toInt(), 10);
    EXPECT_FALSE(addressByAccountNumber(*db, 4711));
    EXPECT_EQ(stored("SELECT Kontonummer FROM ADRESSEN WHERE KNummer = 8").toInt(), 10001);
    EXPECT_DOUBLE_EQ(stored("SELECT Skonto1 FROM ADRESSEN WHERE KNummer = 8").toDouble(), 2.5);
    EXPECT_EQ(stored("SELECT Tage1 FROM ADRESSEN WHERE KNummer = 8").toInt(), 10);
    EXPECT_EQ(stored("SELECT Adresse FROM KONTEN WHERE Kontonummer = 10001").toInt(), 8);
    EXPECT_EQ(stored("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 10001").toString(), "Neu AG - 20095 Hamburg");
    EXPECT_EQ(stored("SELECT Bank_IBAN FROM KONTEN WHERE Kontonummer = 10001").toString(), "DE02120300000000202051");
}

TEST_F(AddressesTest, WithoutTheStoreFlagTheAccountChangeStaysPending)
{
    AccountContact account = *readAccountContact(*db, 10001);
    Address address = addressOfAccount(*db, account);
    address.fields = {{"Vorname", "Anna"}, {"Name", "Schulz"}};
    // With false, only the address row is written. The struct gets number 8 and the name 'Anna
    // Schulz' + ' - ' + empty PLZ + ' ' + empty ORT, while KONTEN keeps a NULL Adresse.
    ASSERT_TRUE(storeAddress(*db, address, account, false));
    EXPECT_EQ(account.Adresse, 8);
    EXPECT_EQ(account.Kontobezeichnung, "Anna Schulz -  ");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ADRESSEN").toInt(), 2) << "the address itself is stored";
    EXPECT_TRUE(stored("SELECT Adresse FROM KONTEN WHERE Kontonummer = 10001").isNull());
}

TEST_F(AddressesTest, AnExistingAddressIsEditedUnderItsNumberAndANamedAccountKeepsItsName)
{
    AccountContact account = *readAccountContact(*db, 10002);
    Address address = addressOfAccount(*db, account);
    ASSERT_EQ(address.KNummer, 7);
    EXPECT_EQ(address.fields.value("Firma1").toString(), "Alt GmbH");
    address.fields["Firma1"] = "Neu GmbH";
    // KNummer 7 is kept, so the row is updated rather than added, and the account's own name
    // Stammkunde stays.
    ASSERT_TRUE(storeAddress(*db, address, account, true));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ADRESSEN").toInt(), 1);
    EXPECT_EQ(stored("SELECT Firma1 FROM ADRESSEN WHERE KNummer = 7").toString(), "Neu GmbH");
    EXPECT_EQ(stored("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 10002").toString(), "Stammkunde");
}

TEST_F(AddressesTest, ALinkToAMissingAddressGetsANewNumber)
{
    // Address 3 does not exist, so addressOfAccount falls back to KNummer 0 and the store numbers
    // it 8.
    ASSERT_TRUE(db->exec("UPDATE KONTEN SET Adresse = 3 WHERE Kontonummer = 10001"));
    AccountContact account = *readAccountContact(*db, 10001);
    Address address = addressOfAccount(*db, account);
    EXPECT_EQ(address.KNummer, 0);
    ASSERT_TRUE(storeAddress(*db, address, account, true));
    EXPECT_EQ(account.Adresse, 8);
}

TEST_F(AddressesTest, AnAccountNotStoredYetKeepsItsBankDataPending)
{
    AccountContact pending;
    pending.Kontonummer = 70001;
    pending.Bank = "Sparkasse";
    // 70001 has no KONTEN row. The call still succeeds but inserts nothing, so the bank data stays
    // pending.
    EXPECT_TRUE(storeAccountContact(*db, pending));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = 70001").toInt(), 0);
}

} // namespace
} // namespace kx
