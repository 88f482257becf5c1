// Renumbering an account that 100,000 postings use (plus templates and open
// items): one transaction, one UPDATE per table. Target: below 2 s.
#include "accounts/accountrenumber.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPostings = 100000;

// All inserts run in one transaction, and any failing statement returns false before the commit.
// Even i gives Soll 8400 and Haben 1200; odd i reverses them. USTHabenKonto is 8400 when i % 3 ==
// 0, otherwise 1776, so i = 3 gives Soll 1200, Haben 8400 and tax account 8400. A further 1,000 OP
// rows and 1,000 MACRO rows also use 1200 and 8400.
bool fillYear(kx::Database& db)
{
    kx::Transaction t(db);
    if (!db.exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Ebene3) VALUES "
                                "(1200, 'Bank', 1, 9999, 9999, 9999), (8400, 'Erlöse', 0, 9999, 9999, 9999), "
                                "(1776, 'Umsatzsteuer', 2, 9999, 9999, 9999)")))
        return false;
    for (int i = 0; i < kPostings; ++i) {
        // every posting names 8400; a third of them on the tax fields too
        const QVariant tax = i % 3 == 0 ? QVariant(8400) : QVariant(1776);
        if (!db.exec(QStringLiteral("INSERT INTO BUCHUNG (Datum, Soll, Haben, USTSollKonto, USTHabenKonto, Brutto) "
                                    "VALUES ('2009-05-04', ?, ?, NULL, ?, 119)"),
                     {i % 2 ? 1200 : 8400, i % 2 ? 8400 : 1200, tax}))
            return false;
    }
    for (int i = 0; i < 1000; ++i)
        if (!db.exec(QStringLiteral("INSERT INTO OP (Kontonummer, Gegenkonto) VALUES (1200, 8400)"))
            || !db.exec(QStringLiteral("INSERT INTO MACRO (Soll, Haben) VALUES (1200, 8400)")))
            return false;
    return t.commit();
}

void BM_RenumberAccount(benchmark::State& st)
{
    QTemporaryDir home;
    const QString year = home.filePath(QStringLiteral("2009"));
    QDir().mkpath(year);
    // Each run starts from a copy of the shared start_jahr database in a temporary 2009 directory.
    if (!QFile::copy(kx::databaseFile(QStringLiteral(KONTORIX_BENCH_SHARE_DIR "/start_jahr")), kx::databaseFile(year))) {
        st.SkipWithError("year template");
        return;
    }
    // Gives the owner read and write rights on the copy, so the fill and the renumbering can write
    // to it.
    QFile::setPermissions(kx::databaseFile(year), QFile::ReadOwner | QFile::WriteOwner);
    kx::Database db(year);
    if (!fillYear(db)) {
        st.SkipWithError(db.lastError().toUtf8().constData());
        return;
    }
    kx::ScriptedQuestions ui;
    qint64 current = 8400;
    for (auto _ : st) {
        // Alternates 8400 to 8401, then 8401 back to 8400. Each iteration therefore renumbers an
        // account that exists and a number that is free. After six iterations the account is 8400
        // again.
        const qint64 next = current == 8400 ? 8401 : 8400;
        const auto result = kx::renumberAccount(db, current, QString::number(next), ui);
        // Any outcome other than Renumbered stops the benchmark, including an answer the scripted
        // questions could not give.
        if (result.outcome != kx::RenumberResult::Outcome::Renumbered) {
            st.SkipWithError("renumbering failed");
            return;
        }
        current = next;
    }
    st.counters["postings"] = kPostings;
}
BENCHMARK(BM_RenumberAccount)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
