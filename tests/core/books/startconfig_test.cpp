#include "books/companystate.h"
#include "store/configfile.h"
#include "common/passwordhash.h"
#include "books/startconfig.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kx;

namespace {

// Ends every line with eol, CRLF unless the caller passes another ending.
void writeLines(const QString& file, const QStringList& lines, const char* eol = "\r\n")
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines)
        f.write(l.toUtf8() + eol);
}

// Splits on newline only, so a carriage return stays on its line; the empty piece after the last
// newline is dropped.
QStringList readLines(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Tests the start files FIBU5.CFG, FIBU3.CFG and FIBU.CFG, the company file MANDANT.CFG and
// ConfigLines. Each test writes a file into a temporary directory, through the writer under test
// or line by line through writeLines, then reads it back with readLines or the reader under test
// and compares fields of CompanyState. Passwords are stored only as hashes and are checked without
// regard to case through verifyPassword.
TEST(StartConfig, WritesSeventeenLinesAndReadsThemBack)
{
    test::TempDir p;
    CompanyState s;
    s.AktMandant = 3;
    s.Jahrverzeichnis = p.filePath("MAN3/2009");
    s.AktJahr = 2009;
    s.Mandantverzeichnis = p.filePath("MAN3");
    s.posting.tableBelow = true;
    s.posting.maskEmptied = false;
    s.posting.showBothCurrencies = true;
    s.land = 4;
    s.userMasterPassword = hashPassword("Geheim");
    s.Passwortschutz = true;
    s.posting.textFromAccountNames = true;
    s.reservedFlag = true;
    ASSERT_TRUE(writeStartConfigFile(p.path(), s));

    const QStringList lines = readLines(p.filePath("FIBU5.CFG"));
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "3");
    EXPECT_EQ(lines[1], "MAN3/2009") << "directories under P are stored relative to it";
    EXPECT_EQ(lines[2], "2009");
    EXPECT_EQ(lines[3], "MAN3");
    // The version line is always written as 5.02, whatever the state holds.
    EXPECT_EQ(lines[4], "5.02");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines.mid(6, 4), QStringList({"TRUE", "FALSE", "FALSE", "FALSE"})); // line 10 is "only one currency"
    EXPECT_EQ(lines[10], "4");
    EXPECT_TRUE(isPasswordHash(lines[11])) << "no password in clear";
    // The empty auditor password stays an empty line.
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines.mid(13), QStringList({"TRUE", "FALSE", "TRUE", "TRUE"}));

    CompanyState r;
    const StartConfigRead read = readStartConfigFile(p.path(), r);
    EXPECT_EQ(read.source, StartConfigRead::Source::Fibu5);
    EXPECT_EQ(r.AktMandant, 3);
    EXPECT_EQ(r.Jahrverzeichnis, s.Jahrverzeichnis);
    EXPECT_EQ(r.AktJahr, 2009);
    EXPECT_EQ(r.Mandantverzeichnis, s.Mandantverzeichnis);
    EXPECT_TRUE(r.posting.tableBelow);
    EXPECT_FALSE(r.posting.maskEmptied);
    EXPECT_TRUE(r.posting.showBothCurrencies);
    EXPECT_EQ(r.land, 4);
    EXPECT_TRUE(verifyPassword("geheim", r.userMasterPassword)) << "compared without regard to case";
    EXPECT_TRUE(r.auditorMasterPassword.isEmpty());
    EXPECT_TRUE(r.Passwortschutz);
    EXPECT_TRUE(r.posting.textFromAccountNames);
    EXPECT_TRUE(r.reservedFlag);
}

// Fourteen lines only; the version is written with a comma and the country as -1, and the file is
// still read.
TEST(StartConfig, OlderFilesAndShortFilesKeepTheirDefaults)
{
    test::TempDir p;
    // Written by an older version: lines 15 to 17 are missing; "false" in any
    // case is false, any other text true; the clear password is hashed.
    writeLines(p.filePath("FIBU5.CFG"), {"1", "/alt/MAN1/2009", "2009", "/alt/MAN1", "5,01", "", "false", "ja", "FALSE",
                                         "FALSE", "-1", "Klartext", "", "FALSE"});
    CompanyState s;
    ASSERT_TRUE(readStartConfigFile(p.path(), s).wasRead());
    EXPECT_FALSE(s.posting.tableBelow);
    // "ja" is not "false", so maximised is read as true.
    EXPECT_TRUE(s.posting.maximised);
    EXPECT_FALSE(s.posting.maskEmptied);
    EXPECT_TRUE(s.posting.showBothCurrencies);
    EXPECT_TRUE(isPasswordHash(s.userMasterPassword));
    EXPECT_TRUE(verifyPassword("KLARTEXT", s.userMasterPassword));
    const PostingWindowOptions defaults;
    EXPECT_EQ(s.posting.startInDocumentDate, defaults.startInDocumentDate);
    EXPECT_EQ(s.posting.textFromAccountNames, defaults.textFromAccountNames);
}

TEST(StartConfig, OlderFileFormsAreReadInTheirOrder)
{
    test::TempDir p;
    writeLines(p.filePath("FIBU.CFG"), {"7", "/x/MAN7/2001", "2001", "/x/MAN7"}, "\n");
    CompanyState s;
    // With only FIBU.CFG present, that file is read, with LF line endings.
    EXPECT_EQ(readStartConfigFile(p.path(), s).source, StartConfigRead::Source::Fibu);
    EXPECT_EQ(s.AktMandant, 7);

    // FIBU3.CFG wins over FIBU.CFG and is read up to line 11 only.
    writeLines(p.filePath("FIBU3.CFG"), {"2", "/x/MAN2/2005", "2005", "/x/MAN2", "3.0", "", "TRUE", "FALSE", "TRUE",
                                         "TRUE", "6", "nicht lesen", "", "TRUE"});
    s = CompanyState{};
    EXPECT_EQ(readStartConfigFile(p.path(), s).source, StartConfigRead::Source::Fibu3);
    EXPECT_EQ(s.AktMandant, 2);
    EXPECT_EQ(s.land, 6);
    EXPECT_TRUE(s.userMasterPassword.isEmpty());
    EXPECT_FALSE(s.Passwortschutz);

    // FIBU5.CFG wins over both older files, even with only four lines.
    writeLines(p.filePath("FIBU5.CFG"), {"5", "/x/MAN5/2009", "2009", "/x/MAN5"});
    s = CompanyState{};
    EXPECT_EQ(readStartConfigFile(p.path(), s).source, StartConfigRead::Source::Fibu5);
    EXPECT_EQ(s.AktMandant, 5);
}

TEST(StartConfig, DamagedOrMissingFileIsNotUsed)
{
    test::TempDir p;
    CompanyState s;
    EXPECT_FALSE(readStartConfigFile(p.path(), s).wasRead());

    // A first line that is not a number makes the whole file damaged.
    writeLines(p.filePath("FIBU5.CFG"), {"kaputt", "/x/MAN1/2009"});
    const StartConfigRead read = readStartConfigFile(p.path(), s);
    EXPECT_TRUE(read.damaged);
    EXPECT_FALSE(read.wasRead());
    EXPECT_TRUE(read.problem.contains("FIBU5.CFG"));
    EXPECT_TRUE(read.problem.contains("beschädigt"));
    EXPECT_EQ(s.AktMandant, 0) << "nothing of a damaged file is taken over";
}

// A damaged FIBU5.CFG used to leave Passwortschutz at its default (off), and
// the next shutdown wrote it so; its kept copy held the clear passwords.
TEST(StartConfig, DamagedFileNeverLowersTheProtection)
{
    struct Case {
        QStringList lines;
        bool protection;
    };
    const QList<Case> cases = {
        {{"kaputt", "MAN1/2009", "2009", "MAN1", "5.02", "", "TRUE", "TRUE", "TRUE", "TRUE", "0", "Chef", "Pruefer",
          "TRUE"},
         true},
        {{"1", "MAN1/2009", "\x01", "MAN1", "5.02", "", "TRUE", "TRUE", "TRUE", "TRUE", "0", "Chef", "", "FALSE"},
         false},
        {{"kaputt", "MAN1/2009", "2009", "MAN1", "5.02", "", "TRUE", "TRUE", "TRUE", "TRUE", "0", "Chef"}, true},
        {{"kaputt"}, true},
    };
    for (const Case& c : cases) {
        test::TempDir p;
        writeLines(p.filePath("FIBU5.CFG"), c.lines);
        CompanyState s;
        ASSERT_TRUE(readStartConfigFile(p.path(), s).damaged) << c.lines.join('|').toStdString();
        EXPECT_EQ(s.Passwortschutz, c.protection) << c.lines.join('|').toStdString();
        if (c.lines.size() >= 12) {
            EXPECT_TRUE(verifyPassword("chef", s.userMasterPassword)) << "the readable password line is kept, hashed";
        }

        // The copy is named FIBU5.CFG.beschaedigt, keeps the number of lines and the first line,
        // holds no clear password and may be read by its owner only.
        const QString kept = keepDamagedConfigFile(p.filePath("FIBU5.CFG"));
        ASSERT_EQ(kept, p.filePath("FIBU5.CFG.beschaedigt"));
        const QStringList copy = readLines(kept);
        EXPECT_EQ(copy.size(), c.lines.size());
        EXPECT_EQ(copy.first(), c.lines.first());
        EXPECT_FALSE(copy.contains("Chef")) << "no clear password in the copy";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by the owner only";
    }
}

TEST(CompanyConfig, RoundTripOfTheElevenLines)
{
    test::TempDir m;
    CompanyState s;
    s.SammelkontoVerbindlichkeiten = 1600;
    s.SammelkontoForderungen = 1400;
    s.adviserExport.targetDir = "/media/stick";
    s.adviserExport.accountingNo = 12;
    s.adviserExport.adviserName = "Müller";
    s.WaehrungLand = 3;
    s.WaehrungEuro = 4;
    ASSERT_TRUE(writeCompanyConfig(m.path(), s));
    const QStringList lines = readLines(m.filePath("MANDANT.CFG"));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "1600");
    EXPECT_EQ(lines[1], "1400");
    EXPECT_EQ(lines[5], "12");
    EXPECT_EQ(lines[9], "3");

    CompanyState r;
    // With EuroJahr false, Buchungswaehrung takes the national currency, 3.
    r.EuroJahr = false;
    ASSERT_TRUE(readCompanyConfig(m.path(), r));
    EXPECT_EQ(r.SammelkontoVerbindlichkeiten, 1600);
    EXPECT_EQ(r.SammelkontoForderungen, 1400);
    EXPECT_EQ(r.adviserExport.adviserName, "Müller");
    EXPECT_EQ(r.WaehrungLand, 3);
    EXPECT_EQ(r.WaehrungEuro, 4);
    EXPECT_EQ(r.Buchungswaehrung, 3) << "a year kept in the national currency";
    EXPECT_FALSE(r.currencySettingsPending);
}

TEST(CompanyConfig, MissingCurrenciesAskForTheCurrencySettings)
{
    test::TempDir m;
    writeLines(m.filePath("MANDANT.CFG"), {"3300", "1200", "A:", "", "", "0", "", "", "", "0", "2"});
    CompanyState s;
    s.currencySettingsPending = false;
    ASSERT_TRUE(readCompanyConfig(m.path(), s));
    EXPECT_EQ(s.WaehrungLand, 1);
    EXPECT_EQ(s.WaehrungEuro, 2);
    EXPECT_TRUE(s.currencySettingsPending);
    EXPECT_EQ(s.SammelkontoVerbindlichkeiten, 3300);
}

TEST(CompanyConfig, WithoutTheFileTheCollectiveAccountsAreCleared)
{
    test::TempDir m;
    CompanyState s;
    s.SammelkontoForderungen = 1400;
    s.SammelkontoVerbindlichkeiten = 1600;
    s.currencySettingsPending = false;
    // Without the file both collective accounts become 0, while the pending mark keeps the value
    // the caller set.
    EXPECT_FALSE(readCompanyConfig(m.path(), s));
    EXPECT_EQ(s.SammelkontoForderungen, 0);
    EXPECT_EQ(s.SammelkontoVerbindlichkeiten, 0);
    EXPECT_FALSE(s.currencySettingsPending) << "the mark keeps its value";
}

TEST(CompanyConfig, UnreadableCollectiveAccountsMakeTheFileDamaged)
{
    test::TempDir m;
    // The first line cannot be read: the file counts as found and damaged, the read converts to
    // false and the receivables account is cleared as well.
    writeLines(m.filePath("MANDANT.CFG"), {"\x7f\x01", "1400", "", "", "", "0", "", "", "", "1", "2"});
    CompanyState s;
    s.SammelkontoForderungen = 1400;
    const CompanyConfigRead read = readCompanyConfig(m.path(), s);
    EXPECT_TRUE(read.found);
    EXPECT_TRUE(read.damaged);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.file, m.filePath("MANDANT.CFG"));
    EXPECT_EQ(s.SammelkontoForderungen, 0);
}

TEST(ConfigLines, ReadsOldEightBitFiles)
{
    test::TempDir d;
    QFile f(d.filePath("x.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("M\xfcller\r\n42\r\n");
    f.close();
    const auto c = ConfigLines::read(d.filePath("x.cfg"));
    ASSERT_TRUE(c);
    // Lines are counted from 1; an 8-bit file that is not UTF-8 still gives the expected umlaut.
    EXPECT_EQ(c->text(1), QString::fromUtf8("Müller"));
    EXPECT_EQ(c->integer(2), 42);
    // A line past the end of the file gives no integer.
    EXPECT_FALSE(c->integer(3));
}
