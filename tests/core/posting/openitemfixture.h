#pragma once
#include "core/books/yearfixture.h"

#include "posting/openitem.h"
#include "posting/openitemcreation.h"
#include "posting/postingrecord.h"
#include "store/database.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>

namespace kx {
inline void PrintTo(const Amount& a, std::ostream* os)
{
    *os << a.toDouble();
}
} // namespace kx

namespace kx::test {

inline Amount money(double v)
{
    return Amount::fromDouble(v);
}

// The company year of YearFixture with a 19 % key (3: tax 1776, cash-basis
// tax 1777, discount 8736, reduction 8720), a first key 1 without tax, the
// discount and reduction accounts, and customer 10000 with the terms
// 2 % / 10 days, 30 days net.
struct OpenItemFixture : YearFixture {
    QDateTime now{QDate(2009, 6, 30), QTime(10, 0)};
    std::unique_ptr<Database> db;
    QHash<qint64, PostingRecord> postings; // stored postings by BuchNr, as the engine would read them

    void SetUp() override
    {
        YearFixture::SetUp();
        const QString J = state.Jahrverzeichnis;
        insertRows(J, "MWST",
                   {"MwSt_Satz", "Name", "MwSt", "NMwSt", "Steuerkonto", "NSteuerkonto", "IST_Steuerkonto", "Skonto",
                    "Minderung", "CB_Index"},
                   {{1, "ohne", 0, 0, 0, 0, 0, 0, 0, 0}, {3, "19 %", 19, 19, 1776, 1776, 1777, 8736, 8720, 1}});
        insertRows(J, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "Steuersatz"},
                   {{8736, "Gewährte Skonti 19 %", 0, 0, 1, 3}, {8720, "Erlösminderungen 19 %", 0, 0, 1, 3},
                    {10001, "Kunde Müller", 4, 9999, 9999, QVariant()}});
        insertRows(J, "ADRESSEN", {"KNummer", "Kontonummer", "Firma1", "Skonto1", "Tage1", "Skonto2", "Tage2", "Tage3"},
                   {{1, 10000, "Meier", 2, 10, 0, 0, 30}});
        db = std::make_unique<Database>(J, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db->isOpen());
    }

    // An invoice to customer 10000 (Soll) over revenue 8400, key 3, of 1 June.
    PostingRecord invoice(double brutto, qint64 buchNr, const QString& text = "Rechnung 4711")
    {
        PostingRecord p;
        p.buchNr = buchNr;
        p.buchungsnummer = QStringLiteral("RE-%1").arg(buchNr);
        p.datum = QDate(2009, 6, 1);
        p.soll = 10000;
        p.haben = 8400;
        p.brutto = money(brutto);
        p.mwst = 3;
        p.buchungstext = text;
        p.art = 1;
        return p;
    }

    // The stored item of an invoice, created as the check routine does.
    OpenItem createItem(double brutto, qint64 buchNr, const QString& text = "Rechnung 4711")
    {
        PostingRecord p = invoice(brutto, buchNr, text);
        QString error;
        auto start = startOpenItemWindow(*db, OpenItemWindowMode::Create, p, {}, 10000, now, &error);
        EXPECT_TRUE(start) << error.toStdString();
        OpenItem item = start->item;
        Transaction t(*db);
        EXPECT_TRUE(storeNewOpenItem(*db, item, p, now, &error)) << error.toStdString();
        EXPECT_TRUE(t.commit());
        postings.insert(buchNr, p);
        return item;
    }

    OpenItem stored(qint64 nummer)
    {
        QString error;
        auto item = openitemtable::read(*db, nummer, &error);
        EXPECT_TRUE(item) << "item " << nummer << " " << error.toStdString();
        return item.value_or(OpenItem());
    }
};

} // namespace kx::test
