#include "splitwindowfixture.h"

#include <QAction>
#include <QCheckBox>

#include "posting/tbuchen.h"
#include "posting/tmacro_li.h"
#include "posting/tmacros.h"
#include "posting/tsplittform.h"

using namespace kx;
using namespace kx::test;
using gui::TMacros;

namespace {

// The template window with a range RE whose last number is 41.
struct TemplateWindows : SplitWindowFixture {
    void SetUp() override
    {
        SplitWindowFixture::SetUp();
        insert("Belegnr", {"Beleg", "Nummer", "DeAktiv"}, {{"", 0, 0}, {"RE", 41, 0}});
    }

    void typeTemplate(QWidget* w, const QString& range, const QString& debit, const QString& credit,
                      const QString& text, const QString& amount, bool net, const QString& group = {})
    {
        auto* ranges = widget<QComboBox>(w, "CB_Nummer");
        ranges->setCurrentIndex(ranges->findText(range));
        enter(w, "TSoll", debit);
        enter(w, "THaben", credit);
        enterText(w, "TText", text);
        enter(w, "Betrag", amount);
        widget<QComboBox>(w, "CB_Br_Ne")->setCurrentIndex(net ? 1 : 0);
        enter(w, "DB_Splittnummer", group);
        press(w, "BT_Buchen");
    }
};

} // namespace

// A net template with the 19 % key keeps gross 119 and net 100 and names its
// range; a line without accounts and text is not stored.
TEST_F(TemplateWindows, TemplateWindowStoresNetAndRefusesBlankLines)
{
    TMacros w(context());
    showActive(&w);
    EXPECT_EQ(w.windowTitle(), "Macrobuchungen");
    typeTemplate(&w, "RE", "1200", "8400", "Miete", "100", true);
    EXPECT_EQ(widget<QComboBox>(&w, "CB_Nummer")->currentText(), "RE");
    EXPECT_EQ(widget<QLineEdit>(&w, "TSoll")->text(), "") << "a new line follows";
    typeTemplate(&w, "", "", "", "", "5", false);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MACRO").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Brutto FROM MACRO").toDouble(), 119.0);
    EXPECT_EQ(scalar("SELECT Netto FROM MACRO").toDouble(), 100.0);
    EXPECT_EQ(scalar("SELECT MwSt FROM MACRO").toInt(), 1) << "the key the revenue account preselects";
    EXPECT_EQ(scalar("SELECT Buchungsnummer FROM MACRO").toString(), "RE");
    EXPECT_EQ(widget<QTableWidget>(&w, "DBGrid1")->rowCount(), 1);

    // Chosen in the list, changed and stored again: still one line.
    auto* list = widget<QTableWidget>(&w, "DBGrid1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
    EXPECT_EQ(widget<QLineEdit>(&w, "Betrag")->text(), "100,00");
    EXPECT_EQ(widget<QComboBox>(&w, "CB_Br_Ne")->currentIndex(), 1);
    enter(&w, "Betrag", "200");
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MACRO").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Brutto FROM MACRO").toDouble(), 238.0);

    list->setCurrentCell(0, 0);
    ui.addAnswer(0);
    press(&w, "BT_Loeschen");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MACRO").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 0) << "templates never post";
}

// A single template comes back for the entry mask: its accounts, the gross
// amount and key, and its range, from which the store draws RE42.
TEST_F(TemplateWindows, SingleTemplateFillsTheMaskAndDrawsFromItsRange)
{
    {
        TMacros w(context());
        showActive(&w);
        typeTemplate(&w, "", "4900", "1000", "Porto", "5", false);
        typeTemplate(&w, "RE", "1200", "8400", "Miete", "100", true);
    }
    whenModal("TMacro_li", [](QWidget* list) {
        EXPECT_EQ(list->windowTitle(), "Macrobuchungen (Buchungsschablonen)");
        EXPECT_FALSE(widget<QCheckBox>(list, "CB_NurKonto")->isVisible());
        // "nach Buchungstext", searched for Miete, taken with Enter in the search field.
        widget<QComboBox>(list, "CB_Sort")->setCurrentIndex(3);
        auto* search = widget<QLineEdit>(list, "ED_Suchen");
        search->setFocus();
        QTest::keyClicks(search, "Mie");
        QTest::keyClick(search, Qt::Key_Return);
    });
    const std::optional<StoreRequest> mask = gui::applyTemplateWindow(context(), nullptr, 0);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->posting.soll, 1200);
    EXPECT_EQ(mask->posting.haben, 8400);
    EXPECT_EQ(mask->posting.buchungsnummer, "");
    EXPECT_EQ(mask->inputs.rangeName, "RE");
    EXPECT_EQ(mask->inputs.amountFieldText(), "119,00");
    EXPECT_EQ(mask->inputs.vatKey, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 0) << "a single template is not stored";
    EXPECT_EQ(settings.readString("WINPOS\\MACRO", "SORT"), "3");

    // The posting window completes the date and stores it.
    StoreRequest r = *mask;
    r.inputs.dateText = "30.06.2009";
    r.viaPostAction = true;
    QString error;
    const auto postingSettings = readPostingSettings(state, &error);
    ASSERT_TRUE(postingSettings);
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(*year, *postingSettings, ui, hooks, clock, hints);
    ASSERT_EQ(engine.store(r).status, StoreStatus::Stored);
    EXPECT_EQ(scalar("SELECT Buchungsnummer FROM BUCHUNG").toString(), "RE42");
    EXPECT_EQ(scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 42);
    EXPECT_EQ(scalar("SELECT Netto FROM BUCHUNG").toDouble(), 100.0);
    expectBalancesReplay();
}

// A template of two lines: each line is stored after the store question,
// under a new group number, and the split window opens on the group.
TEST_F(TemplateWindows, MultiLineTemplateBecomesASplitPosting)
{
    {
        TMacros w(context());
        showActive(&w);
        typeTemplate(&w, "RE", "1200", "8400", "Teil 1", "119", false, "5");
        typeTemplate(&w, "RE", "1200", "8300", "Teil 2", "107", false, "5");
    }
    int splitLines = -1;
    whenModal("TMacro_li", [&](QWidget* list) {
        widget<QTableWidget>(list, "DBGrid1")->setCurrentCell(1, 0);
        QTest::mouseClick(widget<QPushButton>(list, "BT_Uebernehmen"), Qt::LeftButton);
        whenModal("TSplittform", [&](QWidget* split) {
            splitLines = widget<QTableWidget>(split, "DBGrid1")->rowCount();
            EXPECT_EQ(widget<QLabel>(split, "Lb_Rest")->text(), "0,00");
            QTest::mouseClick(widget<QPushButton>(split, "BT_Ende"), Qt::LeftButton);
        });
    });
    ui.addAnswer(0);
    ui.addAnswer(0);
    EXPECT_FALSE(gui::applyTemplateWindow(context(), nullptr, 1));
    EXPECT_EQ(splitLines, 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1").toInt(), 2) << "applied from \"Dialogbuchen\"";
    EXPECT_EQ(ui.texts().count(kStoreQuestion), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = 6").toInt(), 2)
        << "a new group after the templates' 5";
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Buchungsnummer) FROM BUCHUNG").toInt(), 2);
    EXPECT_EQ(scalar("SELECT MIN(Buchungsnummer) FROM BUCHUNG").toString(), "RE42");
    EXPECT_EQ(scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 43);
    EXPECT_EQ(scalar("SELECT MIN(Datum) FROM BUCHUNG").toString(), "2009-05-04") << "today, as no date was given";
    EXPECT_DOUBLE_EQ(saldo(1200), 226.0);
    expectBalancesReplay();
}

// A single template applied in the posting window: the mask shows its
// range and the currency its amount was typed in, and the store draws from
// that range. Its accounts are taken as if typed and left: the key they
// preselect only when the template names none, and the open items of a
// debtor on the credit side are offered.
TEST_F(TemplateWindows, SingleTemplateInThePostingWindowKeepsRangeCurrencyAndRunsTheLeaveLogic)
{
    insert("KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
           {{10000, "Kunde Meier", 4, 9999, 9999}});
    insert("MACRO", {"Buchungsnummer", "Soll", "Haben", "Buchungstext", "Brutto", "Netto", "MwSt", "Geld", "Art"},
           {{"RE", 4200, 1200, "Miete DM", 195.58, 0, QVariant(), state.WaehrungLand, 0},
            {QVariant(), 4200, 1200, "Miete ohne", 50, 0, 0, QVariant(), 0},
            {QVariant(), 1200, 10000, "Zahlung Meier", 10, 0, 1, QVariant(), 0}});
    gui::TBuchen::forgetLastEntry();
    gui::TBuchen w(context(), gui::TBuchen::Batch);
    showActive(&w);
    QList<qint64> offered;
    gui::PostingWindowLinks links;
    links.applyTemplate = [this](QWidget* parent, int area, qint64 account) {
        return gui::applyTemplateWindow(context(), parent, area, account);
    };
    links.pickOpenItem = [&](QWidget*, qint64 account) -> std::optional<qint64> {
        offered.append(account);
        return std::nullopt;
    };
    w.setLinks(links);
    const auto apply = [&](const QString& text) {
        whenModal("TMacro_li", [text](QWidget* list) {
            auto* grid = widget<QTableWidget>(list, "DBGrid1");
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (grid->item(r, c) && grid->item(r, c)->text() == text)
                        grid->setCurrentCell(r, 0);
            QTest::mouseClick(widget<QPushButton>(list, "BT_Uebernehmen"), Qt::LeftButton);
        });
        widget<QAction>(&w, "Action_Marco")->trigger();
        return QStringList{widget<QComboBox>(&w, "CB_Nummer")->currentText(), widget<QLabel>(&w, "Label10")->text(),
                           widget<QLineEdit>(&w, "Betrag")->text(), widget<QComboBox>(&w, "CB_MwSt")->currentText()};
    };

    EXPECT_EQ(apply("Miete ohne"), (QStringList{"", "EUR", "50,00", "ohne"})) << "the template's own key stays";
    EXPECT_EQ(apply("Zahlung Meier"), (QStringList{"", "EUR", "10,00", "19% USt"}));
    EXPECT_EQ(offered, QList<qint64>{10000}) << "the debtor's items, as on leaving Habenkonto";
    EXPECT_EQ(apply("Miete DM"), (QStringList{"RE", "DM", "195,58", "19% Vorsteuer"}))
        << "no key in the template: the rent account's";

    enter(&w, "DateEdit1", "30.06.2009");
    press(&w, "BT_Buchen");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("SELECT Buchungsnummer FROM BUCHUNG").toString(), "RE42");
    EXPECT_EQ(scalar("SELECT Geld FROM BUCHUNG").toInt(), state.WaehrungLand);
    EXPECT_DOUBLE_EQ(scalar("SELECT Brutto FROM BUCHUNG").toDouble(), 100.0) << "195.58 DM in the book currency";
    EXPECT_EQ(scalar("SELECT MwSt FROM BUCHUNG").toInt(), 3);
    expectBalancesReplay();
}

// Accounts typed as names are looked up as in the posting window: the one
// account with that exact name; no account or several store nothing.
TEST_F(TemplateWindows, TemplateWindowTakesAccountsByTheirExactName)
{
    insert("KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
           {{1210, "Porto", 1, 9999, 17}});
    TMacros w(context());
    showActive(&w);
    typeTemplate(&w, "", "bank", "miete", "Miete", "119", false);
    EXPECT_EQ(scalar("SELECT Soll || '/' || Haben FROM MACRO").toString(), "1200/4200");
    const struct {
        const char* debit;
        const char* credit;
        QString message;
    } refused[] = {
        {"Gibtsnicht", "8400", "Das Sollkonto: Gibtsnicht existiert nicht!"},
        {"1200", "Porto", "Das Habenkonto: Porto ist nicht eindeutig! Mehrere Konten tragen diese Bezeichnung, "
                          "bitte die Kontonummer eingeben."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.debit);
        const qsizetype shown = ui.texts().size();
        typeTemplate(&w, "", c.debit, c.credit, "Verkauf", "119", false);
        EXPECT_EQ(ui.texts().mid(shown), QStringList{c.message});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM MACRO").toInt(), 1);
    }
}

// A chosen line keeps its own key when its account field is only passed
// through: the rent account's key is preselected only for an account the
// user changed, and then shown before "&Buchen" stores it.
TEST_F(TemplateWindows, AChosenLinesKeyStaysUnlessTheUserChangesItsAccount)
{
    insert("MACRO", {"Soll", "Haben", "Buchungstext", "Brutto", "Netto", "MwSt", "Art"},
           {{4200, 1200, "Miete", 50, 0, 0, 0}});
    TMacros w(context());
    showActive(&w);
    auto* list = widget<QTableWidget>(&w, "DBGrid1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
    auto* debit = widget<QLineEdit>(&w, "TSoll");
    QTest::mouseClick(debit, Qt::LeftButton);
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT MwSt FROM MACRO").toInt(), 0) << "the line's own key";

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
    QTest::mouseClick(debit, Qt::LeftButton);
    debit->selectAll();
    QTest::keyClicks(debit, "4200");
    press(&w, "BT_Buchen");
    EXPECT_EQ(widget<QComboBox>(&w, "CB_MwSt")->currentText(), "19% Vorsteuer");
    EXPECT_EQ(scalar("SELECT MwSt FROM MACRO").toInt(), 0) << "a key is shown before it is stored";
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT MwSt FROM MACRO").toInt(), 3);
}

TEST_F(TemplateWindows, Pictures)
{
    TMacros w(context());
    showActive(&w);
    typeTemplate(&w, "RE", "1200", "8400", "Miete", "100", true);
    typeTemplate(&w, "", "4900", "1000", "Porto", "5", false);
    w.resize(1000, 700);
    picture(&w);
    gui::TMacro_li list(context(), 1200);
    EXPECT_EQ(widget<QCheckBox>(&list, "CB_NurKonto")->text(), "nur Konto 1200");
    EXPECT_EQ(widget<QTableWidget>(&list, "DBGrid1")->rowCount(), 1) << "only the templates with 1200";
    picture(&list);
}

// The cash book opened the template picker without its account, so "nur
// Konto <n>" was never offered: it is, checked, and lists only the
// templates of the cash account until it is cleared.
TEST_F(TemplateWindows, TheCashBookOffersOnlyTheTemplatesOfItsAccount)
{
    insert("MACRO", {"Soll", "Haben", "Buchungstext", "Brutto", "Art"},
           {{4200, 1000, "Porto bar", 5, 0}, {4200, 1200, "Miete", 800, 0}});
    gui::TBuchen w(context(), gui::TBuchen::CashBook, 1000, "Kasse~#~");
    gui::PostingWindowLinks links;
    links.applyTemplate = [this](QWidget* parent, int area, qint64 account) {
        return gui::applyTemplateWindow(context(), parent, area, account);
    };
    w.setLinks(links);
    QString offered;
    int listed = -1;
    int listedAll = -1;
    whenModal("TMacro_li", [&](QWidget* list) {
        auto* only = widget<QCheckBox>(list, "CB_NurKonto");
        offered = only->isVisible() && only->isChecked() ? only->text() : QString();
        listed = widget<QTableWidget>(list, "DBGrid1")->rowCount();
        only->setChecked(false);
        QTest::qWait(400); // the list follows after its timer
        listedAll = widget<QTableWidget>(list, "DBGrid1")->rowCount();
        QTest::mouseClick(widget<QPushButton>(list, "BT_Abbruch"), Qt::LeftButton);
    });
    widget<QAction>(&w, "Action_Marco")->trigger();
    EXPECT_EQ(offered, "nur Konto 1000");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(listedAll, 2);
}
