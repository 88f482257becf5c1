// Invariants of the delivered charts of accounts, checked on the built
// template directories.
#include "accounts/classification.h"
#include "accounts/creditnature.h"
#include "accounts/vatkeys.h"
#include "store/database.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// One delivered template directory, with the number of KONTEN rows it must hold. skr03 chooses the
// left number of each nr() pair, and year2006 chooses the expected return lines in the
// year-variant test.
struct ChartCase {
    const char* dir;
    int accounts;
    bool skr03;
    bool year2006;
};

// Lets GoogleTest name each parameterised run by its directory, rather than printing the struct's
// raw bytes.
void PrintTo(const ChartCase& c, std::ostream* os)
{
    *os << c.dir;
}

// Holds the KONTEN columns the checks need. The integer fields default to 0, which the range
// checks treat as "not set" for UST-POS, BWA and EAR.
struct Account {
    LevelKey key;
    int steuersatz = 0, ustPos = 0, funktion = 0, bwa = 0, ear = 0;
    bool automatic = false;
};

// Opens the template read-only, plus the shared start_jahr classification, and keys every account
// by its number so each test can look accounts up directly.
class ChartTemplate : public testing::TestWithParam<ChartCase> {
protected:
    // A failed ASSERT in SetUp ends the test before its body runs, so every test body sees a
    // filled account map.
    void SetUp() override
    {
        ASSERT_TRUE(chart.isOpen()) << chart.lastError().toStdString();
        QSqlQuery q = chart.select(QStringLiteral("SELECT * FROM KONTEN"));
        while (q.next()) {
            const QSqlRecord r = q.record();
            Account a;
            a.key = {r.value(QStringLiteral("Ebene0")).toInt(), r.value(QStringLiteral("Ebene1")).toInt(),
                     r.value(QStringLiteral("Ebene2")).toInt(), r.value(QStringLiteral("Ebene3")).toInt()};
            a.steuersatz = r.value(QStringLiteral("Steuersatz")).toInt();
            a.ustPos = r.value(QStringLiteral("UST-POS")).toInt();
            a.funktion = r.value(QStringLiteral("Funktion")).toInt();
            a.bwa = r.value(QStringLiteral("BWA")).toInt();
            a.ear = r.value(QStringLiteral("EAR")).toInt();
            a.automatic = r.value(QStringLiteral("UST Automatik")).toInt() != 0;
            // The QMap is keyed by Kontonummer, so a duplicate number would overwrite the earlier
            // row, and the size check against ChartCase::accounts would then fail.
            accounts.insert(r.value(QStringLiteral("Kontonummer")).toLongLong(), a);
        }
    }
    // Picks the number for the template's framework: nr(1000, 1600) gives 1000 on an SKR 03
    // directory and 1600 on SKR 04.
    qint64 nr(qint64 skr03, qint64 skr04) const { return GetParam().skr03 ? skr03 : skr04; }
    // Records a non-fatal failure when the key cannot be read, and returns a default VatKey so the
    // caller's own checks still run.
    VatKey key(int number)
    {
        auto k = readVatKey(chart, number);
        EXPECT_TRUE(k) << number;
        return k.value_or(VatKey{});
    }

    // GetParam() is already available while members are initialised, so each run opens its own
    // template directory.
    Database chart{test::shareDir() + QLatin1Char('/') + QLatin1String(GetParam().dir), Database::Mode::ReadOnly};
    // The classification always comes from start_jahr, not from the template, so every chart is
    // checked against the same tree.
    Database classification{test::shareDir() + QStringLiteral("/start_jahr"), Database::Mode::ReadOnly};
    QMap<qint64, Account> accounts;
};

} // namespace

TEST_P(ChartTemplate, EveryAccountSitsOnALeafOfTheClassification)
{
    EXPECT_EQ(accounts.size(), GetParam().accounts);
    const auto tree = ClassificationTree::build(classification, ClassificationTree::Form::MainWindow);

    // every classification row found its parent
    const int rows = classification.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM BILANZ) + (SELECT COUNT(*) FROM KO_ART)"
                                                          " + (SELECT COUNT(*) FROM KO_UART)")).toInt();
    // Seven fixed nodes plus one node per BILANZ, KO_ART and KO_UART row. A row whose parent is
    // missing is left out of the tree, which would make the count fall short, so equality proves
    // that every row found its parent.
    EXPECT_EQ(tree.nodes().size(), 7 + rows);

    // Leaf keys are compared as slash-joined text of all four levels, so an account matches only
    // when every level equals a leaf's.
    QSet<QString> leaves;
    for (int n = 0; n < tree.nodes().size(); ++n)
        if (tree.isLeaf(n)) {
            const LevelKey& k = tree.node(n).key;
            leaves.insert(QStringLiteral("%1/%2/%3/%4").arg(k.ebene0).arg(k.ebene1).arg(k.ebene2).arg(k.ebene3));
        }
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const LevelKey& k = it->key;
        EXPECT_TRUE(leaves.contains(QStringLiteral("%1/%2/%3/%4").arg(k.ebene0).arg(k.ebene1).arg(k.ebene2).arg(k.ebene3)))
            << "Konto " << it.key();
        EXPECT_LT(k.ebene0, 4) << "the charts hold no personal accounts: " << it.key();
        if (k.ebene0 > 2) {
            EXPECT_EQ(it->steuersatz, 0) << it.key();
        }
        // Zero means "not set", so only nonzero values are range-checked: UST-POS must be 1..100,
        // BWA 1..19 or 30..40, and EAR 100..200.
        if (it->ustPos != 0) {
            EXPECT_TRUE(it->ustPos >= 1 && it->ustPos <= 100) << it.key();
        }
        if (it->bwa != 0) {
            EXPECT_TRUE((it->bwa >= 1 && it->bwa <= 19) || (it->bwa >= 30 && it->bwa <= 40)) << it.key();
        }
        if (it->ear != 0) {
            EXPECT_TRUE(it->ear >= 100 && it->ear <= 200) << it.key();
        }
        // Every Steuersatz, 0 included, is looked up, so each account's key must be readable by
        // readVatKey and must come back under the same number.
        EXPECT_TRUE(key(it->steuersatz).number == it->steuersatz) << it.key();
    }
}

// Five SKR 03 names once came through in English from the collected facts;
// a name with an English word of its own is not delivered.
TEST_P(ChartTemplate, AccountNamesAreGerman)
{
    // Each Latin-letter word of a name is lower-cased and compared whole. "Forderungen" yields
    // "forderungen" and does not match "for". A letter outside A-Z splits a word, so
    // "Anlagevermögen" gives "Anlageverm" and "gen".
    static const QSet<QString> english = {"and", "of", "from", "to", "the", "with", "for", "other", "bills", "trade",
                                          "receivable", "receivables", "payable", "payables", "liabilities",
                                          "partners", "investors", "accounting", "general", "silent", "long-term"};
    // The hyphen is allowed after the first letter, so "long-term" is matched as one word.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z-]*"));
    QSqlQuery q = chart.select(QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN"));
    int seen = 0;
    while (q.next()) {
        ++seen;
        const QString name = q.value(1).toString();
        for (auto it = word.globalMatch(name); it.hasNext();)
            EXPECT_FALSE(english.contains(it.next().captured().toLower()))
                << q.value(0).toLongLong() << " " << name.toStdString();
    }
    // Counting rows here makes sure the loop covered the whole table and did not pass on an empty
    // query.
    EXPECT_EQ(seen, GetParam().accounts);
}

TEST_P(ChartTemplate, FixedCodesLandWhereTheProgramLooksForThem)
{
    // level chooses which of ebene1..3 is compared with code; any value other than 1 or 2 reads
    // ebene3.
    struct Expect {
        qint64 skr03, skr04;
        int level;   // 1..3: Ebene1..3
        int code;
    };
    const Expect expected[] = {
        {1000, 1600, 2, 17}, {1200, 1800, 2, 17},   // cash and bank are money accounts
        {1400, 1200, 3, 19},                         // default receivables collective account
        {1600, 3300, 2, 25},                         // default payables collective account
        {1576, 1406, 3, 20}, {1571, 1401, 3, 20},    // input VAT
        {1776, 3806, 2, 26}, {1771, 3801, 2, 26},    // output VAT
        {1766, 3816, 2, 26}, {1761, 3811, 2, 26},    // output VAT not yet due (cash basis)
        {8400, 4400, 2, 1},                          // revenue
        {4830, 6220, 2, 6},                          // depreciation for the asset register
        {480, 520, 2, 13},                           // fixed assets for the asset register
        {870, 2900, 2, 18},                          // equity for the carry-forward
    };
    for (const Expect& e : expected) {
        const qint64 number = nr(e.skr03, e.skr04);
        // accounts[number] on this non-const map would insert an empty Account, so the test stops
        // at the first missing number instead of comparing against defaults.
        ASSERT_TRUE(accounts.contains(number)) << number;
        const LevelKey& k = accounts[number].key;
        const int actual = e.level == 1 ? k.ebene1 : e.level == 2 ? k.ebene2 : k.ebene3;
        EXPECT_EQ(actual, e.code) << "Konto " << number << " Ebene" << e.level;
    }
    // 9000 is asked for directly, without nr(), so both frameworks must place it at Ebene0 3 with
    // no lower levels.
    EXPECT_EQ(accounts[9000].key, (LevelKey{3, kNoLevel, kNoLevel, kNoLevel}));

    // revenue keeps credit positive, expenses and money accounts debit
    auto credit = [&](qint64 n) { return isCreditNatured(accounts[n].key.ebene0, accounts[n].key.ebene1, accounts[n].key.ebene2); };
    EXPECT_TRUE(credit(nr(8400, 4400)));
    EXPECT_TRUE(credit(nr(1600, 3300)));
    EXPECT_FALSE(credit(nr(4830, 6220)));
    EXPECT_FALSE(credit(nr(1200, 1800)));

    // tax accounts that feed a return line become pure-tax postings
    EXPECT_EQ(accounts[nr(1776, 3806)].funktion, 1);
    EXPECT_EQ(accounts[nr(1776, 3806)].ustPos, 81);
    EXPECT_EQ(accounts[nr(1576, 1406)].ustPos, 66);
    // the cash-basis accounts have no line: their tax is not yet due
    EXPECT_EQ(accounts[nr(1766, 3816)].ustPos, 0);
    // revenue carries the full-rate key as an automatic account
    EXPECT_EQ(accounts[nr(8400, 4400)].steuersatz, 2);
    EXPECT_TRUE(accounts[nr(8400, 4400)].automatic);
    EXPECT_EQ(accounts[nr(8400, 4400)].bwa, 1);
    // intra-EU acquisition and reverse charge feed their input-tax line automatically
    EXPECT_EQ(accounts[nr(3425, 5425)].funktion, 6);
    EXPECT_EQ(accounts[nr(3120, 5920)].funktion, 3);
}

TEST_P(ChartTemplate, VatKeysChangeFrom16To19PercentOn2007)
{
    const bool skr03 = GetParam().skr03;
    // The last day of 2006 and the first of 2007, so each dated lookup is checked on both sides of
    // the change.
    const QDate before(2006, 12, 31), from(2007, 1, 1);
    // The checks below treat key 2 as output tax, key 4 as input tax and key 1 as the reduced
    // output key.
    const VatKey output = key(2), input = key(4), reduced = key(1);
    EXPECT_DOUBLE_EQ(output.rateOn(before, TaxationMethod::Accrual), 0.16);
    EXPECT_DOUBLE_EQ(output.rateOn(from, TaxationMethod::Accrual), 0.19);
    EXPECT_EQ(output.taxAccountOn(before, TaxationMethod::Accrual), skr03 ? 1775 : 3805);
    EXPECT_EQ(output.taxAccountOn(from, TaxationMethod::Accrual), skr03 ? 1776 : 3806);
    // The cash-basis account is asked for with the cash-basis method, and it must name the same
    // accounts that the fixed-codes test places at Ebene2 26.
    EXPECT_EQ(output.cashBasisTaxAccountOn(from, TaxationMethod::CashBasis), skr03 ? 1766 : 3816);
    EXPECT_EQ(reduced.cashBasisTaxAccountOn(from, TaxationMethod::CashBasis), skr03 ? 1761 : 3811);
    EXPECT_DOUBLE_EQ(input.rateOn(before, TaxationMethod::Accrual), 0.16);
    EXPECT_EQ(input.taxAccountOn(from, TaxationMethod::Accrual), skr03 ? 1576 : 1406);
    EXPECT_DOUBLE_EQ(reduced.rateOn(before, TaxationMethod::Accrual), 0.07);
    EXPECT_EQ(output.discountAccount, skr03 ? 8736 : 4736);

    // the key at list position 0 is the untaxed one (depreciation postings use it)
    EXPECT_EQ(chart.scalar(QStringLiteral("SELECT MwSt FROM MWST WHERE CB_Index=0")).toDouble(), 0.0);

    // Rows are walked in key-number order, and each must carry listIndex equal to its position:
    // the first row 0, the next 1, and so on.
    QSqlQuery q = chart.select(QStringLiteral("SELECT * FROM MWST ORDER BY MwSt_Satz"));
    int position = 0;
    while (q.next()) {
        const VatKey k = key(q.value(QStringLiteral("MwSt_Satz")).toInt());
        EXPECT_EQ(k.listIndex, position++);
        // the DATEV export takes its automatic key from "UMS" / "VOR" in the name
        const QString upper = k.name.toUpper();
        EXPECT_LE(k.name.size(), 40) << k.number;
        // Checked both ways: a key other than 1 or 2 naming "UMS" fails, and so does key 2 lacking
        // it. The same holds for "VOR" with keys 3 and 4.
        EXPECT_EQ(upper.contains(QStringLiteral("UMS")), k.number == 1 || k.number == 2) << k.number;
        EXPECT_EQ(upper.contains(QStringLiteral("VOR")), k.number == 3 || k.number == 4) << k.number;
        // Zero means the key has no such account; every other account a key names must exist in
        // this chart.
        for (qint64 account : {k.taxAccount, k.newTaxAccount, k.cashBasisAccount, k.discountAccount, k.reductionAccount})
            if (account != 0) {
                EXPECT_TRUE(accounts.contains(account)) << "Schlüssel " << k.number << " Konto " << account;
            }
        // Ebene2 26 and Ebene3 20 are the codes the fixed-codes test expects for output and input
        // VAT accounts.
        if (k.newTaxAccount != 0) {
            const LevelKey& t = accounts[k.newTaxAccount].key;
            EXPECT_TRUE(t.ebene2 == 26 || t.ebene3 == 20) << "Steuerkonto " << k.newTaxAccount;
        }
    }
}

TEST_P(ChartTemplate, YearVariantReportsThe16PercentTaxOnTheLinesOfItsYear)
{
    const qint64 tax16 = nr(1775, 3805);
    EXPECT_EQ(accounts[tax16].ustPos, GetParam().year2006 ? 51 : 35);
    EXPECT_EQ(key(2).returnLine, GetParam().year2006 ? 51 : 81);
}

// In every year variant, the SKR 03 templates hold 1318 accounts and the SKR 04 templates 1237;
// only the rahmen2006 pair sets year2006.
INSTANTIATE_TEST_SUITE_P(Charts, ChartTemplate,
                         testing::Values(ChartCase{"rahmen_SKR_03", 1318, true, false}, ChartCase{"rahmen_SKR_04", 1237, false, false},
                                         ChartCase{"rahmen2006_SKR_03", 1318, true, true},
                                         ChartCase{"rahmen2006_SKR_04", 1237, false, true},
                                         ChartCase{"rahmen2007_SKR_03", 1318, true, false},
                                         ChartCase{"rahmen2007_SKR_04", 1237, false, false}));

TEST(ClassificationTemplate, BlocksAndPositionsTheStatementsRelyOn)
{
    Database db(test::shareDir() + QStringLiteral("/start_jahr"), Database::Mode::ReadOnly);
    // Reads the shared start_jahr classification itself, independent of any chart template.
    auto scalar = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); };
    // the cash-basis statement widens position 3 and kind 1 only when they have no children
    EXPECT_EQ(scalar("SELECT Art FROM BILANZ WHERE Bilanzpos=3"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KO_ART WHERE Art=3"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KO_UART WHERE Kontenart=1"), 0);
    // equity is position 7; the deficit is shown once, by kind 32 under position 12
    EXPECT_EQ(scalar("SELECT Art FROM BILANZ WHERE Bilanzpos=7"), 2);
    EXPECT_EQ(scalar("SELECT Art FROM BILANZ WHERE Bilanzpos=12"), 1);
    EXPECT_EQ(scalar("SELECT Art FROM KO_ART WHERE Kontenart=32"), 12);
    EXPECT_EQ(scalar("SELECT Art FROM KO_ART WHERE Kontenart=30"), 7);
    EXPECT_EQ(scalar("SELECT Art FROM KO_ART WHERE Kontenart=31"), 7);
    // the income kinds of the credit-natured rule sit under positions 0 and 1
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KO_ART WHERE (Kontenart IN (1,3,8) AND Art=0) OR (Kontenart=10 AND Art=1)"), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KO_ART WHERE Art=0 AND Kontenart NOT IN (1,3,8)"), 0);

    // Index is the position among the rows of the same parent
    for (const char* table : {"BILANZ", "KO_ART", "KO_UART"}) {
        // KO_UART rows hang under Kontenart, while BILANZ and KO_ART rows hang under Art.
        const QString parent = QString::fromUtf8(table) == QStringLiteral("KO_UART") ? QStringLiteral("Kontenart") : QStringLiteral("Art");
        QSqlQuery q = db.select(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        // Counts the rows seen so far per parent, so Index must run 0, 1, 2 … within each parent
        // in the order the query returns the rows.
        QMap<int, int> next;
        while (q.next()) {
            const int p = q.value(parent).toInt();
            EXPECT_EQ(q.value(QStringLiteral("Index")).toInt(), next[p]++) << table;
        }
    }
}
