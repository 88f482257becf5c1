#pragma once
#include "accounts/creditnature.h"
#include "reports/statementdata.h"

namespace kx::test {

// A small classified chart: assets (fixed assets with one sub-kind, current
// assets with the input VAT sub-kind 20, the deficit kind 32 under position
// 12), liabilities (equity with capital, the year's result 31 and open
// carry-forwards 30; payables with output VAT 26) and the profit-and-loss side
// (revenue 1, rent under sub-kind 3, taxes as a position without children).
struct StatementChart {
    struct Row {
        qint64 number;
        const char* name;
        int e0, e1, e2, e3;
        double amount;
        int vatLine = 0;
        int formLine = 0;
    };

    // Balanced: assets 6190 = liabilities 5290 + profit 900.
    std::vector<Row> rows = {
        {400, "BGA", 1, 4, 13, 21, 1000},
        {1200, "Bank", 1, 6, 17, 9999, 5000},
        {1576, "Vorsteuer", 1, 6, 21, 20, 190, 66},
        {800, "Kapital", 2, 7, 18, 9999, 3410},
        {1600, "Verbindlichkeiten", 2, 13, 25, 9999, 1500},
        {1700, "Sonstige Verbindlichkeiten", 2, 13, 25, 9999, 0},
        {1776, "Umsatzsteuer", 2, 13, 26, 9999, 380, 36},
        {8400, "Erlöse", 0, 0, 1, 9999, 2000},
        {4210, "Miete", 0, 2, 7, 3, 1000},
        {4320, "Gewerbesteuer", 0, 3, 9999, 9999, 100},
        {9000, "Saldenvorträge", 3, 9999, 9999, 9999, 0},
    };

    Row& row(qint64 number)
    {
        for (Row& r : rows)
            if (r.number == number)
                return r;
        throw std::logic_error("no such account");
    }

    StatementData data() const
    {
        StatementData d;
        d.positions = {{1, 4, "A. Anlagevermögen"}, {1, 6, "B. Umlaufvermögen"}, {1, 12, "F. Fehlbetrag"},
                       {2, 7, "A. Eigenkapital"},   {2, 13, "C. Verbindlichkeiten"},
                       {0, 0, "Erträge"},           {0, 2, "Aufwendungen"},        {0, 3, "Steuern"}};
        d.kinds = {{4, 13, "Sachanlagen"},  {6, 17, "Bank"},        {6, 21, "Forderungen"},
                   {12, 32, "Fehlbetrag"},  {7, 18, "Kapital"},     {7, 31, "Jahresergebnis"},
                   {7, 30, "Saldenvorträge"}, {13, 25, "Lieferanten"}, {13, 26, "Umsatzsteuer"},
                   {0, 1, "Umsatzerlöse"},  {2, 7, "Sonstige Aufwendungen"}};
        d.subKinds = {{13, 21, "Betriebsausstattung"}, {21, 20, "Vorsteuer"}, {7, 3, "Raumkosten"}};
        std::vector<StatementAccount> accounts;
        for (const Row& r : rows) {
            StatementAccount a;
            a.number = r.number;
            a.name = QString::fromUtf8(r.name);
            a.ebene0 = r.e0;
            a.ebene1 = r.e1;
            a.ebene2 = r.e2;
            a.ebene3 = r.e3;
            a.vatLine = r.vatLine;
            a.formLine = r.formLine;
            a.creditNatured = isCreditNatured(r.e0, r.e1, r.e2);
            a.amount = Amount::fromDouble(r.amount).round(2);
            accounts.push_back(a);
        }
        d.setAccounts(std::move(accounts));
        return d;
    }
};

inline Amount money(double v) { return Amount::fromDouble(v); }

} // namespace kx::test
