/*
 * Exercises account maintenance against the fixture's year database: parsing typed account numbers
 * and VAT return lines, saving and creating accounts, the wizard's number check, renumbering,
 * deletion with its refusals and confirmation, and placing accounts in the classification outline.
 * Each fixture test starts from six accounts, 1200, 1400, 1576, 1776, 8400 and 10000, as the
 * counts and queries here show. Questions go through ScriptedQuestions, which records every text
 * asked and answers from its list, where 0 confirms and 1 declines.
 */
#include "accountfixture.h"

#include "books/companystate.h"
#include "books/startconfig.h"
#include "accounts/accountcreation.h"
#include "accounts/accountdelete.h"
#include "accounts/accountlistrules.h"
#include "accounts/accountrecord.h"
#include "accounts/accountrenumber.h"
#include "accounts/vatreturnline.h"
#include "common/userquestions.h"

#include <QSqlQuery>

using namespace kx;

namespace {

using AccountMaintenance = test::AccountFixture;

// Leading and trailing blanks are trimmed, so ' 1200 ' gives 1200. Empty text, zero, a sign,
// letters, a decimal point, trailing text and a 20-digit value too large for the result all give a
// result that tests false.
TEST(AccountNumberText, DigitsOnlyAndPositive)
{
    EXPECT_EQ(parseAccountNumber(QStringLiteral("8400")), 8400);
    EXPECT_EQ(parseAccountNumber(QStringLiteral(" 1200 ")), 1200);
    for (const char* bad : {"", "0", "-5", "12a", "1.200", "8400 OR 1=1", "99999999999999999999"})
        EXPECT_FALSE(parseAccountNumber(QString::fromUtf8(bad))) << bad;
}

// The range is 1 to 99 inclusive, so 0 and 100 fail, as do empty text, letters and a minus.
// vatLineAccountText joins number and name with one space: 1576 and Vorsteuer give '1576
// Vorsteuer'.
TEST(VatReturnLine, AcceptsOneToNinetyNine)
{
    EXPECT_EQ(parseVatReturnLine(QStringLiteral("1")), 1);
    EXPECT_EQ(parseVatReturnLine(QStringLiteral("99")), 99);
    for (const char* bad : {"0", "100", "", "x", "-3"})
        EXPECT_FALSE(parseVatReturnLine(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(vatLineAccountText(1576, QStringLiteral("Vorsteuer")), QStringLiteral("1576 Vorsteuer"));
}

TEST_F(AccountMaintenance, SavingAProfitAndLossAccountAsDebtorClearsItsTaxSettings)
{
    auto record = readAccount(db, 8400);
    ASSERT_TRUE(record);
    record->ustAutomatik = true;
    // levelsFromLists takes one value per level. The empty second level turns itself and every
    // lower level into 9999, so the 1 and 9 given for the third and fourth levels are dropped.
    record->levels = levelsFromLists(4, std::nullopt, 1, 9);
    EXPECT_EQ(record->levels, (LevelKey{4, 9999, 9999, 9999})) << "a hidden level hides those below it";
    // Although the record set the automatic flag to true, saving with first level 4 wipes the tax
    // rate, the return line and the flag, and the row keeps its level key.
    ASSERT_TRUE(updateAccount(db, *record));
    const auto stored = readAccount(db, 8400);
    EXPECT_FALSE(stored->steuersatz.isValid());
    EXPECT_FALSE(stored->ustPos.isValid());
    EXPECT_FALSE(stored->ustAutomatik);
    EXPECT_EQ(stored->levels.ebene0, 4);
}

TEST_F(AccountMaintenance, NewNumberCheckOfTheWizard)
{
    // checkNewAccountNumber returns a state and a text. canContinue is false for an empty entry,
    // for a taken number (whose text names the holder, 1200 Bank) and for text that is no number.
    // Here it is true only for the free 1210.
    const NumberCheck empty = checkNewAccountNumber(db, QString());
    EXPECT_EQ(empty.state, NumberCheck::State::Empty);
    EXPECT_FALSE(empty.canContinue());
    const NumberCheck taken = checkNewAccountNumber(db, QStringLiteral("1200"));
    EXPECT_EQ(taken.text, QStringLiteral("Belegt durch: Bank"));
    EXPECT_FALSE(taken.canContinue());
    const NumberCheck free = checkNewAccountNumber(db, QStringLiteral("1210"));
    EXPECT_EQ(free.text, QStringLiteral("Kontonummer ist frei"));
    EXPECT_TRUE(free.canContinue());
    EXPECT_FALSE(checkNewAccountNumber(db, QStringLiteral("12x")).canContinue());
}

TEST_F(AccountMaintenance, CreationRefusesTakenNumbersAndPlacesWithEntriesBelow)
{
    AccountRecord r;
    r.kontonummer = 1200;
    r.kontobezeichnung = QStringLiteral("Bank 2");
    r.levels = {1, 11, 17, 9999};
    // 1200 already exists in the fixture, so creation reports kNumberTakenMessage.
    EXPECT_EQ(createAccount(db, r, 2009).problem, kNumberTakenMessage);

    r.kontonummer = 1210;
    r.levels = {1, 11, 21, 9999}; // Forderungen still has two entries below it
    EXPECT_FALSE(createAccount(db, r, 2009).ok);
    // The first-level-only key is refused as well. Only a key naming a node without entries below
    // it, as {1, 11, 17, 9999} further down, is taken.
    r.levels = {1, 9999, 9999, 9999};
    EXPECT_FALSE(createAccount(db, r, 2009).ok);

    r.levels = {1, 11, 17, 9999};
    r.steuersatz = 3;
    r.ustPos = 81;
    const CreationResult created = createAccount(db, r, 2009);
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    const auto stored = readAccount(db, 1210);
    EXPECT_FALSE(stored->ustPos.isValid()) << "a money account shows no tax fields in the wizard";
    EXPECT_FALSE(stored->steuersatz.isValid());
}

TEST_F(AccountMaintenance, CreationChecksTaxKeyFunctionAndReturnLine)
{
    AccountRecord r;
    r.kontonummer = 8410;
    r.kontobezeichnung = QStringLiteral("Erlöse 7 %");
    r.levels = {0, 0, 1, 9999};
    r.steuersatz = 5;
    EXPECT_FALSE(createAccount(db, r, 2009).ok) << "no VAT key 5";
    r.steuersatz = 3;
    // Function 11 is refused here, while function 2 passes below.
    r.funktion = 11;
    EXPECT_FALSE(createAccount(db, r, 2009).ok);
    r.funktion = 2;
    // 100 lies outside the 1 to 99 that parseVatReturnLine accepts, and the problem is
    // kVatLineRangeMessage.
    r.ustPos = 100;
    EXPECT_EQ(createAccount(db, r, 2009).problem, kVatLineRangeMessage);
    r.ustPos = 86;
    ASSERT_TRUE(createAccount(db, r, 2009).ok);
    const auto stored = readAccount(db, 8410);
    EXPECT_EQ(stored->steuersatz.toInt(), 3);
    EXPECT_EQ(stored->ustPos.toInt(), 86);
    EXPECT_EQ(stored->funktion, 2);
}

// The wizard's new account carries what the address and bank windows left
// pending; the address was filed under the number typed at that time.
TEST_F(AccountMaintenance, CreationStoresThePendingAddressLinkAndBankData)
{
    // Address 9 is filed under 10010, the number pending when the address was stored. The account
    // is finally created as 10011.
    exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, Firma1) VALUES (9, 10010, 'Muster GmbH')");
    AccountContact pending;
    pending.Kontonummer = 10010;
    pending.Kontobezeichnung = QStringLiteral("Muster GmbH - 10115 Berlin");
    pending.Adresse = 9;
    pending.Bank_IBAN = QStringLiteral("DE02120300000000202051");
    AccountRecord r;
    r.kontonummer = 10011;
    r.levels = {4, 9999, 9999, 9999};
    // The pending contact is the fourth argument. createAccount links address 9, copies the IBAN,
    // takes the pending name because r has none, and moves the address row from 10010 to the new
    // number.
    const CreationResult created = createAccount(db, r, 2009, pending);
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    const auto stored = readAccountContact(db, 10011);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Adresse, 9);
    EXPECT_EQ(stored->Kontobezeichnung, pending.Kontobezeichnung) << "a nameless account takes the address's name";
    EXPECT_EQ(stored->Bank_IBAN, pending.Bank_IBAN);
    EXPECT_EQ(value(QStringLiteral("SELECT Kontonummer FROM ADRESSEN WHERE KNummer=9")).toInt(), 10011);

    // Creating again from the same pending data with a typed name keeps the typed name.
    r.kontonummer = 10012;
    r.kontobezeichnung = QStringLiteral("Muster Filiale");
    ASSERT_TRUE(createAccount(db, r, 2009, pending).ok);
    EXPECT_EQ(readAccount(db, 10012)->kontobezeichnung, QStringLiteral("Muster Filiale")) << "a typed name stays";
}

// Renumbering moves every reference: the four account fields of postings and
// templates, open items, VAT keys and the linked address.
TEST_F(AccountMaintenance, RenumberingMovesEveryReference)
{
    // The three postings cover 1776 as a tax account on one side, as posting side plus tax side,
    // and not at all. NULL and 0 in the tax columns must come through untouched.
    exec("INSERT INTO BUCHUNG (Soll, Haben, USTSollKonto, USTHabenKonto) VALUES "
         "(1400, 8400, NULL, 1776), (1776, 1200, 1776, NULL), (1200, 1400, 0, 0)");
    exec("INSERT INTO MACRO (Soll, Haben, USTSollKonto, USTHabenKonto) VALUES (1400, 1776, 1776, 1776)");
    exec("INSERT INTO OP (Kontonummer, Gegenkonto) VALUES (1776, 1400), (10000, 1776)");
    exec("UPDATE KONTEN SET Adresse=8 WHERE Kontonummer=1776");
    ScriptedQuestions ui;
    // The new number arrives as typed text. A free target is renumbered without a single question.
    ASSERT_EQ(renumberAccount(db, 1776, QStringLiteral("1777"), ui).outcome, RenumberResult::Outcome::Renumbered);
    EXPECT_TRUE(ui.asked().isEmpty());

    // rows prints each row as Soll/Haben/USTSollKonto/USTHabenKonto, with NULL printed as an empty
    // field. So '1400/8400//1777' is a posting with no debit tax account.
    auto rows = [this](const char* table) {
        QStringList out;
        QSqlQuery q = db.select(QStringLiteral("SELECT Soll, Haben, USTSollKonto, USTHabenKonto FROM %1 ORDER BY BuchNr")
                                    .arg(QLatin1String(table)));
        while (q.next())
            out.append(QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                       q.value(3).toString()));
        return out;
    };
    // The third posting never named 1776 and keeps its zeros.
    EXPECT_EQ(rows("BUCHUNG"), (QStringList{"1400/8400//1777", "1777/1200/1777/", "1200/1400/0/0"}));
    EXPECT_EQ(rows("MACRO"), (QStringList{"1400/1777/1777/1777"}));
    EXPECT_EQ(value("SELECT group_concat(Kontonummer || '-' || Gegenkonto, ',') FROM OP").toString(),
              QStringLiteral("1777-1400,10000-1777"));
    // The VAT key's NSteuerkonto and address 8 follow the new number. The name moves with the
    // account, and no row under 1776 remains.
    EXPECT_EQ(value("SELECT NSteuerkonto FROM MWST").toInt(), 1777);
    EXPECT_EQ(value("SELECT Kontonummer FROM ADRESSEN WHERE KNummer=8").toInt(), 1777);
    EXPECT_EQ(value("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer=1777").toString(), QStringLiteral("Umsatzsteuer 19 %"));
    EXPECT_FALSE(value("SELECT 1 FROM KONTEN WHERE Kontonummer=1776").isValid());
}

TEST_F(AccountMaintenance, RenumberingToAnExistingOrUnusableNumberChangesNothing)
{
    exec("INSERT INTO BUCHUNG (Soll, Haben) VALUES (1400, 8400)");
    ScriptedQuestions ui;
    // An existing target is refused with exactly one warning, kAccountExistsMessage.
    EXPECT_EQ(renumberAccount(db, 8400, QStringLiteral("1200"), ui).outcome, RenumberResult::Outcome::TargetExists);
    EXPECT_EQ(ui.texts(), QStringList{kAccountExistsMessage});
    EXPECT_EQ(ui.asked().value(0).question.kind, Question::Kind::Warning) << "a refusal, not a mere information";
    // The same number, non-numbers, zero, a negative and a number with trailing text all come back
    // Ignored without asking. The question count stays at the one warning above.
    for (const char* typed : {"8400", "abc", "0", "-1", "8401; DROP TABLE KONTEN"})
        EXPECT_EQ(renumberAccount(db, 8400, QString::fromUtf8(typed), ui).outcome, RenumberResult::Outcome::Ignored) << typed;
    EXPECT_EQ(ui.asked().size(), 1);
    // Neither the posting nor the six accounts change.
    EXPECT_EQ(value("SELECT Haben FROM BUCHUNG").toInt(), 8400);
    EXPECT_EQ(value("SELECT COUNT(*) FROM KONTEN").toInt(), 6);
}

// One way account 5000 can be in use, with the AccountUse findAccountUse must report and the
// reason deleteAccount appends. name becomes the test name suffix, and alsoInsert, when set, runs
// after insert to add a second use.
struct UseCase {
    const char* name;
    const char* insert; // a use of account 5000
    AccountUse first;
    const char* reason; // the line after kAccountInUseMessage
    const char* alsoInsert = nullptr;
};

// Parameterised account fixture, one instance per UseCase.
class DeletionRefusal : public test::AccountFixture, public testing::WithParamInterface<UseCase> {};

TEST_P(DeletionRefusal, UsedAccountStays)
{
    // 5000 is created bare with first level 0, so only the parameter's statements make it used.
    exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0) VALUES (5000, 'Skonto', 0)");
    exec(GetParam().insert);
    if (GetParam().alsoInsert)
        exec(GetParam().alsoInsert);
    EXPECT_EQ(findAccountUse(db, 5000), GetParam().first);
    // Refused with its reason before the question "Soll das Konto ... gelöscht werden?"
    // (the question came first, then the bare refusal).
    ScriptedQuestions ui({0});
    // Even with a confirming answer ready, deleteAccount returns false and 5000 stays.
    EXPECT_FALSE(deleteAccount(db, 5000, QString(), ui));
    EXPECT_EQ(ui.texts(), QStringList{kAccountInUseMessage + "\n" + QString::fromUtf8(GetParam().reason)});
    EXPECT_EQ(ui.asked().value(0).question.kind, Question::Kind::Warning) << "a refusal, not a mere information";
    EXPECT_TRUE(value("SELECT 1 FROM KONTEN WHERE Kontonummer=5000").isValid());
}

// An open item's Gegenkonto counts like its Kontonummer. A VAT key's Skonto and Minderung columns
// both report VatKeyDiscount with one shared reason. The last lambda names each instance after
// UseCase::name, so names must consist of valid test name characters.
INSTANTIATE_TEST_SUITE_P(
    Uses, DeletionRefusal,
    testing::Values(
        UseCase{"PostingHaben", "INSERT INTO BUCHUNG (Soll, Haben) VALUES (1200, 5000)", AccountUse::PostingSide,
                "Es gibt Buchungen auf diesem Konto."},
        UseCase{"PostingTax", "INSERT INTO BUCHUNG (Soll, Haben, USTSollKonto) VALUES (1, 2, 5000)", AccountUse::PostingTax,
                "Es ist das Steuerkonto gespeicherter Buchungen."},
        UseCase{"OpenItemCounterAccount", "INSERT INTO OP (Kontonummer, Gegenkonto) VALUES (10000, 5000)",
                AccountUse::OpenItem, "Es gibt offene Posten zu diesem Konto."},
        UseCase{"TemplateSoll", "INSERT INTO MACRO (Soll, Haben) VALUES (5000, 1200)", AccountUse::TemplateSide,
                "Es wird in Macrobuchungen verwendet."},
        UseCase{"TemplateTax", "INSERT INTO MACRO (USTHabenKonto) VALUES (5000)", AccountUse::TemplateTax,
                "Es ist das Steuerkonto von Macrobuchungen."},
        UseCase{"VatKeyNewTax", "UPDATE MWST SET NSteuerkonto=5000", AccountUse::VatKeyTax,
                "Es ist das Steuerkonto eines MwSt-Satzes."},
        UseCase{"VatKeyDiscountOnly", "UPDATE MWST SET Skonto=5000", AccountUse::VatKeyDiscount,
                "Es ist das Skonto- oder Minderungskonto eines MwSt-Satzes."},
        UseCase{"VatKeyReduction", "UPDATE MWST SET Minderung=5000", AccountUse::VatKeyDiscount,
                "Es ist das Skonto- oder Minderungskonto eines MwSt-Satzes."},
        // several uses: the posting is found first
        UseCase{"PostingBeforeTemplate",
                "INSERT INTO MACRO (Soll) VALUES (5000)", AccountUse::PostingTax,
                "Es ist das Steuerkonto gespeicherter Buchungen.",
                "INSERT INTO BUCHUNG (Soll, USTHabenKonto) VALUES (1, 5000)"}),
    [](const testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// The window asked before deleting, the command line did not: the question
// is the core's now, and "Nein" keeps the account.
TEST_F(AccountMaintenance, UnusedAccountIsDeletedOnlyWhenConfirmed)
{
    // A posting on 1200 and 1400 leaves 8400 unused.
    exec("INSERT INTO BUCHUNG (Soll, Haben) VALUES (1200, 1400)");
    // Answer 1 declines: deleteAccount asks once, with caption Frage, returns false, and 8400
    // stays.
    ScriptedQuestions no({1});
    EXPECT_FALSE(deleteAccount(db, 8400, QString(), no));
    EXPECT_EQ(no.texts(), QStringList{"Soll das Konto 8400 gelöscht werden?"});
    EXPECT_EQ(no.asked().first().question.caption, "Frage");
    EXPECT_TRUE(value("SELECT 1 FROM KONTEN WHERE Kontonummer=8400").isValid());

    ScriptedQuestions yes({0});
    EXPECT_TRUE(deleteAccount(db, 8400, QString(), yes));
    EXPECT_FALSE(value("SELECT 1 FROM KONTEN WHERE Kontonummer=8400").isValid());
    // An account that no longer exists returns false before any question is asked.
    ScriptedQuestions again({0});
    EXPECT_FALSE(deleteAccount(db, 8400, QString(), again)) << "gone already";
    EXPECT_TRUE(again.asked().isEmpty());
}

// Accounts of the wizard and of "account add" had NULL balances where the
// delivered ones have 0, and a NULL turns every sum through it into NULL.
TEST_F(AccountMaintenance, NewAccountsStartWithZeroBalances)
{
    AccountRecord record;
    record.kontonummer = 8410;
    record.kontobezeichnung = QStringLiteral("Erlöse Shop");
    record.levels = {0, 0, 1, kNoLevel};
    QString problem;
    // insertAccount reports its failure text through the pointer. kNoLevel fills the unused fourth
    // level.
    ASSERT_TRUE(insertAccount(db, record, &problem)) << problem.toStdString();
    // COUNT is 1 only if all nine balance and opening columns are 0 in the same row. A NULL in any
    // of them fails the equality and gives 0.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer=8410 AND Soll=0 AND Haben=0 AND Saldo=0 AND ASaldo=0 "
                    "AND B_Soll=0 AND B_Haben=0 AND B_Saldo=0 AND B_VSaldo=0 AND Anfangsbestand=0")
                  .toInt(),
              1);
}

// The company's collective accounts carry every debtor's and creditor's
// movement: deleting 1600 left the company pointing at a missing account.
TEST_F(AccountMaintenance, CollectiveAccountsAreRefusedLikeUsedOnes)
{
    // The company configuration is written to a temporary directory whose path is passed to
    // deleteAccount. The other deletion tests pass an empty path.
    test::TempDir company;
    CompanyState config;
    config.SammelkontoVerbindlichkeiten = 8400;
    config.SammelkontoForderungen = 1200;
    ASSERT_TRUE(writeCompanyConfig(company.path(), config));
    // Both configured collective accounts are refused with the collective-account reason, each
    // with a confirming answer ready.
    for (qint64 number : {8400, 1200}) {
        ScriptedQuestions ui({0});
        EXPECT_FALSE(deleteAccount(db, number, company.path(), ui)) << number;
        EXPECT_EQ(ui.texts(), QStringList{kAccountInUseMessage + "\nEs ist ein Sammelkonto des Mandanten."});
        EXPECT_TRUE(value("SELECT 1 FROM KONTEN WHERE Kontonummer=?", {number}).isValid()) << number;
    }
}

TEST_F(AccountMaintenance, AccountListPlacesRowsOnLeavesOnlyAndSetsBwaLines)
{
    // The outline tree comes from the fixture's levels. nodeOf returns a node's index by its text,
    // or -1.
    const ClassificationTree tree = ClassificationTree::build(db, ClassificationTree::Form::Outline);
    auto nodeOf = [&tree](const QString& text) {
        for (int i = 0; i < tree.nodes().size(); ++i)
            if (tree.node(i).text == text)
                return i;
        return -1;
    };
    AccountRecord r = *readAccount(db, 1200);
    // Neither the root nor Forderungen, which has entries below it, may take the row. Both give
    // kAccountListRefusal.
    EXPECT_EQ(placeOnNode(tree, ClassificationTree::root(), r), kAccountListRefusal);
    EXPECT_EQ(placeOnNode(tree, nodeOf(QStringLiteral("Forderungen")), r), kAccountListRefusal);
    // The Vorsteuer leaf accepts the row, returning no refusal, and writes its key {1, 11, 21, 20}
    // into r.levels.
    EXPECT_FALSE(placeOnNode(tree, nodeOf(QStringLiteral("Vorsteuer")), r));
    EXPECT_EQ(r.levels, (LevelKey{1, 11, 21, 20}));

    EXPECT_EQ(setBwaLineForNode(db, tree, nodeOf(QStringLiteral("Forderungen")), 12), 2);
    EXPECT_EQ(setBwaLineForAccount(db, 1200, 7), 1);
    EXPECT_EQ(value("SELECT group_concat(Kontonummer || ':' || BWA, ',') FROM KONTEN WHERE BWA IS NOT NULL ORDER BY Kontonummer")
                  .toString(),
              QStringLiteral("1200:7,1400:12,1576:12"));
}

} // namespace
