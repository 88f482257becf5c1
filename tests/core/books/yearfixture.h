/*
 * YearFixture adds to SessionFixture a company that SetUp creates and chooses, so state points at
 * its year directory for 2009. SetUp fills KONTEN with thirteen accounts whose Ebene0 values run
 * from 0 to 5, covering every account kind the carry-forward treats. post() stores postings of
 * 2009 dated 2009-06-30 with Art 1, and scalar() reads a single value from the database of a
 * directory.
 */
#pragma once
#include "support/datadir_helpers.h"
#include "sessionfixture.h"

#include "store/database.h"

namespace kx::test {

// An opened company (no chart, collective accounts 1400 and 1600) in its
// first year 2009 with accounts of every kind the carry-forward treats.
struct YearFixture : SessionFixture {
    CompanyResult company;

    // The base SetUp runs first, so the session exists before createCompany uses its locks.
    void SetUp() override
    {
        SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert("Firma1", "Jahre GmbH");
        in.fields.insert("MandantenNr", "J1");
        in.year = 2009;
        in.receivables = 1400;
        in.payables = 1600;
        company = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(company.ok) << company.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(company.mandant).ok());
        // After chooseCompany, state must carry the receivables account given in the input.
        ASSERT_EQ(state.SammelkontoForderungen, 1400);
        insertRows(state.Jahrverzeichnis, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
                   {{800, "Gezeichnetes Kapital", 2, 9999, 18},
                    {960, "Darlehen", 2, 9999, 9999},
                    {1000, "Kasse", 1, 9999, 9999},
                    {1200, "Bank", 1, 9999, 9999},
                    {1400, "Forderungen", 1, 9999, 9999},
                    {1576, "Vorsteuer", 1, 9999, 9999},
                    {1600, "Verbindlichkeiten", 2, 9999, 9999},
                    {1776, "Umsatzsteuer", 2, 9999, 9999},
                    {4200, "Miete", 0, 0, 4},
                    {8400, "Erlöse", 0, 0, 1},
                    {9000, "Saldenvorträge Sachkonten", 3, 9999, 9999},
                    {10000, "Kunde Meier", 4, 9999, 9999},
                    {70000, "Lieferant Schulz", 5, 9999, 9999}});
    }

    // Postings of 2009 (Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto).
    void post(const QList<QVariantList>& rows)
    {
        QList<QVariantList> full;
        // r is a copy, so appending the date and Art leaves the caller's rows as they were; each
        // row must give the seven values in the order of the comment above.
        for (QVariantList r : rows)
            full.append(r << "2009-06-30" << 1);
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum", "Art"},
                   full);
    }

    QVariant scalar(const QString& dir, const QString& sql, const QVariantList& binds = {})
    {
        Database db(dir, Database::Mode::ExistingOnly);
        return db.scalar(sql, binds);
    }
};

} // namespace kx::test
