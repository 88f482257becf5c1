/*
 * Tests creating a new fiscal year, removing leftovers of interrupted creations when a session
 * starts, and the month-closing record with its lock, all on the YearFixture company opened in
 * 2009. Most tests call createFiscalYear with the shared state, ui and progress, then inspect the
 * new year directory through countRecords and rowsOf, or the year list through listFiscalYears and
 * findFiscalYear. createFiscalYear leaves the open year in state as it was, so later checks can
 * still read the old year through state.Jahrverzeichnis. Month closing needs openMonthClosing or
 * holdMonthClosing before months are saved or checked, and a hold keeps its lock only while the
 * hold object lives.
 */
#include "yearfixture.h"

#include "books/fiscalyears.h"
#include "books/monthclosing.h"
#include "store/directorybuild.h"
#include "store/recordlocks.h"
#include "store/tableops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kx;
using namespace kx::test;

namespace {

// Adds nothing to YearFixture; it only gives the tests their suite name.
struct FiscalYearsTest : YearFixture {};

} // namespace

TEST_F(FiscalYearsTest, NewYearTakesTheTablesOverAndRestartsTheNumberRanges)
{
    // Two number ranges with counters already in use and one 2009 posting: the new year must take
    // the range names but neither the counters nor the posting.
    insertRows(state.Jahrverzeichnis, "Belegnr", {"Beleg", "Nummer"}, {{"RE", 117}, {"KA", 9}});
    insertRows(state.Jahrverzeichnis, "BUCHUNG", {"Soll", "Haben", "Brutto", "Datum", "Art"}, {{1200, 8400, 10.0, "2009-03-01", 1}});
    const QString open = state.Jahrverzeichnis;
    // With only 2009 listed, the proposed year is the next one, 2010.
    EXPECT_EQ(proposedNewYear(listFiscalYears(state.Mandantverzeichnis)), 2010);

    const NewYearResult r = createFiscalYear(state, 2010, ui, progress);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(state.Jahrverzeichnis, open) << "the open year stays open";
    EXPECT_EQ(state.AktJahr, 2009);
    const auto year = findFiscalYear(state.Mandantverzeichnis, 2010);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->Verzeichnis, "2010");
    EXPECT_EQ(year->Status, kYearInEuro);
    EXPECT_EQ(fiscalYearDirectory(state.Mandantverzeichnis, 2010), r.yearDir);

    // 13 is the number of accounts YearFixture puts into KONTEN, so the whole chart is carried
    // over.
    EXPECT_EQ(countRecords({r.yearDir, "KONTEN"}), 13);
    const QStringList ranges = rowsOf(open, "Belegnr", {"Beleg"});
    EXPECT_TRUE(ranges.contains("RE") && ranges.contains("KA"));
    EXPECT_EQ(rowsOf(r.yearDir, "Belegnr", {"Beleg"}), ranges);
    // Every counter reads back as an empty string, so the Nummer column is left empty rather than
    // set to a starting number.
    for (const QString& n : rowsOf(r.yearDir, "Belegnr", {"Nummer"}))
        EXPECT_EQ(n, "") << "every number range starts again";
    EXPECT_EQ(countRecords({r.yearDir, "BUCHUNG"}), 0) << "postings stay in their year";
    // The bound of zero fixes no row count; each table only has to be countable in the new year.
    for (const char* t : {"OP", "UEBERWEI", "SCHECKS", "MWST", "BILANZ"})
        EXPECT_GE(countRecords({r.yearDir, t}), 0) << t;
    EXPECT_EQ(countRecords({r.yearDir, "BILANZ"}), countRecords({state.Jahrverzeichnis, "BILANZ"}));
}

TEST_F(FiscalYearsTest, RefusedCreationsStoreNothing)
{
    // Each case pairs a refused year with the one message the scripted questions must have
    // received.
    struct Case {
        int year;
        QString message;
    };
    // A file where the year directory belongs makes the directory impossible.
    QFile blocker(QDir(state.Mandantverzeichnis).filePath("2011"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The expected text ends with the blocker's cleaned path in native separators, joined straight
    // after the colon.
    const QString blocked = "Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:"
                            + QDir::toNativeSeparators(QDir::cleanPath(blocker.fileName()));
    // Year 0 means no year is chosen, 2009 exists already, and 2011 runs into the blocking file;
    // each time the list must still hold only 2009.
    for (const Case& c : {Case{0, "Noch kein Jahr ausgewählt!"}, Case{2009, "Buchungsjahr schon vorhanden!"},
                          Case{2011, blocked}}) {
        // A fresh ScriptedQuestions per case, so texts() holds only that case's message.
        ScriptedQuestions asked;
        const NewYearResult r = createFiscalYear(state, c.year, asked, progress);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(asked.texts(), QStringList{c.message});
        EXPECT_EQ(listFiscalYears(state.Mandantverzeichnis).size(), 1) << c.year;
    }
}

// A creation cut short left a year (or company) that opened without VAT keys
// and blocked creating it again. Now an unfinished directory goes at the next
// start, unless its list row was written or its build still runs.
TEST_F(FiscalYearsTest, LeftoversOfInterruptedCreationsGoAtTheNextStart)
{
    const QString M = state.Mandantverzeichnis;
    ASSERT_TRUE(createFiscalYear(state, 2010, ui, progress).ok);
    // Leaves a directory with a kontorix.db and, if asked, the unfinished marker, as a creation
    // stopped at that point would.
    auto leave = [](const QString& dir, bool marker) {
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile f(dir + "/kontorix.db");
        // exists() is checked first, so the database of the real 2010 year is not opened for
        // writing and truncated.
        ASSERT_TRUE(f.exists() || f.open(QIODevice::WriteOnly));
        if (marker) {
            QFile m(dir + "/" + kUnfinishedMarker);
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
            m.write(".neu-x-00000001");
        }
    };
    leave(M + "/2010", true);             // renamed and listed, only the marker stayed
    leave(M + "/2011", true);             // renamed, killed before BU_JAHR named it
    leave(M + "/.neu-2012-0badc0de", false); // killed while building
    leave(P + "/.neu-MAN-0badc0de", false);
    leave(P + "/MAN7", true);
    leave(P + "/MAN8", false);            // a deleted company's directory stays
    // The DirectoryBuild for 2013 stays alive across restart(), and its work directory must
    // survive the cleanup.
    RecordLocks locks(P);
    DirectoryBuild running(M, "2013", locks); // another creation still at work
    ASSERT_TRUE(running.isValid());

    // restart() starts a new DataSession on P, and that start does the cleanup.
    ASSERT_TRUE(restart());
    // 2010 is in the year list, so only its marker goes and its database stays.
    EXPECT_TRUE(QFile::exists(M + "/2010/kontorix.db"));
    EXPECT_FALSE(QFile::exists(M + "/2010/" + kUnfinishedMarker));
    for (const QString& gone : {M + "/2011", M + "/.neu-2012-0badc0de", P + "/.neu-MAN-0badc0de", P + "/MAN7"})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    EXPECT_TRUE(QFileInfo::exists(P + "/MAN8"));
    EXPECT_TRUE(QFileInfo::exists(running.workDir()));

    // After the restart the company must be chosen again before a year can be created.
    ASSERT_TRUE(session->chooseCompany(company.mandant).ok());
    // 2011 was removed at the start, so it can be created again, with a chart and without the
    // marker.
    const NewYearResult again = createFiscalYear(state, 2011, ui, progress);
    ASSERT_TRUE(again.ok) << again.problem.toStdString();
    EXPECT_GT(countRecords({again.yearDir, "KONTEN"}), 0);
    EXPECT_FALSE(QFile::exists(again.yearDir + "/" + kUnfinishedMarker));
}

TEST_F(FiscalYearsTest, MonthClosingFillsTheRecordAndGuardsPostings)
{
    // A company whose fiscal year starts in April: the year record has no dates yet.
    {
        // Moves the company's year start to April and empties the year record's dates and flag;
        // the braces close both databases before openMonthClosing reads them.
        Database fibu(P);
        ASSERT_TRUE(fibu.exec("UPDATE MANDANT SET Jahr_Start = '2008-04-01' WHERE Mandant = ?", {state.AktMandant}));
        Database m(state.Mandantverzeichnis);
        ASSERT_TRUE(m.exec("UPDATE BU_JAHR SET Jahr_Start = NULL, Jahr_Ende = NULL, AB_03 = NULL"));
    }
    auto closing = openMonthClosing(state);
    ASSERT_TRUE(closing);
    // An April start applied to 2009 gives 2009-04-01 to 2010-03-31, and the end is also written
    // back to BU_JAHR.
    EXPECT_EQ(closing->Jahr_Start, QDate(2009, 4, 1));
    EXPECT_EQ(closing->Jahr_Ende, QDate(2010, 3, 31));
    EXPECT_EQ(scalar(state.Mandantverzeichnis, "SELECT Jahr_Ende FROM BU_JAHR").toString(), "2010-03-31");
    EXPECT_EQ(scalar(state.Mandantverzeichnis, "SELECT AB_03 FROM BU_JAHR").toInt(), 0) << "empty flags become false";
    EXPECT_FALSE(scalar(state.Mandantverzeichnis, "SELECT AB_03 FROM BU_JAHR").isNull());

    // closed is indexed by calendar month from zero, so index 4 is May even though this year
    // starts in April.
    closing->closed[4] = true; // May
    ASSERT_TRUE(saveMonthClosing(state.Mandantverzeichnis, *closing));
    EXPECT_TRUE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 5, 31)));
    EXPECT_FALSE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 6, 1)));
    // Asking about year 2010 reads a different record, which has no closed month.
    EXPECT_FALSE(isMonthClosed(state.Mandantverzeichnis, 2010, QDate(2009, 5, 31))) << "another year's record";

    closing->closed[4] = false;
    ASSERT_TRUE(saveMonthClosing(state.Mandantverzeichnis, *closing));
    EXPECT_FALSE(isMonthClosed(state.Mandantverzeichnis, 2009, QDate(2009, 5, 31)));
}

// The month-closing window holds the year record: a second window (here or
// on another workstation) is refused and reads nothing until the first lets go.
TEST_F(FiscalYearsTest, MonthClosingIsHeldByOneWindowAtATime)
{
    {
        // Both holds use the same locks: the first gets the lock and the record, the second gets
        // neither.
        const MonthClosingHold first = holdMonthClosing(session->locks(), state);
        ASSERT_TRUE(first.lock);
        ASSERT_TRUE(first.closing);
        EXPECT_EQ(first.closing->Buchungsjahr, 2009);
        const MonthClosingHold second = holdMonthClosing(session->locks(), state);
        EXPECT_FALSE(second.lock);
        EXPECT_FALSE(second.closing);
    }
    // Leaving the block destroyed both holds, so a new hold gets the lock again.
    EXPECT_TRUE(holdMonthClosing(session->locks(), state).lock) << "released with the first hold";
}
