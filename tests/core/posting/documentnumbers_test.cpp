/*
 * Checks how document numbers are built, proposed and counted against the Belegnr ranges of a
 * company year, and how running and group numbers come from the posting tables. The
 * DocumentNumbers fixture takes the year directory from YearFixture in SetUp. Before each case,
 * setRanges replaces every Belegnr row and counters reads the ranges back as "Beleg|Nummer"
 * strings, so each case starts from exactly the ranges it lists. Proposals only read a counter and
 * may append a missing range. Advancing moves a counter inside the caller's transaction, which the
 * tests open and commit around it. The last test forks two processes to show that storing the same
 * proposals concurrently still counts each number once.
 */
#include "posting/documentnumbers.h"
#include "store/database.h"

#include "core/books/yearfixture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;
using namespace kx::test;

namespace {

// One Belegnr row as a case lists it; setRanges writes beleg, nummer and deAktiv to the Beleg,
// Nummer and DeAktiv columns.
struct RangeRow {
    QVariant beleg; // invalid: the default range as the template stores it
    // An invalid QVariant writes a NULL counter, which counters shows as an empty field after the
    // bar.
    QVariant nummer;
    // Written as 1 or 0.
    bool deAktiv = false;
};

// A company year whose Belegnr holds the given ranges only.
struct DocumentNumbers : YearFixture {
    // The year directory, set in SetUp; every connection and row helper in these tests opens it.
    QString J;

    void SetUp() override
    {
        // The base SetUp must run first, since it fills state.Jahrverzeichnis.
        YearFixture::SetUp();
        J = state.Jahrverzeichnis;
    }

    // Deletes every row before inserting, so a range appended by an earlier case or left by the
    // template never reaches the next one; rows are inserted in list order.
    void setRanges(const QList<RangeRow>& ranges)
    {
        Database db(J, Database::Mode::ExistingOnly);
        // An ASSERT in this void helper returns only from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_TRUE(db.exec("DELETE FROM Belegnr")) << db.lastError().toStdString();
        QList<QVariantList> rows;
        for (const RangeRow& r : ranges)
            rows.append({r.beleg, r.nummer, r.deAktiv ? 1 : 0});
        insertRows(J, "Belegnr", {"Beleg", "Nummer", "DeAktiv"}, rows);
    }

    // "Beleg|Nummer" of every range in key order.
    QStringList counters() { return rowsOf(J, "Belegnr", {"Beleg", "Nummer"}); }
};

// Same as QVariant(); named so that the case tables read as the default range.
const QVariant kDefault;

} // namespace

// Worked example of the first case: the digit run 123 of RE123 is padded to ten digits, giving
// RE0000000123, and sequence 57 follows as seven digits, 0000057. In 2009/0001 both runs are
// padded, one ten-digit group on each side of the slash.
TEST(DocumentSortKey, DigitRunsZeroShrinkingAndSequence)
{
    struct Case {
        QString number;
        qint64 sequence;
        QString key;
    };
    const QList<Case> cases = {
        {"RE123", 57, "RE00000001230000057"},
        {"2009/0001", 3, "0000002009/00000000010000003"},
        {"", 57, "0000057"},
        {"ab-x", 1, "ab-x0000001"},
        // A run longer than 10 digits keeps its last 10.
        {"RE123456789012", 9, "RE34567890120000009"},
        // Only the last 7 digits of the sequence.
        {"A1", 123456789, "A00000000013456789"},
        // 32 characters still get the sequence, 33 do not.
        {"1/2/3", 8, "0000000001/0000000002/00000000030000008"},
        {"X1/2/3", 8, "X0000000001/0000000002/0000000003"},
        // 43 characters: every run of nine zeros loses one in the same pass,
        // also the last one after the key reached 40 midway.
        {"1-2-3-4", 5, "000000001-000000002-000000003-000000004"},
        // Five digit runs: shrunk by nines, eights and sevens down to 39.
        {"1-2-3-4-5", 5, "0000001-0000002-0000003-0000004-0000005"},
        // The zeros inside a run shrink with the padding.
        {"1000000000/2/3/4", 5, "100000000/000000002/000000003/000000004"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentSortKey(c.number, c.sequence), c.key) << c.number.toStdString();
}

// A proposal is the prefix plus one more than the counter of the first active range with that
// prefix, and it never moves that counter: RE at 41 proposes RE42 and stays at 41. With no active
// match, a row with counter 0 is appended and its first number proposed, as with GU1, or RE1
// beside a switched-off RE|41. A NULL counter proposes 1 and stays NULL.
TEST_F(DocumentNumbers, ProposalIsTheRangesNextNumberAndAppendsAMissingRange)
{
    struct Case {
        const char* what;
        QList<RangeRow> ranges;
        QString range;
        QString proposal;
        QStringList after;
    };
    const QList<Case> cases = {
        {"empty table: the default range is appended", {}, "", "1", {"|0"}},
        {"range RE at 41", {{kDefault, 3}, {"RE", 41}}, "RE", "RE42", {"|3", "RE|41"}},
        {"default range at 41", {{kDefault, 41}, {"RE", 7}}, "", "42", {"|41", "RE|7"}},
        {"the default range named by a null text", {{kDefault, 41}}, QString(), "42", {"|41"}},
        {"counter emptied by a new year", {{kDefault, QVariant()}}, "", "1", {"|"}},
        {"missing range appended", {{kDefault, 3}}, "GU", "GU1", {"|3", "GU|0"}},
        {"a switched-off range is not used", {{"RE", 41, true}}, "RE", "RE1", {"RE|41", "RE|0"}},
        {"the first active one of equal ranges", {{"RE", 9, true}, {"RE", 20}, {"RE", 30}}, "RE", "RE21",
         {"RE|9", "RE|20", "RE|30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so a range appended by the previous case is gone.
        setRanges(c.ranges);
        Database db(J, Database::Mode::ExistingOnly);
        QString error;
        EXPECT_EQ(nextDocumentNumber(db, c.range, &error), c.proposal);
        EXPECT_EQ(error, "");
        EXPECT_EQ(counters(), c.after);
    }
}

// AB is missing, so each proposal appends it through the same connection. Inside the caller's open
// transaction, the append is undone by that transaction's rollback; with no transaction open, it
// is written for good.
TEST_F(DocumentNumbers, ProposalAppendsInTheCallersTransactionOrInItsOwn)
{
    setRanges({{kDefault, 0}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    ASSERT_TRUE(db.transaction());
    EXPECT_EQ(nextDocumentNumber(db, "AB", &error), "AB1");
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(counters(), QStringList{"|0"}) << "rolled back with the caller's transaction";

    EXPECT_EQ(nextDocumentNumber(db, "AB", &error), "AB1");
    EXPECT_EQ(counters(), (QStringList{"|0", "AB|0"})) << "committed on its own";
}

// A counter moves only when the number is exactly its next one: RE42 moves RE from 41, while RE50
// (a gap) and RE41 (already given) leave it alone. Plain digits go to the default range even when
// RE is chosen, so 4711 moves |4710. With nothing chosen, the longest matching prefix wins, AB
// over A. Switched-off ranges still count, a NULL counter counts as 0, a blank number changes
// nothing and trailing blanks are ignored.
TEST_F(DocumentNumbers, AdvanceMovesTheRangeOnlyForItsNextNumber)
{
    struct Case {
        const char* what;
        QList<RangeRow> ranges;
        QString number;
        QString chosen;
        AdvanceResult result;
        QStringList after;
    };
    const auto Advanced = AdvanceResult::Advanced;
    const auto Unchanged = AdvanceResult::Unchanged;
    // With A chosen, AB7 leaves the rest B7, which is no number, yet A still moves from 3 to 4,
    // just as RE typed alone moves RE from 41 to 42.
    const QList<Case> cases = {
        {"RE42 is the next of RE", {{kDefault, 0}, {"RE", 41}}, "RE42", "RE", Advanced, {"|0", "RE|42"}},
        {"RE50 leaves a gap", {{kDefault, 0}, {"RE", 41}}, "RE50", "RE", Unchanged, {"|0", "RE|41"}},
        {"RE41 was given already", {{kDefault, 0}, {"RE", 41}}, "RE41", "RE", Unchanged, {"|0", "RE|41"}},
        {"RE chosen, 4711 typed: the default range", {{kDefault, 4710}, {"RE", 41}}, "4711", "RE", Advanced,
         {"|4711", "RE|41"}},
        {"RE chosen, 4712 typed", {{kDefault, 4710}, {"RE", 41}}, "4712", "RE", Unchanged, {"|4710", "RE|41"}},
        {"AB7 without a chosen range: the longest prefix AB", {{kDefault, 0}, {"A", 3}, {"AB", 6}}, "AB7", "",
         Advanced, {"|0", "A|3", "AB|7"}},
        {"AB7 not the next of AB", {{kDefault, 0}, {"A", 3}, {"AB", 5}}, "AB7", "", Unchanged,
         {"|0", "A|3", "AB|5"}},
        {"AB7 with A chosen: the rest B7 is no number", {{kDefault, 0}, {"A", 3}, {"AB", 6}}, "AB7", "A", Advanced,
         {"|0", "A|4", "AB|6"}},
        {"a longer range beside it: RE, REX", {{"RE", 41}, {"REX", 1}}, "RE42", "", Advanced, {"RE|42", "REX|1"}},
        {"only the prefix typed", {{"RE", 41}}, "RE", "", Advanced, {"RE|42"}},
        {"the first character begins no range", {{kDefault, 0}, {"A", 3}}, "XY1", "", Unchanged, {"|0", "A|3"}},
        {"the prefix found is no range", {{kDefault, 0}, {"ABC", 3}}, "AB7", "", Unchanged, {"|0", "ABC|3"}},
        {"switched off, still counted", {{"RE", 41, true}}, "RE42", "RE", Advanced, {"RE|42"}},
        {"an emptied counter", {{kDefault, QVariant()}}, "1", "", Advanced, {"|1"}},
        {"a blank number", {{kDefault, 0}}, "   ", "", Unchanged, {"|0"}},
        {"the number as stored, blanks and all", {{kDefault, 0}, {"RE", 41}}, "RE42 ", "RE", Advanced,
         {"|0", "RE|42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRanges(c.ranges);
        Database db(J, Database::Mode::ExistingOnly);
        // Each advance runs in a transaction opened here and committed before counters() reads the
        // result.
        ASSERT_TRUE(db.transaction());
        QString error;
        EXPECT_EQ(advanceDocumentNumber(db, c.number, c.chosen, &error), c.result);
        EXPECT_EQ(error, "");
        ASSERT_TRUE(db.commit());
        EXPECT_EQ(counters(), c.after);
    }
}

// The check and its repeat after a settlement both advance: one number moves
// its range once.
TEST_F(DocumentNumbers, AdvancingTwiceForOneNumberMovesOnce)
{
    setRanges({{kDefault, 0}, {"A", 3}, {"RE", 41}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    ASSERT_TRUE(db.transaction());
    EXPECT_EQ(advanceDocumentNumber(db, "RE42", "RE", &error), AdvanceResult::Advanced);
    // Without a store, the repeat is Unchanged only because RE now stands at 42, so RE42 is no
    // longer its next number.
    EXPECT_EQ(advanceDocumentNumber(db, "RE42", "RE", &error), AdvanceResult::Unchanged);

    // The store remembers what it advanced. AB7 under A would move A on every call, since its rest
    // is no number, so the repeat with the same store is skipped. A different number (AB8) or a
    // fresh store still advances, taking A from 3 to 4, 5 and then 6.
    AdvancedNumber store;
    EXPECT_EQ(advanceDocumentNumber(db, "AB7", "A", &error, &store), AdvanceResult::Advanced);
    EXPECT_EQ(advanceDocumentNumber(db, "AB7", "A", &error, &store), AdvanceResult::Unchanged);
    AdvancedNumber nextStore;
    EXPECT_EQ(advanceDocumentNumber(db, "AB8", "A", &error, &store), AdvanceResult::Advanced)
        << "another number of the same store";
    EXPECT_EQ(advanceDocumentNumber(db, "AB7", "A", &error, &nextStore), AdvanceResult::Advanced)
        << "the same number typed again in a later store";
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(error, "");
    EXPECT_EQ(counters(), (QStringList{"|0", "A|6", "RE|42"}));
}

// With Belegnr dropped, a proposal returns an empty text and an advance returns Failed, each with
// an error text that names the table.
TEST_F(DocumentNumbers, UnreadableRangesAreReportedByName)
{
    Database db(J, Database::Mode::ExistingOnly);
    ASSERT_TRUE(db.exec("DROP TABLE Belegnr"));
    const QString cause = "Die Belegnummernkreise (Tabelle Belegnr) können nicht gelesen werden: ";
    QString error;
    EXPECT_EQ(nextDocumentNumber(db, "RE", &error), "");
    EXPECT_TRUE(error.startsWith(cause)) << error.toStdString();
    // Both a prefixed number and plain digits, which take the default range's path, are checked.
    // The error is cleared first, so each check sees only that call's text.
    for (const char* number : {"RE42", "4711"}) {
        error.clear();
        ASSERT_TRUE(db.transaction());
        EXPECT_EQ(advanceDocumentNumber(db, number, "", &error), AdvanceResult::Failed);
        ASSERT_TRUE(db.rollback());
        EXPECT_TRUE(error.startsWith(cause)) << error.toStdString();
    }
}

// The running sequence is the highest BuchNr plus one, or 1 on an empty table: 5, 9 and 7 give 10.
// The group number is the highest Splittnummer over BUCHUNG and MACRO together, plus one, with
// NULL ignored: 12 and 15 give 16, and with MACRO at -4 the 12 gives 13. A missing table makes
// either call return 0, with an error text or a failed connection.
TEST_F(DocumentNumbers, RunningSequenceAndGroupNumbers)
{
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    EXPECT_EQ(nextRunningSequence(db), 1);
    EXPECT_EQ(nextGroupNumber(db, &error), 1);

    insertRows(J, "BUCHUNG", {"BuchNr", "Splittnummer"}, {{5, 12}, {9, QVariant()}, {7, -3}});
    insertRows(J, "MACRO", {"Splittnummer"}, {{15}, {2}});
    EXPECT_EQ(nextRunningSequence(db), 10);
    EXPECT_EQ(nextGroupNumber(db, &error), 16) << "12 in postings, 15 in templates";
    ASSERT_TRUE(db.exec("UPDATE MACRO SET Splittnummer = -4"));
    EXPECT_EQ(nextGroupNumber(db, &error), 13);
    ASSERT_TRUE(db.exec("UPDATE BUCHUNG SET Splittnummer = -1"));
    EXPECT_EQ(nextGroupNumber(db, &error), 1) << "negative numbers count as 0";
    EXPECT_EQ(error, "");

    ASSERT_TRUE(db.exec("DROP TABLE MACRO"));
    EXPECT_EQ(nextGroupNumber(db, &error), 0);
    EXPECT_TRUE(error.startsWith("Die nächste Splittnummer kann nicht ermittelt werden: ")) << error.toStdString();
    ASSERT_TRUE(db.exec("DROP TABLE BUCHUNG"));
    EXPECT_EQ(nextRunningSequence(db), 0);
    EXPECT_TRUE(db.failed());
}

// Two workstations draw proposals without a lock and store them: the same
// number may be stored twice, but the counter moves once per number and
// never skips one.
TEST_F(DocumentNumbers, TwoProcessesStoringTheNextNumberCountEachNumberOnce)
{
    setRanges({{kDefault, 0}, {"RE", 0}});
    constexpr int kStores = 40;
    // A pipe used as a start gate: each child blocks reading go[0] until the parent writes two
    // bytes, one per child, so both loops start together and their proposals collide.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char c;
            (void)!read(go[0], &c, 1);
            Database db(J, Database::Mode::ExistingOnly);
            QString error;
            // Each pass proposes RE's next number without a lock, then advances and stores it in
            // one transaction. Unchanged is accepted, so a number the other child already advanced
            // is stored a second time without moving the counter.
            for (int i = 0; i < kStores; ++i) {
                const QString number = nextDocumentNumber(db, "RE", &error);
                bool ok = !number.isEmpty() && db.transaction()
                          && advanceDocumentNumber(db, number, "RE", &error) != AdvanceResult::Failed
                          && db.exec("INSERT INTO BUCHUNG (Buchungsnummer, Datum, Art) VALUES (?, '2009-06-30', 1)",
                                     {number})
                          && db.commit();
                if (!ok) {
                    std::fprintf(stderr, "%s %s\n", qPrintable(error), qPrintable(db.lastError()));
                    // _exit ends the forked child without running the exit handlers and static
                    // destructors it inherited from the test process; the parent reads only the
                    // exit code.
                    _exit(1);
                }
            }
            _exit(0);
        }
    }
    (void)!write(go[1], "xx", 2);
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every store succeeded";
    }
    Database db(J, Database::Mode::ExistingOnly);
    // Every store writes a row, duplicates included, so 80 rows.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 2 * kStores);
    QSet<QString> stored;
    ASSERT_TRUE(db.forEachRow("SELECT Buchungsnummer FROM BUCHUNG", [&](const QSqlQuery& q) {
        stored.insert(q.value(0).toString());
    }));
    const qint64 counter = db.scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toLongLong();
    // The distinct numbers equal the counter, and the set is exactly RE1 up to it, so no number
    // was counted twice or skipped.
    EXPECT_EQ(counter, stored.size());
    QSet<QString> expected;
    for (qint64 n = 1; n <= counter; ++n)
        expected.insert("RE" + QString::number(n));
    EXPECT_EQ(stored, expected) << "no number skipped";
}
