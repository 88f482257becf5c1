#include "accountwindowsfixture.h"

#include "accounts/accountrecord.h"
#include "accounts/tkontoassi.h"
#include "datastore/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kx::gui {
namespace {

class KontoAssiTest : public test::AccountWindowsFixture {
protected:
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(&wizard(), name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    TKontoAssi& wizard()
    {
        if (!wizard_) {
            wizard_ = std::make_unique<TKontoAssi>(context, QString());
            wizard_->show();
        }
        return *wizard_;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(&wizard(), name); }

    std::unique_ptr<TKontoAssi> wizard_;
};

TEST_F(KontoAssiTest, NumberPageShowsWhetherTheNumberIsFree)
{
    auto* state = child<QLabel>(&wizard(), "LB_Status");
    EXPECT_FALSE(button("BB_Weiter")->isEnabled()) << "empty number";
    typeInto("ED_Kontonummer", QStringLiteral("1200"));
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("Belegt durch: ")));
    EXPECT_FALSE(button("BB_Weiter")->isEnabled());
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    EXPECT_EQ(state->text(), QStringLiteral("Kontonummer ist frei"));
    EXPECT_TRUE(button("BB_Weiter")->isEnabled());

    // Enter in the name goes on only with a free number
    typeInto("ED_Kontonummer", QStringLiteral("1200"));
    auto* name = child<QLineEdit>(&wizard(), "ED_Kontobezeichnung");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(wizard().currentPage(), 0);
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(wizard().currentPage(), 1);
}

// The whole road of a money account: the third page shows bank data only,
// and the tax fields typed meanwhile are not stored.
TEST_F(KontoAssiTest, CreatesAMoneyAccountOnALeafOfTheTree)
{
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    typeInto("ED_Kontobezeichnung", QStringLiteral("Sparkasse"));
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 1);

    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("B. Umlaufvermögen")));
    EXPECT_FALSE(button("BB_Weiter")->isEnabled()) << "a node with entries below it";
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    ASSERT_TRUE(button("BB_Weiter")->isEnabled());
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 2);
    EXPECT_FALSE(child<QComboBox>(&wizard(), "CB_Steuersatz")->isVisibleTo(&wizard()));
    EXPECT_TRUE(button("BB_Bankverbindung")->isVisibleTo(&wizard()));
    EXPECT_FALSE(button("BB_Anschrift")->isVisibleTo(&wizard()));
    child<QLineEdit>(&wizard(), "ED_UST_POS")->setText(QStringLiteral("81"));

    button("BB_Anlegen")->click();
    EXPECT_EQ(wizard().result(), QDialog::Accepted);
    EXPECT_EQ(wizard().createdNumber(), QStringLiteral("1205"));
    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 1205);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kontobezeichnung, QStringLiteral("Sparkasse"));
    EXPECT_EQ(stored->levels, (LevelKey{1, 6, 17, 9999}));
    EXPECT_FALSE(stored->ustPos.isValid());
}

TEST_F(KontoAssiTest, RevenueAccountKeepsItsTaxSettingsAndCancelCreatesNothing)
{
    typeInto("ED_Kontonummer", QStringLiteral("8405"));
    child<QLineEdit>(&wizard(), "ED_Kontobezeichnung")->setText(QStringLiteral("Erlöse Shop"));
    button("BB_Weiter")->click();
    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("Umsatzerlöse")));
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 2);
    auto* vat = child<QComboBox>(&wizard(), "CB_Steuersatz");
    ASSERT_TRUE(vat->isVisibleTo(&wizard()));
    ASSERT_GT(vat->count(), 1);
    vat->setCurrentIndex(1);
    child<QLineEdit>(&wizard(), "ED_UST_POS")->setText(QStringLiteral("81"));
    button("BB_Zurueck")->click();
    EXPECT_EQ(wizard().currentPage(), 1);
    button("BB_Weiter")->click();
    button("BB_Anlegen")->click();

    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 8405);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ustPos.toInt(), 81);
    EXPECT_EQ(stored->steuersatz, vat->itemData(1));

    TKontoAssi second(context, QStringLiteral("8406"));
    second.show();
    child<QPushButton>(&second, "BB_Abbruch")->click();
    EXPECT_TRUE(second.createdNumber().isEmpty());
    EXPECT_FALSE(readAccount(year, 8406));
}

} // namespace
} // namespace kx::gui
