/*
 * Tests how VAT form files and the text template are found between a program directory and a
 * delivered reports directory under the share path. The fixture points KONTORIX_SHARE at a
 * temporary directory for each test and restores the old value afterwards, so lookups see only
 * what a case writes. The form test covers page and printer-setup choices: a year's own pair
 * before the generic pair, the user's copy before the delivered one, and names matched in any
 * letter case. The text test covers a user template taking over from the delivered one, and zero
 * suppression.
 */
#include "vat/vatreturnforms.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A program directory and a delivered report directory of its own: the
// share directory is pointed at a temporary one for the test's length.
struct VatFormsTest : ::testing::Test {
    TempDir program, share;
    QByteArray savedShare;

    // The old value is read before it is overwritten so TearDown can put it back. reports/ must
    // exist because delivered() resolves paths inside it.
    void SetUp() override
    {
        savedShare = qgetenv("KONTORIX_SHARE");
        qputenv("KONTORIX_SHARE", share.path().toUtf8());
        ASSERT_TRUE(QDir(share.path()).mkdir(QStringLiteral("reports")));
    }
    void TearDown() override { qputenv("KONTORIX_SHARE", savedShare); }

    QString delivered(const QString& name) const { return share.filePath(QStringLiteral("reports/") + name); }
    QString own(const QString& name) const { return program.filePath(name); }

    // Lookup depends only on the file being there, so a placeholder body is written unless a
    // template text is given.
    static void write(const QString& path, const QByteArray& text = "{}")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
    }
};

TEST_F(VatFormsTest, TheYearsOwnPairWinsOverTheGenericOneAndTheUsersCopyOverTheDelivered)
{
    for (const char* name : {"UST_ZEM_2009_1.CRD", "UST_ZEM_2009_2.CRD", "UST_ZEM1.CRD", "UST_ZEM2.CRD"})
        write(delivered(QString::fromLatin1(name)));

    struct Case {
        const char* what;
        QStringList ownFiles; // in the program directory
        int year;
        VatFormFiles expected;
    };
    // Setup paths always point into the program directory whether or not the file exists there. A
    // year's second page alone does not make a year pair, so the generic pair is used.
    const QList<Case> cases{
        {"a delivered edition of the year", {}, 2009,
         {delivered("UST_ZEM_2009_1.CRD"), delivered("UST_ZEM_2009_2.CRD"), own("UST_ZEM_2009_1.CRP"),
          own("UST_ZEM_2009_2.CRP")}},
        {"no edition of the year: the generic pair", {}, 2011,
         {delivered("UST_ZEM1.CRD"), delivered("UST_ZEM2.CRD"), own("UST_ZEM1.CRP"), own("UST_ZEM2.CRP")}},
        {"the user's first page beside the delivered second", {"UST_ZEM_2009_1.CRD"}, 2009,
         {own("UST_ZEM_2009_1.CRD"), delivered("UST_ZEM_2009_2.CRD"), own("UST_ZEM_2009_1.CRP"),
          own("UST_ZEM_2009_2.CRP")}},
        {"the user's own edition of a year, in the case it has on disk", {"ust_zem_2011_1.crd", "Ust_Zem_2011_1.Crp"},
         2011,
         {own("ust_zem_2011_1.crd"), own("UST_ZEM_2011_2.CRD"), own("Ust_Zem_2011_1.Crp"), own("UST_ZEM_2011_2.CRP")}},
        {"a lone second page of the year never pairs with the generic first", {"UST_ZEM_2011_2.CRD"}, 2011,
         {delivered("UST_ZEM1.CRD"), delivered("UST_ZEM2.CRD"), own("UST_ZEM1.CRP"), own("UST_ZEM2.CRP")}},
        {"the user's generic pair and printer settings", {"ust_zem2.crd", "UST_ZEM1.crp"}, 2024,
         {delivered("UST_ZEM1.CRD"), own("ust_zem2.crd"), own("UST_ZEM1.crp"), own("UST_ZEM2.CRP")}},
    };
    // Only the program directory is emptied between cases; the four delivered files stay for all
    // of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(program.path()).entryList(QDir::Files))
            QFile::remove(own(name));
        for (const QString& name : c.ownFiles)
            write(own(name));
        const VatFormFiles got = vatFormFiles(program.path(), c.year);
        EXPECT_EQ(got.page1, c.expected.page1);
        EXPECT_EQ(got.page2, c.expected.page2);
        EXPECT_EQ(got.setup1, c.expected.setup1);
        EXPECT_EQ(got.setup2, c.expected.setup2);
    }
}

TEST_F(VatFormsTest, TheTextIsTheTemplateFilledUsersCopyFirst)
{
    ReportValues values;
    values.period = QStringLiteral("März 2009");
    values.vat.base[81] = Amount::fromDouble(100);
    values.vat.tax[81] = Amount::fromDouble(19);
    EXPECT_EQ(vatReturnText(values, program.path()), QString()) << "no template anywhere";

    write(delivered(QStringLiteral("UStvor.TXT")), "geliefert {ZEITRAUM}\n");
    EXPECT_EQ(vatReturnText(values, program.path()), QStringLiteral("geliefert März 2009"));

    // The trailing newline is dropped and amounts are right-aligned. 81N prints whole euros, 81S
    // uses a decimal comma, and the empty 86N prints 0 until suppressZeros blanks it.
    write(own(QStringLiteral("ustvor.txt")), "81 {UST.81N} {UST.81S}\n86 {UST.86N}|\n");
    EXPECT_EQ(vatReturnText(values, program.path()),
              QStringLiteral("81        100      19,00\n86          0|"));
    values.vat.suppressZeros = true;
    EXPECT_EQ(vatReturnText(values, program.path()), QStringLiteral("81        100      19,00\n86 |"));
}

} // namespace
} // namespace kx::test
