/*
 * Tests the open items (OP) of a company year. It covers the table row round trip, starting the
 * open item window from a posting, storing edits, the delete and reopen rules, list queries with
 * sums and sort, personal account lists, searching, dunning and removal. Most tests use
 * OpenItemFixture, whose createItem makes an item for a posting kept in postings by number, whose
 * stored reads an item back and whose money builds amounts. The OpenItemDelete and OpenItemList
 * tests work on plain values without a database.
 */
#include "openitemfixture.h"

#include "posting/openitemdelete.h"
#include "posting/openitemlist.h"

using namespace kx;
using namespace kx::test;

using OpenItems = OpenItemFixture;

// A round trip of every field through openitemtable. Insert assigns nummer and writes Betrag
// rounded to cents, so 100.004 reads back as 100. Update and remove report kOpenItemMissing for a
// row that is gone, while read of a gone row just returns nothing and leaves the error empty.
TEST_F(OpenItems, TableKeepsEveryFieldAndRefusesMissingRows)
{
    OpenItem i;
    i.kontonummer = 70000;
    i.gegenkonto = 4200;
    i.belegnummer = "ER-1";
    i.bezeichnung = "Ware";
    i.opDatum = QDate(2009, 3, 2);
    i.betrag = money(100.004); // written rounded to cents
    i.offen = money(60);
    i.bezahlt = money(40);
    i.verrechnet = money(1.5);
    i.skonto = 2.5;
    i.skonto2 = 1;
    i.termin1 = QDate(2009, 3, 12);
    i.termin2 = QDate(2009, 3, 22);
    i.termin3 = QDate(2009, 4, 1);
    i.mwstSatz = 3;
    i.dialognummer = 7;
    i.stapelnummer = 5;
    i.abschlussdatum = QDate(2009, 3, 20);
    i.status = 2;
    i.mahnung = {QDate(2009, 4, 2), QDate(2009, 4, 20), QDate(), QDate()};
    i.bemerkung = "Bemerkung";
    i.auftrag = "A-1";
    i.fakturaAuftrag = "F-1";
    i.kfmTrans = 1;
    i.kfmAbgeschlossen = 1;
    i.iUpdate = now;
    QString error;
    Transaction t(*db);
    ASSERT_TRUE(openitemtable::insert(*db, i, &error)) << error.toStdString();
    ASSERT_GT(i.nummer, 0);
    OpenItem back = stored(i.nummer);
    EXPECT_EQ(back.betrag, money(100));
    back.betrag = i.betrag;
    // kColumns holds the 32 column names as one comma-separated text.
    EXPECT_EQ(openitemtable::kColumns.count(',') + 1, 32);
    for (auto [a, b] : {std::pair{back.bezeichnung, i.bezeichnung}, {back.belegnummer, i.belegnummer},
                        {back.bemerkung, i.bemerkung}, {back.auftrag, i.auftrag}, {back.fakturaAuftrag, i.fakturaAuftrag}})
        EXPECT_EQ(a, b);
    EXPECT_EQ(back.opDatum, i.opDatum);
    EXPECT_EQ(back.termin3, i.termin3);
    EXPECT_EQ(back.mahnung, i.mahnung);
    EXPECT_EQ(back.iUpdate, now);
    EXPECT_EQ(back.creatingPosting(), 5); // Stapelnummer before Dialognummer
    EXPECT_EQ(back.mwstSatz, 3);
    EXPECT_EQ(back.skonto, 2.5);
    EXPECT_EQ(back.verrechnet, money(1.5));

    back.offen = money(0);
    back.abgeschlossen = 100;
    ASSERT_TRUE(openitemtable::update(*db, back, &error)) << error.toStdString();
    // Offen 0 with Abgeschlossen 100 is read back as settled.
    EXPECT_TRUE(stored(i.nummer).isSettled());
    ASSERT_TRUE(openitemtable::remove(*db, i.nummer, &error));
    EXPECT_FALSE(openitemtable::read(*db, i.nummer, &error));
    EXPECT_TRUE(error.isEmpty());

    // Writing to an item that is gone fails instead of doing nothing.
    EXPECT_FALSE(openitemtable::update(*db, back, &error));
    EXPECT_EQ(error, kOpenItemMissing);
    error.clear();
    EXPECT_FALSE(openitemtable::remove(*db, i.nummer, &error));
    EXPECT_EQ(error, kOpenItemMissing);
}

// An empty Abgeschlossen of an imported item counts as open.
TEST_F(OpenItems, EmptyFieldsReadAsOpenAndEmpty)
{
    // Only account, Betrag and Offen are set, so Abgeschlossen, the MwSt rate, Stapelnummer and
    // Dialognummer stay NULL.
    insertRows(state.Jahrverzeichnis, "OP", {"Kontonummer", "Betrag", "Offen"}, {{10000, 50.0, 50.0}});
    // A null error pointer is accepted.
    const auto items = openItems(*db, OpenItemView::All, 0, OpenItemSort::None, nullptr);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_TRUE(items->first().isOpen());
    EXPECT_FALSE(items->first().mwstSatz);
    EXPECT_EQ(items->first().creatingPosting(), 0);
}

// Terms come from the address of the Soll account, else from that of the Haben account. Dates
// count from the posting date, 2009-06-01: ten days give Termin1 06-11, thirty give Termin3 07-01,
// and Termin2 stays on the posting date.
TEST_F(OpenItems, CreationTakesTheAddressTermsOfSollElseHaben)
{
    // The usual invoice of 119.00 with 2 % / 10 days / 30 days net.
    const OpenItem item = createItem(119, 41);
    EXPECT_EQ(item.betrag, money(119));
    EXPECT_EQ(item.offen, money(119));
    EXPECT_EQ(item.bezahlt, money(0));
    EXPECT_EQ(item.skonto, 2);
    EXPECT_EQ(item.skonto2, 0);
    EXPECT_EQ(item.termin1, QDate(2009, 6, 11));
    EXPECT_EQ(item.termin2, QDate(2009, 6, 1));
    EXPECT_EQ(item.termin3, QDate(2009, 7, 1));
    EXPECT_EQ(item.kontonummer, 10000);
    EXPECT_EQ(item.gegenkonto, 8400);
    EXPECT_EQ(item.belegnummer, "RE-41");
    EXPECT_EQ(item.bezeichnung, "Rechnung 4711");
    EXPECT_EQ(item.dialognummer, 41);
    EXPECT_EQ(item.mwstSatz, 3);
    EXPECT_EQ(item.abgeschlossen, 0);
    EXPECT_TRUE(item.balanced());
    // The posting now links to the new item through its offen field.
    EXPECT_EQ(postings[41].offen, item.nummer);
    EXPECT_EQ(stored(item.nummer).termin3, QDate(2009, 7, 1));

    // A supplier invoice: expense 4200 in Soll has no address, creditor 70000 in Haben has.
    insertRows(state.Jahrverzeichnis, "ADRESSEN", {"KNummer", "Kontonummer", "Skonto1", "Tage1", "Skonto2", "Tage2", "Tage3"},
               {{2, 70000, 3, 7, 1.5, 14, 60}});
    PostingRecord supplier = invoice(50, 42);
    supplier.soll = 4200;
    supplier.haben = 70000;
    QString error;
    // For the supplier, Tage2 14 gives Termin2 06-15 and Tage3 60 gives Termin3 07-31. The amount
    // text 40,555 is read with a decimal comma and rounded to 40.56.
    auto start = startOpenItemWindow(*db, OpenItemWindowMode::Create, supplier, Amount::fromText(" 40,555 "), 70000,
                                     now, &error);
    ASSERT_TRUE(start) << error.toStdString();
    EXPECT_EQ(start->state, OpenItemWindowStart::State::Create);
    EXPECT_EQ(start->item.betrag, money(40.56)); // the amount text, rounded
    EXPECT_EQ(start->item.offen, money(40.56));
    EXPECT_EQ(start->item.gegenkonto, 4200);
    EXPECT_EQ(start->item.skonto, 3);
    EXPECT_EQ(start->item.skonto2, 1.5);
    EXPECT_EQ(start->item.termin2, QDate(2009, 6, 15));
    EXPECT_EQ(start->item.termin3, QDate(2009, 7, 31));

    // Without any address the terms stay 0 and every date is the posting's.
    supplier.haben = 10001;
    start = startOpenItemWindow(*db, OpenItemWindowMode::Create, supplier, {}, 10001, now, &error);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->item.skonto, 0);
    EXPECT_EQ(start->item.termin3, QDate(2009, 6, 1));
}

// Create mode on a posting whose link finds its item opens that item for editing, and a dangling
// link creates a new one. Edit mode on a missing item gives Missing, and on a settled item it
// opens read-only with a notice. The settling case must stay last: it settles the item for good,
// and the store check after the loop needs it settled.
TEST_F(OpenItems, WindowStartAndEditStore)
{
    OpenItem item = createItem(119, 41);
    PostingRecord p = postings[41];
    QString error;
    struct Case {
        const char* name;
        OpenItemWindowMode mode;
        qint64 offen;
        bool settle;
        OpenItemWindowStart::State state;
        QString notice;
    };
    for (const Case& c : {Case{"create on a posting with its item edits", OpenItemWindowMode::Create, item.nummer, false,
                               OpenItemWindowStart::State::Edit, ""},
                          Case{"create on a lost link creates", OpenItemWindowMode::Create, 999, false,
                               OpenItemWindowStart::State::Create, ""},
                          Case{"edit of a missing item closes", OpenItemWindowMode::Edit, 999, false,
                               OpenItemWindowStart::State::Missing, kOpenItemMissing},
                          Case{"edit of a settled item is read-only", OpenItemWindowMode::Edit, item.nummer, true,
                               OpenItemWindowStart::State::Edit, kOpenItemAlreadyClosed}}) {
        if (c.settle) {
            OpenItem s = stored(item.nummer);
            s.abgeschlossen = 100;
            ASSERT_TRUE(openitemtable::update(*db, s, &error));
        }
        // Only the link changes per case; the rest is the posting of item 41.
        p.offen = c.offen;
        auto start = startOpenItemWindow(*db, c.mode, p, {}, 10000, now, &error);
        ASSERT_TRUE(start) << c.name;
        EXPECT_EQ(start->state, c.state) << c.name;
        EXPECT_EQ(start->notice, c.notice) << c.name;
        EXPECT_EQ(start->readOnly, c.settle) << c.name;
    }
    EXPECT_EQ(kOpenItemAlreadyClosed, "Achtung: Der OP ist schon abgeschlossen !");
    EXPECT_EQ(kOpenItemMissing, "Achtung: Der OP wurde nicht gefunden!");

    // A settled item is not stored from the window.
    OpenItem edit = stored(item.nummer);
    EXPECT_FALSE(storeEditedOpenItem(*db, edit, now, &error));
    EXPECT_EQ(error, kOpenItemAlreadyClosed);

    // An open one: Betrag := round2; the payments booked on it stay, Offen
    // is what they leave open.
    OpenItem other = createItem(81, 42);
    // 30 is paid on an item of 81, leaving 51 open. After the edit, Betrag is rounded from 90.005
    // to 90.01, Bezahlt stays 30 and Offen becomes 90.01 − 30 = 60.01.
    OpenItem s = stored(other.nummer);
    s.bezahlt = money(30);
    s.offen = money(51);
    ASSERT_TRUE(openitemtable::update(*db, s, &error));
    edit = s;
    edit.betrag = money(90.005);
    edit.bezeichnung = "geändert";
    edit.status = 4; // not a field of the window: stays as stored
    ASSERT_TRUE(storeEditedOpenItem(*db, edit, now, &error)) << error.toStdString();
    const OpenItem back = stored(other.nummer);
    EXPECT_EQ(back.betrag, money(90.01));
    EXPECT_EQ(back.offen, money(60.01));
    EXPECT_EQ(back.bezahlt, money(30));
    EXPECT_EQ(back.bezeichnung, "geändert");
    EXPECT_EQ(back.status, 0);

    // After the posting is stored, its BuchNr reaches Dialognummer.
    ASSERT_TRUE(setCreatingPosting(*db, other.nummer, 420, &error));
    EXPECT_EQ(stored(other.nummer).dialognummer, 420);
    EXPECT_FALSE(setCreatingPosting(*db, 999, 1, &error));
    EXPECT_EQ(error, kOpenItemMissing);
}

// cancelButton is the index of the cancel button. reopenAnswerOf maps button 0 to Reopen, 1 to
// Continue and -1 to Cancel. In the refusal table, only automatic tax postings are refused: here
// when the item is settled (Abgeschlossen 100) or the posting has two lines.
TEST(OpenItemDelete, QuestionsAndRefusal)
{
    const Question del = deletePostingQuestion();
    EXPECT_EQ(del.text, "ACHTUNG:\n\nMöchten Sie wirklich diese Buchung löschen ?");
    EXPECT_EQ(del.buttons, QStringList({"&Entfernen", "&Abbruch"}));
    EXPECT_EQ(del.cancelButton, 1);
    const Question item = deleteOpenItemQuestion();
    EXPECT_EQ(item.text, "ACHTUNG:\nMöchten Sie wirklich den OP (offenen Posten)\ndieser Buchung entfernen");
    EXPECT_EQ(item.buttons, QStringList({"&Entfernen", "&Abbruch"}));
    const Question reopen = reopenQuestion();
    EXPECT_EQ(reopen.text,
              "ACHTUNG:\nDuch diese Buchung ist ein OP-Ausgeglichen worden!\n\nSoll der OP wieder eröffnet werden?");
    EXPECT_EQ(reopen.buttons, QStringList({"&Eröffnen", "&Weiter", "&Abbruch"}));
    EXPECT_EQ(reopen.cancelButton, 2);
    EXPECT_EQ(reopenAnswerOf(0), ReopenAnswer::Reopen);
    EXPECT_EQ(reopenAnswerOf(1), ReopenAnswer::Continue);
    EXPECT_EQ(reopenAnswerOf(-1), ReopenAnswer::Cancel);
    EXPECT_EQ(kAutomaticTaxPostingMessage, "Dies ist eine automatische Umsatzsteuerbuchung!\rSo lange der OP "
                                           "abgeschlossen ist kann diese\rBuchung nicht entfernt werden!");

    struct Case {
        bool ust;
        int abgeschlossen;
        int lines;
        bool refused;
    };
    for (const Case& c : {Case{true, 100, 1, true}, Case{true, 0, 2, true}, Case{true, 0, 1, false},
                          Case{true, 0, 0, false}, Case{false, 100, 3, false}})
        EXPECT_EQ(refusesAutomaticTaxDelete(c.ust, c.abgeschlossen, c.lines), c.refused)
            << c.ust << " " << c.abgeschlossen << " " << c.lines;
}

// reopen takes the gross amount of the posting being removed and gives back the matching part.
// Equal to SkontoBe, it clears the discount and Offen becomes 2.38. Otherwise Bezahlt drops to 0
// and Offen comes back capped at Betrag: 116.62 with the discount kept, 69 + 50 = 119, and 119
// rather than 200 for the overpayment.
TEST(OpenItemDelete, ReopenGivesBackDiscountOrPayment)
{
    const QDateTime now(QDate(2009, 7, 1), QTime(8, 0));
    struct Case {
        const char* name;
        double skontoBe, bezahlt, offen, brutto;
        double skontoAfter, bezahltAfter, offenAfter;
    };
    for (const Case& c : {
             Case{"the discount posting goes", 2.38, 116.62, 0, 2.38, 0, 116.62, 2.38},
             Case{"the payment of a discounted item goes", 2.38, 116.62, 0, 116.62, 2.38, 0, 116.62},
             Case{"an exact payment goes", 0, 119, 0, 119, 0, 0, 119},
             // An overpayment booked as credit closed the item with its
             // Offen; only that comes back, never more than Betrag.
             Case{"an overpayment kept as credit goes", 0, 119, 0, 200, 0, 0, 119},
             Case{"a partial payment goes", 0, 50, 69, 50, 0, 0, 119},
         }) {
        OpenItem i;
        i.betrag = money(119);
        i.skontoBe = money(c.skontoBe);
        i.bezahlt = money(c.bezahlt);
        i.offen = money(c.offen);
        i.abgeschlossen = 100;
        reopen(i, money(c.brutto), now);
        EXPECT_EQ(i.skontoBe, money(c.skontoAfter)) << c.name;
        EXPECT_EQ(i.bezahlt, money(c.bezahltAfter)) << c.name;
        EXPECT_EQ(i.offen, money(c.offenAfter)) << c.name;
        EXPECT_EQ(i.abgeschlossen, 0) << c.name;
        EXPECT_EQ(i.iUpdate, now) << c.name;
    }
}

TEST_F(OpenItems, ListQueriesSumsAndSort)
{
    createItem(119, 41, "Rechnung B");
    createItem(81, 42, "Rechnung A");
    insertRows(state.Jahrverzeichnis, "OP", {"Kontonummer", "Belegnummer", "Bezeichnung", "Betrag", "Offen", "Abgeschlossen"},
               {{70000, "ER-9", "Lieferung", 40.0, 40.0, 0},
                {10001, "RE-8", "alt", 10.0, 0.0, 100},
                {10001, "RE-7", "offen", 12.5, 12.5, 0}});
    struct Case {
        OpenItemView view;
        qint64 account;
        OpenItemSort sort;
        QStringList bezeichnungen;
        double sum;
    };
    for (const Case& c : {Case{OpenItemView::OneAccount, 10000, OpenItemSort::None, {"Rechnung B", "Rechnung A"}, 200},
                          Case{OpenItemView::OneAccount, 10000, OpenItemSort::Bezeichnung, {"Rechnung A", "Rechnung B"}, 200},
                          Case{OpenItemView::All, 0, OpenItemSort::Offen, {"offen", "Lieferung", "Rechnung A", "Rechnung B"}, 252.5},
                          Case{OpenItemView::DebtorRange, 0, OpenItemSort::Betrag, {"offen", "Rechnung A", "Rechnung B"}, 212.5},
                          Case{OpenItemView::CreditorRange, 0, OpenItemSort::Kontonummer, {"Lieferung"}, 40},
                          Case{OpenItemView::OneAccount, 70001, OpenItemSort::None, {}, 0}}) {
        QString error;
        const auto items = openItems(*db, c.view, c.account, c.sort, &error);
        ASSERT_TRUE(items) << error.toStdString();
        QStringList names;
        for (const OpenItem& i : *items)
            names.append(i.bezeichnung);
        EXPECT_EQ(names, c.bezeichnungen) << int(c.view) << " " << sortColumn(c.sort).toStdString();
        EXPECT_EQ(openItemsSum(*db, c.view, c.account, &error), money(c.sum)) << int(c.view);
    }
    EXPECT_EQ(allItemsView(OpenItemListKind::Debtors), OpenItemView::DebtorRange);
    EXPECT_EQ(allItemsView(OpenItemListKind::Creditors), OpenItemView::CreditorRange);
    EXPECT_EQ(allItemsView(OpenItemListKind::ManageAll), OpenItemView::All);

    // Only the six columns may be sorted by; anything else never reaches SQL.
    EXPECT_EQ(sortOfColumn("termin3"), OpenItemSort::Termin3);
    EXPECT_FALSE(sortOfColumn("Nummer; DROP TABLE OP"));
    EXPECT_FALSE(sortOfColumn("Status"));
    EXPECT_TRUE(openItemsQuery(OpenItemView::OneAccount, 10000, OpenItemSort::Termin3)
                    .sql.endsWith(" AND Kontonummer=? ORDER BY Termin3"));
    EXPECT_EQ(openItemsSumQuery(OpenItemView::DebtorRange, 0).sql,
              "SELECT SUM(Offen) As Summe FROM op WHERE (Kontonummer BETWEEN 10000 AND 69999) AND "
              "COALESCE(Abgeschlossen, 0)<1");
}

// ManageBoth, and PickOfAccount with 0, list all three accounts; PickOfAccount with an account
// lists just that one. The label follows the kind only.
TEST_F(OpenItems, PersonalAccountsOfEachKind)
{
    struct Case {
        OpenItemListKind kind;
        qint64 account;
        QList<qint64> numbers;
        QString label;
    };
    for (const Case& c : {Case{OpenItemListKind::ManageBoth, 0, {10000, 10001, 70000}, "Debitoren/Kreditoren:"},
                          Case{OpenItemListKind::Debtors, 0, {10000, 10001}, "Debitoren:"},
                          Case{OpenItemListKind::Creditors, 0, {70000}, "Kreditoren:"},
                          Case{OpenItemListKind::PickOfAccount, 10000, {10000}, "Debitoren/Kreditoren:"},
                          Case{OpenItemListKind::PickOfAccount, 0, {10000, 10001, 70000}, "Debitoren/Kreditoren:"}}) {
        QString error;
        const auto accounts = personalAccounts(*db, c.kind, c.account, &error);
        ASSERT_TRUE(accounts) << error.toStdString();
        QList<qint64> numbers;
        for (const auto& a : *accounts)
            numbers.append(a.kontonummer);
        EXPECT_EQ(numbers, c.numbers) << int(c.kind);
        EXPECT_EQ(personalAccountsQuery(c.kind, c.account).label, c.label);
    }
}

// Searches from current row 1. A number must match an account number whole, and a name must match
// whole, ignoring case and outer blanks, unless % or * make it a pattern, which then finds the
// first match. No match keeps row 1; blank or bare-wildcard text is not searched at all.
TEST(OpenItemList, AccountSearch)
{
    const QList<PersonalAccount> accounts = {{10000, "Kunde Meier"}, {10001, "Kunde Müller"}, {70000, "Lieferant Schulz"}};
    struct Case {
        const char* typed;
        bool searched;
        bool found;
        int row;
    };
    for (const Case& c : {Case{"70000", true, true, 2}, Case{" kunde müller ", true, true, 1},
                          Case{"kunde", true, false, 1}, // a whole name only, without % or *
                          Case{"%schulz", true, true, 2}, Case{"*UNDE*", true, true, 0},
                          Case{"1000", true, false, 1}, Case{" % ", false, false, 1}, Case{"", false, false, 1}}) {
        const AccountSearchResult r = searchPersonalAccount(accounts, c.typed, 1);
        EXPECT_EQ(r.searched, c.searched) << c.typed;
        EXPECT_EQ(r.found, c.found) << c.typed;
        EXPECT_EQ(r.row, c.row) << c.typed;
    }
}

// Returns the first item whose Bezeichnung or Belegnummer contains the text, ignoring case,
// umlauts included, or -1 when none does. re-20 hits RE-200 before RE-201.
TEST(OpenItemList, ItemSearchFindsTheFirstByTextOrDocument)
{
    QList<OpenItem> items(3);
    items[0].bezeichnung = "Miete März";
    items[0].belegnummer = "RE-100";
    items[1].bezeichnung = "Wartung";
    items[1].belegnummer = "RE-200";
    items[2].bezeichnung = "Wartung Nachtrag";
    items[2].belegnummer = "RE-201";
    EXPECT_EQ(searchOpenItem(items, "wartung"), 1);
    EXPECT_EQ(searchOpenItem(items, "re-20"), 1);
    EXPECT_EQ(searchOpenItem(items, "201"), 2);
    EXPECT_EQ(searchOpenItem(items, "MÄRZ"), 0);
    EXPECT_EQ(searchOpenItem(items, "Gutschrift"), -1);
}

// Status only rises to the level, so 2 after 3 keeps 3 and 1 after 4 keeps 4, while the Mahnung
// date of the given level is set every time. Each step uses now plus the level as its day, so the
// field written can be told apart.
TEST_F(OpenItems, DunningRaisesButNeverLowers)
{
    const OpenItem item = createItem(119, 41);
    QString error;
    struct Step {
        int level;
        int status;
        int dated; // Mahnung field that gets today
    };
    Transaction t(*db);
    for (const Step& s : {Step{3, 3, 3}, Step{2, 3, 2}, Step{4, 4, 4}, Step{1, 4, 1}}) {
        const QDateTime day = now.addDays(s.level);
        ASSERT_TRUE(dunOpenItem(*db, item.nummer, s.level, day, &error)) << error.toStdString();
        const OpenItem back = stored(item.nummer);
        EXPECT_EQ(back.status, s.status) << "level " << s.level;
        EXPECT_EQ(back.mahnung[size_t(s.dated - 1)], day.date()) << "level " << s.level;
    }
    // Level 5 and an unknown item each fail with their own text.
    EXPECT_FALSE(dunOpenItem(*db, item.nummer, 5, now, &error));
    EXPECT_EQ(error, kDunningLevelInvalid);
    EXPECT_FALSE(dunOpenItem(*db, 999, 1, now, &error));
    EXPECT_EQ(error, kOpenItemMissing);
    EXPECT_EQ(kNoOpenItemChosen, "Sie haben keinen OP ausgewählt!");
    EXPECT_EQ(dunningReportFile(2), "MAHN2.LST");
    // The dunning posting query binds the item's creating posting, 41.
    EXPECT_EQ(dunningPostingQuery(item).binds, QVariantList({41}));
}

// removeOpenItem calls the callback with the creating posting number, to clear that posting's link
// before deleting the item; a false return stops it with an error and the item stays.
TEST_F(OpenItems, RemovingAnItemClearsThePostingFirst)
{
    const OpenItem item = createItem(119, 41);
    QString error;
    QList<qint64> cleared;
    {
        // The posting table refuses: the item stays.
        Transaction t(*db);
        EXPECT_FALSE(removeOpenItem(*db, item.nummer, [&](qint64 n) { cleared.append(n); return false; }, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(openitemtable::read(*db, item.nummer));
    Transaction t(*db);
    ASSERT_TRUE(removeOpenItem(*db, item.nummer,
                               [&](qint64 n) {
                                   // Called while the item is still there.
                                   EXPECT_TRUE(openitemtable::read(*db, item.nummer));
                                   cleared.append(n);
                                   return true;
                               },
                               &error))
        << error.toStdString();
    // cleared gathers both calls, the refused one and the successful one, hence 41 twice.
    EXPECT_EQ(cleared, QList<qint64>({41, 41}));
    EXPECT_FALSE(openitemtable::read(*db, item.nummer));
    EXPECT_FALSE(removeOpenItem(*db, item.nummer, {}, &error));
    EXPECT_EQ(error, kOpenItemMissing);
}
