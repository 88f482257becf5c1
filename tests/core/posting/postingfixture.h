/*
 * Test fixture for posting tests. SetUp adds five VAT keys and their tax, discount and travel-cost
 * accounts to the YearFixture year, ties 8400 and 4200 to keys, opens a connection on the year and
 * reads the posting settings. The helpers build a store request, run store or remove through a new
 * PostingEngine, and read single KONTEN columns back as amounts. Every engine shares the same
 * connection, settings, hooks, hints, ui and clock. Answers scripted on ui and hints collected in
 * one call therefore stay visible to later calls.
 */
#pragma once
#include "core/books/yearfixture.h"
#include "support/balancedrift.h"

#include "common/errorlist.h"
#include "posting/balances.h"
#include "posting/postingengine.h"
#include "posting/postingtable.h"
#include "posting/postingwriter.h"

#include <QSqlQuery>


namespace kx::test {

// A year of 2009 with the accounts of YearFixture plus tax accounts and VAT
// keys, the posting settings read from it and an engine over the year:
//   list position 0 key 0 "ohne"          0 %
//                 1 key 1 "19% USt"       19 %  -> 1776
//                 2 key 2 "7% USt"         7 %  -> 1771
//                 3 key 3 "19% Vorsteuer" 19 %  -> 1576, cash basis 1577, discount 8736
//                 4 key 4 "9,9% RKosten" 9.9 % of the gross -> 1576
// 8400 revenue (key 1), 8300 revenue 7 % (key 2), 4200 expense (key 3),
// 4210 expense with key 4, 1777 a tax account (Funktion 1).
struct PostingFixture : YearFixture {
    // Connection used by the engines and by field(). It is opened only after every setup row is
    // written.
    std::unique_ptr<Database> year;
    // Stays empty until readSettings succeeds. store and remove dereference it, so it must be read
    // first.
    std::optional<PostingSettings> settings;
    // Every engine gets this by reference, so hints from earlier calls pile up here across one
    // test.
    ErrorList hints;
    PostingHooks hooks;

    void SetUp() override
    {
        YearFixture::SetUp();
        // Columns are listed once and each row follows that order. Row 4 is the only one with
        // RKosten set.
        insertRows(state.Jahrverzeichnis, "MWST",
                   {"MwSt_Satz", "Name", "MwSt", "NMwSt", "Steuerkonto", "NSteuerkonto", "IST_Steuerkonto", "Skonto",
                    "RKosten", "CB_Index"},
                   {{0, "ohne", 0, 0, 0, 0, 0, 0, 0, 0},
                    {1, "19% USt", 19, 19, 1776, 1776, 1778, 8736, 0, 1},
                    {2, "7% USt", 7, 7, 1771, 1771, 0, 0, 0, 2},
                    {3, "19% Vorsteuer", 19, 19, 1576, 1576, 1577, 3736, 0, 3},
                    {4, "9,9% RKosten", 9.9, 9.9, 1576, 1576, 0, 0, 1, 4}});
        insertRows(state.Jahrverzeichnis, "KONTEN",
                   {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "Steuersatz", "Funktion"},
                   {{1771, "Umsatzsteuer 7%", 2, 9999, 9999, QVariant(), 0},
                    {1577, "Vorsteuer nicht fällig", 1, 9999, 9999, QVariant(), 0},
                    {1778, "Umsatzsteuer nicht fällig", 2, 9999, 9999, QVariant(), 0},
                    {1777, "Umsatzsteuer direkt", 2, 9999, 9999, QVariant(), 1},
                    {8300, "Erlöse 7%", 0, 0, 1, 2, 0},
                    {8736, "Gewährte Skonti", 0, 0, 1, QVariant(), 0},
                    {3736, "Erhaltene Skonti", 0, 0, 4, QVariant(), 0},
                    {4210, "Reisekosten", 0, 0, 4, 4, 0}});
        // The key links for 8400 and 4200 are written over a separate connection, before the
        // settings are read below.
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db.exec("UPDATE KONTEN SET Steuersatz = 1 WHERE Kontonummer = 8400"));
        ASSERT_TRUE(db.exec("UPDATE KONTEN SET Steuersatz = 3 WHERE Kontonummer = 4200"));
        year = std::make_unique<Database>(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        // Runs last, so the settings see every row and update above.
        readSettings();
    }

    void readSettings()
    {
        QString error;
        settings = readPostingSettings(state, &error);
        // A fatal assertion only leaves this void helper, not SetUp. That is also why the read
        // cannot return a value.
        ASSERT_TRUE(settings) << error.toStdString();
    }

    // The defaults are key 0 (no tax), gross entry and a date inside 2009. The text is always
    // Beleg, and the amount stays text so the engine parses it as typed input.
    StoreRequest request(qint64 soll, qint64 haben, const QString& amount, int vatKey = 0,
                         EntryMode mode = EntryMode::Gross, const QString& date = "2009-06-30")
    {
        StoreRequest r;
        r.posting.soll = soll;
        r.posting.haben = haben;
        r.posting.buchungstext = "Beleg";
        r.inputs.amountText = amount;
        r.inputs.vatKey = vatKey;
        r.inputs.mode = mode;
        r.inputs.dateText = date;
        return r;
    }

    StoreResult store(const StoreRequest& r)
    {
        // A new engine per call over the shared fixture state, so a test can change settings
        // between calls.
        PostingEngine engine(*year, *settings, ui, hooks, clock, hints);
        return engine.store(r);
    }

    // Questions the engine asks while deleting are answered from ui, so a test scripts them
    // beforehand.
    DeleteResult remove(qint64 buchNr)
    {
        PostingEngine engine(*year, *settings, ui, hooks, clock, hints);
        return engine.remove(buchNr);
    }

    // A column name cannot be bound, so it is quoted into the SQL while the account number is
    // bound. The double read is then turned into an Amount.
    Amount field(qint64 account, const QString& name)
    {
        return Amount::fromDouble(
            year->scalar("SELECT " + quoteName(name) + " FROM KONTEN WHERE Kontonummer = ?", {account}).toDouble());
    }
};

} // namespace kx::test
