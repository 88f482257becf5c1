/*
 * Posting-window fixture that extends the session fixture with a company whose 2009 year is open.
 * Its year database holds a fixed chart of accounts and three VAT keys, and the fixture reads the
 * posting settings and bundles state, ui, clock and settings into the windows' context. Tests then
 * store postings through a fresh engine, read fields, rows and counts back from the year, and
 * drive widgets by objectName. SetUp must have run first, because every helper relies on year,
 * posting or context.
 */
#pragma once
#include "core/books/sessionfixture.h"

#include "common/errorlist.h"
#include "posting/postingengine.h"
#include "posting/postingsettings.h"
#include "posting/postingwindowscontext.h"
#include "posting/tbuchen.h"
#include "store/database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace kx::test {

// A company (collective accounts 1400 and 1600) with its 2009 open, a few
// accounts of every kind and the VAT keys
//   list position 0 "ohne" 0 %, 1 "19% USt" -> 1776, 2 "19% Vorsteuer" -> 1576;
// 8400 revenue (key 1), 4200 expense (key 2); 1000 "Kasse" and 1200 "Bank"
// are financial accounts (Ebene2 17) with the ranges KA and BA.
struct PostingWindowFixture : SessionFixture {
    CompanyResult company;
    std::unique_ptr<Database> year;
    std::optional<PostingSettings> posting;
    std::unique_ptr<gui::PostingWindowsContext> context;
    ErrorList hints;
    PostingHooks hooks;

    void SetUp() override
    {
        SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert("Firma1", "Buchen GmbH");
        in.fields.insert("MandantenNr", "B1");
        in.year = 2009;
        in.receivables = 1400;
        in.payables = 1600;
        // The collective accounts are the receivables and payables of the input, and a failed
        // creation stops SetUp with its problem text.
        company = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(company.ok) << company.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(company.mandant).ok());
        year = std::make_unique<Database>(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        // Each row holds Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2 and Steuersatz in
        // insert order; only 4200 (key 2) and 8400 (key 1) carry a VAT key, and the others leave
        // it null.
        const QList<QVariantList> accounts = {
            {800, "Gezeichnetes Kapital", 2, 9999, 18, QVariant()}, {1000, "Kasse", 1, 9999, 17, QVariant()},
            {1200, "Bank", 1, 9999, 17, QVariant()},               {1400, "Forderungen", 1, 9999, 9999, QVariant()},
            {1576, "Vorsteuer", 1, 9999, 9999, QVariant()},         {1600, "Verbindlichkeiten", 2, 9999, 9999, QVariant()},
            {1776, "Umsatzsteuer", 2, 9999, 9999, QVariant()},      {4200, "Miete", 0, 0, 4, 2},
            {8400, "Erlöse", 0, 0, 1, 1},                           {10000, "Kunde Meier", 4, 9999, 9999, QVariant()},
            {70000, "Lieferant Schulz", 5, 9999, 9999, QVariant()}};
        for (const QVariantList& a : accounts)
            ASSERT_TRUE(year->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Steuersatz) "
                                   "VALUES (?, ?, ?, ?, ?, ?)",
                                   a))
                << year->lastError().toStdString();
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET Belegnummer = 'KA' WHERE Kontonummer = 1000"));
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET Belegnummer = 'BA' WHERE Kontonummer = 1200"));
        // MWST is emptied first so that only the three keys below exist, and their CB_Index values
        // 0 to 2 match the list positions named above.
        ASSERT_TRUE(year->exec("DELETE FROM MWST"));
        const QList<QVariantList> keys = {{0, "ohne", 0, 0, 0, 0, 0}, {1, "19% USt", 19, 19, 1776, 1776, 1},
                                          {2, "19% Vorsteuer", 19, 19, 1576, 1576, 2}};
        for (const QVariantList& k : keys)
            ASSERT_TRUE(year->exec("INSERT INTO MWST (MwSt_Satz, Name, MwSt, NMwSt, Steuerkonto, NSteuerkonto, CB_Index) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                                   k))
                << year->lastError().toStdString();
        QString error;
        posting = readPostingSettings(state, &error);
        ASSERT_TRUE(posting) << error.toStdString();
        context = std::make_unique<gui::PostingWindowsContext>(gui::PostingWindowsContext{state, ui, clock, settings});
        // This is called on each SetUp so that an entry remembered by an earlier test does not
        // carry into this one.
        gui::TBuchen::forgetLastEntry();
    }

    // The amount is the typed text, for example "238", and it is dated 30 June 2009 with the text
    // Beleg; vatKey 0 is the "ohne" key.
    StoreRequest request(qint64 soll, qint64 haben, const QString& amount, int vatKey = 0)
    {
        StoreRequest r;
        r.posting.soll = soll;
        r.posting.haben = haben;
        r.posting.buchungstext = "Beleg";
        r.inputs.amountText = amount;
        r.inputs.vatKey = vatKey;
        r.inputs.dateText = "2009-06-30";
        return r;
    }

    StoreResult store(const StoreRequest& r)
    {
        // A new engine is built for each call, so each store sees the fixture's current year,
        // settings, hooks and hints.
        PostingEngine engine(*year, *posting, ui, hooks, clock, hints);
        return engine.store(r);
    }

    // The name is pasted into the SQL, so it must be a KONTEN column; the column's value is read
    // as a double and turned into an Amount.
    Amount field(qint64 account, const QString& name)
    {
        return Amount::fromDouble(
            year->scalar("SELECT " + name + " FROM KONTEN WHERE Kontonummer = ?", {account}).toDouble());
    }

    SettingsStore& userSettings() { return settings; }

    // EXPECT rather than ASSERT is used, so a missing child is reported, the test goes on and
    // nullptr is returned.
    template <typename W> static W* child(QWidget* parent, const char* name)
    {
        W* w = parent->findChild<W*>(QString::fromUtf8(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // An ASSERT in a void helper leaves only this function and not the calling test, so the caller
    // keeps running after a window that never became active.
    static void open(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    static QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // Types text into the focused field and presses Enter; returns the
    // objectName of the field that has the focus afterwards.
    static QString enter(const QString& text = {})
    {
        // With no focused widget there is nothing to type into, so the marker <keiner> is returned
        // in place of an objectName.
        QWidget* f = QApplication::focusWidget();
        if (!f)
            return QStringLiteral("<keiner>");
        if (!text.isEmpty())
            QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Return);
        return focused();
    }

    QVariantList row(const QString& sql, const QVariantList& binds = {})
    {
        QVariantList values;
        EXPECT_TRUE(year->forEachRow(sql, binds, [&](const QSqlQuery& q) {
            // Only the first row is collected and later rows are passed over, so a query that
            // matches several rows yields the first one.
            if (!values.isEmpty())
                return;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        }));
        return values;
    }

    // The where text is pasted into the SQL, and the default 1 = 1 counts every posting in
    // BUCHUNG.
    int count(const QString& where = QStringLiteral("1 = 1"))
    {
        return year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE " + where).toInt();
    }
};

} // namespace kx::test
