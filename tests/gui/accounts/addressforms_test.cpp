/*
 * Tests the address and bank windows against a year that holds one account, 10001, with bank
 * "Sparkasse". Each test opens a window modally and drives it from a zero-delay timer that is
 * queued before exec(). It then checks the dialog's result code and what was written to KONTEN and
 * ADRESSEN. The window is given the account record by reference, so the tests also check that
 * record after the window has closed.
 */
#include "accounts/tadress_form.h"
#include "accounts/tbank_form.h"
#include "masterdatafixture.h"

#include <QPushButton>
#include <QTimer>

namespace kx::gui {
namespace {

struct AddressFormTest : test::MasterDataFixture {
    AccountContact account;

    void SetUp() override
    {
        test::MasterDataFixture::SetUp();
        ASSERT_TRUE(db->exec("INSERT INTO KONTEN (Kontonummer, Ebene0, Bank) VALUES (10001, 4, 'Sparkasse')"));
        // The dereference relies on the row inserted on the line above; readAccountContact would
        // find nothing without it.
        account = *readAccountContact(*db, 10001);
    }

    // exec() of a modal window with act run on it once it shows.
    template <typename Window>
    int run(Window& w, std::function<void()> act)
    {
        // The zero-delay timer fires only once exec() has started its event loop, so act runs
        // while the modal window is showing. Calling act before exec() would find no window on
        // screen, and calling it after exec() would never happen because exec() blocks.
        QTimer::singleShot(0, &w, act);
        return w.exec();
    }
};

TEST_F(AddressFormTest, ANewCustomerIsNamedAfterItsFirmAndTown)
{
    TAdress_form w(year, account, true, ui);
    EXPECT_EQ(w.windowTitle(), "Adressverwaltung");
    EXPECT_EQ(test::named<QLineEdit>(&w, "Bank")->text(), "Sparkasse") << "the account's bank data under Bankdaten";
    const int result = run(w, [&] {
        test::typeInto(&w, "Firma1", "Muster GmbH");
        QTest::keyClick(test::named<QLineEdit>(&w, "Firma1"), Qt::Key_Return);
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName(), "Firma2") << "Enter moves to the next field";
        test::typeInto(&w, "PLZ", "10115");
        test::typeInto(&w, "ORT", "Berlin");
        test::typeInto(&w, "Skonto1", "2,5");
        test::typeInto(&w, "Tage1", "10");
        test::typeInto(&w, "Bank_IBAN", "DE02120300000000202051");
        QTest::mouseClick(test::named<QPushButton>(&w, "BB_Speichern"), Qt::LeftButton);
    });
    // 1 is QDialog::Accepted, which Speichern returns.
    EXPECT_EQ(result, 1);
    // The account name is built from Firma1, PLZ and ORT: "Muster GmbH" + " - " + "10115" + " " +
    // "Berlin".
    EXPECT_EQ(stored("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 10001").toString(),
              "Muster GmbH - 10115 Berlin");
    EXPECT_EQ(stored("SELECT Adresse FROM KONTEN WHERE Kontonummer = 10001").toInt(), 1);
    EXPECT_EQ(stored("SELECT Bank_IBAN FROM KONTEN WHERE Kontonummer = 10001").toString(), "DE02120300000000202051");
    EXPECT_EQ(stored("SELECT Kontonummer FROM ADRESSEN WHERE KNummer = 1").toInt(), 10001);
    // The decimal comma in "2,5" is read as 2.5.
    EXPECT_DOUBLE_EQ(stored("SELECT Skonto1 FROM ADRESSEN WHERE KNummer = 1").toDouble(), 2.5);
    EXPECT_EQ(account.Kontobezeichnung, "Muster GmbH - 10115 Berlin") << "the editor's record follows";
}

TEST_F(AddressFormTest, DiscardingStoresNothing)
{
    TAdress_form w(year, account, true, ui);
    const int result = run(w, [&] {
        test::typeInto(&w, "Firma1", "Verworfen AG");
        QTest::mouseClick(test::named<QPushButton>(&w, "BB_Verwerfen"), Qt::LeftButton);
    });
    // 0 is QDialog::Rejected, which Verwerfen returns.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ADRESSEN").toInt(), 0);
    // The name stays null because the fixture's INSERT set none and nothing was saved.
    EXPECT_TRUE(stored("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 10001").isNull());
}

TEST_F(AddressFormTest, BankDataAreStoredOrReadBack)
{
    {
        TBank_form w(year, account, ui);
        EXPECT_EQ(w.windowTitle(), "Bankverbindung");
        run(w, [&] {
            test::typeInto(&w, "Bank_BIC", "BYLADEM1001");
            QTest::mouseClick(test::named<QPushButton>(&w, "BB_Speichern"), Qt::LeftButton);
        });
    }
    EXPECT_EQ(stored("SELECT Bank_BIC FROM KONTEN WHERE Kontonummer = 10001").toString(), "BYLADEM1001");
    // This is a marker in the in-memory record only. After Verwerfen the window reads the record
    // back from the store, so the marker becomes "Sparkasse" again.
    account.Bank = "ungespeichert";
    TBank_form w(year, account, ui);
    run(w, [&] {
        test::typeInto(&w, "Bank_BIC", "XXXXDEXX");
        QTest::mouseClick(test::named<QPushButton>(&w, "BB_Verwerfen"), Qt::LeftButton);
    });
    EXPECT_EQ(stored("SELECT Bank_BIC FROM KONTEN WHERE Kontonummer = 10001").toString(), "BYLADEM1001");
    EXPECT_EQ(account.Bank, "Sparkasse") << "the record is read back";
}

// Enter on a focused "Speichern" did nothing: the windows had no default
// button, and their buttons did not take Enter.
TEST_F(AddressFormTest, EnterPressesTheFocusedButtonElseSpeichern)
{
    // A window that ignores Enter is closed with this code rather than hanging the test.
    constexpr int kIgnored = 42;
    // If Enter is ignored, the 2000 ms timer ends exec() with kIgnored. That code matches neither
    // expected result, so the test fails instead of blocking. The lambda captures w by reference,
    // which holds because w outlives its exec().
    const auto giveUp = [](QDialog& w) { QTimer::singleShot(2000, &w, [&w] { w.done(kIgnored); }); };
    {
        TBank_form w(year, account, ui);
        EXPECT_TRUE(test::named<QPushButton>(&w, "BB_Speichern")->isDefault());
        EXPECT_EQ(run(w, [&] {
                      test::typeInto(&w, "Bank_BIC", "BYLADEM1001");
                      auto* save = test::named<QPushButton>(&w, "BB_Speichern");
                      save->setFocus();
                      giveUp(w);
                      // Speichern is both focused and the default button here, so the expected
                      // Accepted shows that Enter reaches it.
                      QTest::keyClick(save, Qt::Key_Return);
                  }),
                  QDialog::Accepted);
    }
    EXPECT_EQ(stored("SELECT Bank_BIC FROM KONTEN WHERE Kontonummer = 10001").toString(), "BYLADEM1001");

    TAdress_form w(year, account, false, ui);
    EXPECT_TRUE(test::named<QPushButton>(&w, "BB_Speichern")->isDefault());
    // Speichern is still the default, but Enter on the focused Verwerfen must give Rejected.
    EXPECT_EQ(run(w, [&] {
                  auto* discard = test::named<QPushButton>(&w, "BB_Verwerfen");
                  discard->setFocus();
                  giveUp(w);
                  QTest::keyClick(discard, Qt::Key_Return);
              }),
              QDialog::Rejected)
        << "Enter on a focused button presses that one";
}

} // namespace
} // namespace kx::gui
