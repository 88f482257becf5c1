// Builds a company in a temporary data root whose 2009 has many accounts and
// postings, for the fiscal-year benchmarks.
#pragma once
#include "common/clock.h"
#include "common/progress.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "books/companies.h"
#include "store/database.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "support/teardown.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace bench {

// Members are built in declaration order and destroyed in reverse. So the temporary directory
// exists before the settings take a path inside it, and the session, declared last, is destroyed
// before the state, questions and settings it was built from.
struct YearData {
    QTemporaryDir home;
    // The settings file sits inside the temporary directory, so it goes away with the directory.
    kx::SettingsStore settings{home.filePath(QStringLiteral("ZEM-FIBU.ini"))};
    kx::CompanyState state;
    kx::ScriptedQuestions ui;
    kx::SystemClock clock;
    kx::NullProgress progress;
    std::unique_ptr<kx::DataSession> session;

    // 5,000 accounts of every kind (P&L, assets, liabilities, debtors,
    // creditors, one opening-balance account) and `postings` postings
    // between them, a third with tax.
    bool build(int accounts, int postings)
    {
        // The session must start on the data root before a company can be created under it. A
        // failed start returns false and leaves no company.
        session = std::make_unique<kx::DataSession>(state, ui, settings);
        const QString p = home.filePath(QStringLiteral("P"));
        if (!session->start(p, QStringLiteral(KONTORIX_BENCH_SHARE_DIR)))
            return false;
        kx::CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Messung GmbH"));
        in.year = 2009;
        in.receivables = 1400;
        in.payables = 1600;
        // The receivables and payables account numbers given here are the accounts 1400 and 1600
        // inserted below.
        const kx::CompanyResult made = kx::createCompany(p, in, ui, clock, session->locks(), progress);
        if (!made.ok || !session->chooseCompany(made.mandant).ok())
            return false;
        // Every insert goes into the year database inside one transaction. Nothing is committed
        // unless every checked insert succeeds and commit at the end runs.
        kx::Database j(state.Jahrverzeichnis);
        kx::Transaction t(j);
        QSqlQuery a = j.query();
        a.prepare(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2) VALUES (?, ?, ?, ?, ?)"));
        const auto addAccount = [&](int nr, int e0, int e1, int e2) {
            a.bindValue(0, nr);
            a.bindValue(1, QStringLiteral("Konto %1").arg(nr));
            a.bindValue(2, e0);
            a.bindValue(3, e1);
            a.bindValue(4, e2);
            return a.exec();
        };
        // These six fixed accounts are inserted without checking their result. Account 1576 is the
        // one the taxed postings name as their tax account.
        addAccount(9000, 3, 9999, 9999);
        addAccount(800, 2, 9999, 18);
        addAccount(1400, 1, 9999, 9999);
        addAccount(1600, 2, 9999, 9999);
        addAccount(1576, 1, 9999, 9999);
        addAccount(1776, 2, 9999, 9999);
        // The rest in five kinds: revenue, expense, asset, debtor, creditor.
        QList<int> numbers;
        // The six fixed accounts count towards the total, so accounts must exceed six when there
        // are postings, or numbers is empty. Example: i=3 is kind 3, giving 10003 with Ebene0 4;
        // i=4 gives 70004 with Ebene0 5; i=7 gives 2007 with Ebene0 1. The three number ranges
        // never overlap each other or the fixed accounts.
        for (int i = 0; i < accounts - 6; ++i) {
            const int kind = i % 5;
            const int nr = kind == 3 ? 10000 + i : kind == 4 ? 70000 + i : 2000 + i;
            const int e0 = kind == 0 || kind == 1 ? 0 : kind == 2 ? 1 : kind == 3 ? 4 : 5;
            if (!addAccount(nr, e0, 0, kind == 0 ? 1 : 4))
                return false;
            numbers.append(nr);
        }
        QSqlQuery b = j.query();
        b.prepare(QStringLiteral("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, Datum, Art) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        for (int i = 0; i < postings; ++i) {
            const bool taxed = i % 3 == 0;
            // Gross repeats every 997 postings and runs from 10 up to 10 + 996 × 1.19.
            const double gross = 10 + (i % 997) * 1.19;
            // Strides 7 and 13 spread debit and credit over the list. For example, i=1 takes
            // numbers[7] and numbers[14].
            b.bindValue(0, numbers[(i * 7) % numbers.size()]);
            b.bindValue(1, numbers[(i * 13 + 1) % numbers.size()]);
            b.bindValue(2, gross);
            b.bindValue(3, taxed ? kx::roundAmount(2, gross / 1.19) : gross);
            // Tax is gross minus the same rounded net, so net plus tax gives back gross.
            b.bindValue(4, taxed ? gross - kx::roundAmount(2, gross / 1.19) : 0.0);
            b.bindValue(5, taxed ? 1576 : 0);
            // The month is 1 + i % 12, zero-padded. For example, i=10 gives "2009-11-15".
            b.bindValue(6, QStringLiteral("2009-%1-15").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
            if (!b.exec())
                return false;
        }
        return t.commit();
    }
};

} // namespace bench
