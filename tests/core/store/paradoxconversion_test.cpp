/*
 * Builds a year directory in the old Paradox format next to a template directory and checks that
 * quickCheck turns it into database tables. OldYear writes the template tables with a 5.02 marker,
 * then the year's marker, two Paradox tables and two empty side files. The first test expects
 * every record in the new tables and every old file moved into kConvertedParadoxDir. It also
 * expects a second check to convert nothing. The second test cuts one table short, expects a
 * Failed result with three messages and the directory left as it was, and then expects the next
 * check to finish once the table is readable again.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "store/structurecheck.h"
#include "store/tableref.h"
#include "store/versionmarker.h"
#include "fixtures/paradoxwriter.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;
using C = ParadoxColumn;

namespace {

// The template layout differs from the Paradox BUCHUNG written below: Buchungstext is 60
// characters long instead of 40, Brutto is real instead of Currency, and there is an Art field but
// no Stapelnummer, so the expected rows show Art empty.
const char* kYearLayout = R"(
table BUCHUNG
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field Datum date
  field Soll integer
  field Haben integer
  field Brutto real
  field Buchungstext text(60)
  field Art integer
  key BuchNr
  index B_Datum Art, Datum
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  field "UST Automatik" logical
  key Kontonummer
)";

struct OldYear {
    TempDir root;
    QString data = root.filePath(QStringLiteral("2009"));
    QString templates = root.filePath(QStringLiteral("start_jahr"));

    // The templates are created and marked first, then the year directory is made with mkpath
    // before any file is written into it.
    OldYear()
    {
        createTables(templates, QString::fromUtf8(kYearLayout));
        writeMarker(templates, 5.02);
        QDir().mkpath(data);
        // The old program's marker says its Paradox tables are current.
        writeMarker(data, 5.02);
        writePostings();
        writeAccounts();
        // Empty BUCHUNG.PX and BUCHUNG.XG0 files lie beside the tables; the first test expects
        // them moved aside along with the .DB files.
        for (const char* extra : {"BUCHUNG.PX", "BUCHUNG.XG0"}) {
            QFile f(QDir(data).filePath(QString::fromLatin1(extra)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // Eight columns with BuchNr 1, 2 and 5, leaving a gap at 3 and 4; the third record has no
    // Buchungstext, which should come out as an empty field; Stapelnummer 7 has no field of that
    // name in the template.
    void writePostings() const
    {
        QString error;
        // ASSERT_TRUE stops only this member function; the message carries the text
        // writeParadoxTable put into error.
        ASSERT_TRUE(writeParadoxTable(QDir(data).filePath(QStringLiteral("BUCHUNG.DB")),
                                      {{QStringLiteral("BuchNr"), C::AutoInc}, {QStringLiteral("Buchungsnummer"), C::Alpha, 20},
                                       {QStringLiteral("Datum"), C::Date}, {QStringLiteral("Soll"), C::Long},
                                       {QStringLiteral("Haben"), C::Long}, {QStringLiteral("Brutto"), C::Currency},
                                       {QStringLiteral("Buchungstext"), C::Alpha, 40}, {QStringLiteral("Stapelnummer"), C::Long}},
                                      {{1, QStringLiteral("1"), QDate(2009, 1, 2), 4930, 1200, 119.0, QStringLiteral("Bürobedarf Müller"), 7},
                                       {2, QStringLiteral("2"), QDate(2009, 2, 28), 1200, 8400, 50.55, QStringLiteral("Erlös"), 0},
                                       {5, QStringLiteral("RE-5"), QDate(2009, 12, 31), 1000, 1200, 0.01, {}, 0}},
                                      1, &error))
            << error.toStdString();
    }

    // The file name is lower case, yet the tests look it up as KONTEN; the second test calls this
    // again to overwrite the truncated file with a readable one.
    void writeAccounts() const
    {
        QString error;
        // The logical values false and true are expected back as 0 and 1.
        ASSERT_TRUE(writeParadoxTable(QDir(data).filePath(QStringLiteral("konten.db")),
                                      {{QStringLiteral("Kontonummer"), C::Long}, {QStringLiteral("Kontobezeichnung"), C::Alpha, 40},
                                       {QStringLiteral("UST Automatik"), C::Logical}},
                                      {{1200, QStringLiteral("Bank"), false}, {8400, QStringLiteral("Erlöse 19 %"), true}}, 1, &error))
            << error.toStdString();
    }
};

// QDir::Name without IgnoreCase sorts case-sensitively, so upper-case BUCHUNG.* comes before
// konten.db, the order the expected list uses.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ParadoxConversion, OldYearDirectoryComesOverWithEveryRecord)
{
    // The test goes through all three stages on one directory: the first check converts, the files
    // are moved aside, and a second check finds nothing left to do.
    OldYear y;
    ScriptedQuestions ui;
    RecordingProgress progress;

    // If the check fails, the texts shown to the user are joined with '/' and printed.
    ASSERT_EQ(quickCheck(y.data, y.templates, false, ui, progress), CheckResult::UpToDate)
        << ui.texts().join(QLatin1Char('/')).toStdString();

    // Each row is one string of fields joined with '|', and an empty value leaves nothing between
    // the bars: currency 119.0 becomes 119, the third record's text is empty, and Art is empty in
    // every row.
    EXPECT_EQ(rowsOf(y.data, QStringLiteral("BUCHUNG"),
                     {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer"), QStringLiteral("Datum"), QStringLiteral("Soll"),
                      QStringLiteral("Haben"), QStringLiteral("Brutto"), QStringLiteral("Buchungstext"), QStringLiteral("Art")}),
              (QStringList{QStringLiteral("1|1|2009-01-02|4930|1200|119|Bürobedarf Müller|"),
                           QStringLiteral("2|2|2009-02-28|1200|8400|50.55|Erlös|"),
                           QStringLiteral("5|RE-5|2009-12-31|1000|1200|0.01||")}));
    EXPECT_EQ(rowsOf(y.data, QStringLiteral("KONTEN"),
                     {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"), QStringLiteral("UST Automatik")}),
              (QStringList{QStringLiteral("1200|Bank|0"), QStringLiteral("8400|Erlöse 19 %|1")}));
    // The old files are kept aside, every one of them, and none is left to convert again.
    EXPECT_EQ(filesIn(QDir(y.data).filePath(kConvertedParadoxDir)),
              (QStringList{QStringLiteral("BUCHUNG.DB"), QStringLiteral("BUCHUNG.PX"), QStringLiteral("BUCHUNG.XG0"),
                           QStringLiteral("konten.db")}));
    // After the conversion BUCHUNG is found in the database rather than as a Paradox table.
    EXPECT_TRUE(locateTable({y.data, QStringLiteral("BUCHUNG")}) == TableLocation::Database);

    // A fresh recorder keeps the first run's captions out; an empty caption list means the second
    // check converted nothing.
    RecordingProgress again;
    EXPECT_EQ(quickCheck(y.data, y.templates, false, ui, again), CheckResult::UpToDate);
    EXPECT_TRUE(again.captions.isEmpty());
}

TEST(ParadoxConversion, UnreadableTableLeavesTheDirectoryUnconverted)
{
    OldYear y;
    const QString broken = QDir(y.data).filePath(QStringLiteral("konten.db"));
    // 300 bytes leaves the file's header incomplete, so reading it has to fail.
    QFile::resize(broken, 300); // cut off in the middle of its header
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(y.data, y.templates, false, ui, progress), CheckResult::Failed);

    const QStringList texts = ui.texts();
    // Three texts are expected, in this order: the unreadable file with its path, the table that
    // could not be converted, and the general warning.
    ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Die alte Paradox-Tabelle ") + broken + QStringLiteral(" kann nicht gelesen werden:\n")));
    EXPECT_EQ(texts[1], QStringLiteral("Datenbank: KONTEN konnte nicht konvertiert werden!"));
    EXPECT_EQ(texts[2], QStringLiteral("WICHTIG es ist ein Fehler bei der Datenkonvertierung aufgetreten!"));
    // The broken file stays where it is, no NEW_KONTEN work table is left behind, and KONTEN is
    // still located as Paradox, so the next check tries it again.
    EXPECT_TRUE(QFile::exists(broken));
    EXPECT_FALSE(tablesOf(y.data).contains(QStringLiteral("NEW_KONTEN")));
    EXPECT_TRUE(locateTable({y.data, QStringLiteral("KONTEN")}) == TableLocation::Paradox);

    // Once a readable table is back, the next opening finishes the job.
    y.writeAccounts();
    // A new ScriptedQuestions keeps the three failure texts out of this run.
    ScriptedQuestions ui2;
    EXPECT_EQ(quickCheck(y.data, y.templates, false, ui2, progress), CheckResult::UpToDate);
    EXPECT_EQ(rowsOf(y.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}),
              (QStringList{QStringLiteral("1200"), QStringLiteral("8400")}));
    // BUCHUNG is checked as well, so the records it held before the failed run are still there
    // after the retry.
    EXPECT_EQ(rowsOf(y.data, QStringLiteral("BUCHUNG"), {QStringLiteral("BuchNr")}),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}));
}
