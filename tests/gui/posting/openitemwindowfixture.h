#pragma once
#include "core/posting/postingfixture.h"
#include "gui/shell/modalhelper.h"

#include "posting/openitem.h"
#include "posting/postingwindowscontext.h"
#include "posting/top_anlegen.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace kx::test {

inline Amount money(double v)
{
    return Amount::fromDouble(v);
}

// The posting year of PostingFixture with customer 10000 on the terms
// 2 % / 10 days, 30 days net, supplier 70000 without terms, and the context
// the open-item windows take.
struct OpenItemWindowFixture : PostingFixture {
    gui::PostingWindowsContext ctx{state, ui, clock, SessionFixture::settings};

    // The desktop's hooks: the creation window over the prepared item.
    struct WindowHooks : PostingHooks {
        const gui::PostingWindowsContext* ctx = nullptr;
        std::optional<OpenItem> confirmOpenItem(const OpenItem& draft) override
        {
            return gui::confirmOpenItemWindow(*ctx, nullptr, draft);
        }
    };

    void SetUp() override
    {
        PostingFixture::SetUp();
        insertRows(state.Jahrverzeichnis, "ADRESSEN",
                   {"KNummer", "Kontonummer", "Firma1", "Skonto1", "Tage1", "Skonto2", "Tage2", "Tage3"},
                   {{1, 10000, "Meier", 2, 10, 1, 20, 30}});
        insertRows(state.Jahrverzeichnis, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
                   {{10010, "Kunde Schmidt", 4, 9999, 9999}});
        // Discounts granted carry the revenue's key, so their tax side is known.
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET Steuersatz = 1 WHERE Kontonummer = 8736"));
    }

    StoreResult storeWith(PostingHooks& h, const StoreRequest& r)
    {
        PostingEngine engine(*year, *settings, ui, h, clock, hints);
        return engine.store(r);
    }

    // An invoice to a customer (revenue 8400, key 1 at 19 %) of 1 June; its
    // open item is created with the prepared terms. The item's Nummer.
    qint64 invoice(const QString& amount, qint64 customer = 10000, const QString& text = "Rechnung")
    {
        StoreRequest r = request(customer, 8400, amount, 1, EntryMode::Gross, "2009-06-01");
        r.posting.buchungstext = text;
        const StoreResult s = store(r);
        EXPECT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString() << ui.texts().join("|").toStdString();
        return s.posting.offen;
    }

    // A bill of supplier 70000 (expense 4200), key 3.
    qint64 bill(const QString& amount, const QString& text = "Lieferung")
    {
        StoreRequest r = request(4200, 70000, amount, 3, EntryMode::Gross, "2009-06-02");
        r.posting.buchungstext = text;
        const StoreResult s = store(r);
        EXPECT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
        return s.posting.offen;
    }

    // A payment from the customer to the bank that settles item.
    StoreRequest payment(const QString& amount, qint64 item, qint64 customer = 10000)
    {
        StoreRequest r = request(1200, customer, amount, 0, EntryMode::Gross, "2009-06-20");
        r.posting.buchungstext = "Zahlung";
        r.pickedOpenItem = item;
        return r;
    }

    OpenItem item(qint64 nummer) { return openitemtable::read(*year, nummer).value_or(OpenItem()); }

    QList<PostingRecord> postingsSettling(qint64 nummer)
    {
        QList<PostingRecord> out;
        const bool read = year->forEachRow(
            "SELECT " + postingtable::kColumns + " FROM BUCHUNG WHERE OPAbgeschlossen = ? ORDER BY BuchNr", {nummer},
            [&](const QSqlQuery& q) { out.append(postingtable::fromRow(q)); });
        EXPECT_TRUE(read) << year->lastError().toStdString();
        return out;
    }

    // The window as it shows now, into $KONTORIX_SCREENSHOT_DIR (docs/screenshots) when set.
    static void picture(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(w->width(), 1280) << name.toStdString();
        EXPECT_LE(w->height(), 800) << name.toStdString();
        if (!dir.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
        }
    }
};

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline QString labelText(QWidget* w, const char* name)
{
    QLabel* l = child<QLabel>(w, name);
    return l ? l->text() : QString();
}

} // namespace kx::test
