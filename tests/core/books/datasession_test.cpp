/*
 * Drives DataSession through starting, choosing a company, changing the year, the start
 * configuration and shutdown, using the fixture's data root P, home directory, settings and
 * scripted questions. restart() builds a new session over the same root, so a test can write
 * FIBU5.CFG or MANDANT.CFG, damage or move files, and then check what the next start reads.
 * chooseCompany and openCompanyYear fill the shared CompanyState and return an OpenedYear whose
 * status and problem text carry the outcome. Damaged files are expected to be copied aside under a
 * .beschaedigt suffix and named in a message.
 */
#include "store/database.h"
#include "shell/companyactions.h"
#include "books/startconfig.h"
#include "store/versionmarker.h"
#include "sessionfixture.h"

#include <QFile>
#include <QProcess>
#include <QVariant>

using namespace kx;

using DataSessionTest = test::SessionFixture;

TEST_F(DataSessionTest, FirstStartPreparesAnEmptyDataRoot)
{
    // Starting on an empty root creates the root database with an empty MANDANT table and copies
    // in the template directories, among them the charts for SKR 03 and SKR 04.
    EXPECT_TRUE(hasDatabase(P));
    Database p(P, Database::Mode::ExistingOnly);
    EXPECT_TRUE(p.tableExists("MANDANT"));
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM MANDANT").toInt(), 0);
    for (const char* dir : {"MAN_ST", "start_mandant", "start_jahr", "rahmen_SKR_03", "rahmen2007_SKR_04", "TEMP"})
        EXPECT_TRUE(QDir(P + "/" + dir).exists()) << dir;
    // The temp directory is a buch subdirectory, and it exists once the start is done.
    EXPECT_TRUE(state.Tempverzeichnis.endsWith("/buch"));
    EXPECT_TRUE(QDir(state.Tempverzeichnis).exists());
    EXPECT_FALSE(session->readStartConfiguration()) << "no configuration: the chooser opens";
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(DataSessionTest, WithoutInstalledTemplatesTheStartStops)
{
    CompanyState other;
    DataSession broken(other, ui, settings);
    // A separate state and session are started on two paths under home that hold no installed
    // templates; start returns false and leaves the reason in problem().
    EXPECT_FALSE(broken.start(home.filePath("leer"), home.filePath("keine-vorlagen")));
    EXPECT_TRUE(broken.problem().startsWith("WICHTIG: Bitte installieren Sie das Programm nochmals!"));
}

TEST_F(DataSessionTest, OlderTemplatesAreReplacedAtStart)
{
    // Marking the start_jahr template as structure 5.01, older than 5.02, makes the next start
    // replace it, after which the marker reads 5.02.
    ASSERT_TRUE(writeStructureVersion(P + "/start_jahr", 5.01));
    ASSERT_TRUE(restart());
    EXPECT_EQ(readStructureVersion(P + "/start_jahr"), 5.02);
}

TEST_F(DataSessionTest, TempDirectoryPrefersTheWritableSetting)
{
    // A writable Temp setting is used with buch appended; a path under /proc cannot be written, so
    // the start falls back to TEMP under P.
    settings.writeString("Verzeichnis", "Temp", home.filePath("eigenesTemp"));
    ASSERT_TRUE(QDir().mkpath(home.filePath("eigenesTemp")));
    ASSERT_TRUE(restart());
    EXPECT_EQ(state.Tempverzeichnis, home.filePath("eigenesTemp") + "/buch");

    settings.writeString("Verzeichnis", "Temp", "/proc/nicht-beschreibbar");
    ASSERT_TRUE(restart());
    EXPECT_EQ(state.Tempverzeichnis, P + "/TEMP/buch") << "the data root's own TEMP, not the shared one";
}

// The start wrote "DIRTST.TST" into the shared temp directory with truncation
// and followed a link another user had planted there.
TEST_F(DataSessionTest, StartNeverFollowsANamePlantedInTheTempDirectory)
{
    // A symbolic link named DIRTST.TST is planted pointing at a file outside, and both TMPDIR and
    // the Temp setting are pointed at that directory.
    const QString shared = home.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString victim = home.filePath("opfer.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Inhalt");
    }
    ASSERT_TRUE(QFile::link(victim, shared + "/DIRTST.TST"));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.toUtf8());
    settings.writeString("Verzeichnis", "Temp", shared);
    const bool started = restart();
    // TMPDIR is restored before any assertion, so a failed start does not leave it changed for
    // later tests.
    qputenv("TMPDIR", oldTmp);
    ASSERT_TRUE(started);
    EXPECT_EQ(state.Tempverzeichnis, shared + "/buch") << "the shared directory was tested and taken";
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The target still holds its original content, so the start neither truncated it nor wrote
    // through the link.
    EXPECT_EQ(f.readAll(), "Inhalt");
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::System).size(), 1) << "only the planted link is left";
}

TEST_F(DataSessionTest, ChoosingACompanyOpensItsYearAndSetsTheState)
{
    const CompanyResult r = create("Muster GmbH");
    ASSERT_TRUE(r.ok);
    // chooseCompany opens the company's current year and copies its record, year and configuration
    // into state.
    const OpenedYear opened = session->chooseCompany(r.mandant);
    ASSERT_TRUE(opened.ok()) << opened.problem.toStdString();
    EXPECT_EQ(state.AktMandant, r.mandant);
    EXPECT_EQ(state.AktJahr, 2009);
    EXPECT_EQ(state.Mandantverzeichnis, r.companyDir);
    EXPECT_EQ(state.Jahrverzeichnis, r.yearDir);
    EXPECT_EQ(state.MandantName, "Muster GmbH");
    EXPECT_TRUE(state.EuroJahr);
    EXPECT_EQ(state.Buchungswaehrung, 2);
    EXPECT_EQ(state.SammelkontoForderungen, 1400);
    EXPECT_TRUE(opened.showCurrencySettings) << "the very first opening shows the currency settings";
    // companyActions derives menu visibility and captions from state alone; the default VAT method
    // shows the VAT return and a balance sheet.
    EXPECT_TRUE(companyActions(state).vatReturnVisible);
    EXPECT_EQ(companyActions(state).balanceSheetCaption, "&Bilanz");
    EXPECT_EQ(state.caption(), "ZEM-Kontorix 2009 V5.02 [Mandant: Muster GmbH Jahr: 2009]");
    // yearBounds covers the twelve months from Jahr_Start, so a January start gives the calendar
    // year.
    const DateRange year = session->yearBounds();
    EXPECT_EQ(year.first, QDate(2009, 1, 1));
    EXPECT_EQ(year.last, QDate(2009, 12, 31));

    // Written at shutdown, read at the next start.
    ASSERT_TRUE(session->writeStartConfiguration());
    // The copy made before restart lets the values read back be compared with those that were
    // written.
    CompanyState before = state;
    ASSERT_TRUE(restart());
    ASSERT_TRUE(session->readStartConfiguration());
    EXPECT_EQ(state.Jahrverzeichnis, before.Jahrverzeichnis);
    EXPECT_EQ(state.AktMandant, before.AktMandant);
    const OpenedYear again = session->openCompanyYear(state.Jahrverzeichnis);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.showCurrencySettings) << "the company configuration carries the currencies";
    EXPECT_EQ(state.MandantName, "Muster GmbH");
}

TEST_F(DataSessionTest, VatMethodAndKindOfAccountsDecideTheActions)
{
    CompanyInput in;
    in.fields.insert("Vorname", "Eva");
    in.fields.insert("Name", "Roth");
    in.chart = "SKR 03";
    in.year = 2009;
    in.startMonth = 7;
    // ustArt 2 with abArt 1 in national currency hides the VAT return and the recapitulative
    // statement, and swaps the balance sheet for the revenue-surplus forms with tag 5.
    in.ustArt = 2;
    in.abArt = 1;
    in.euro = false;
    const CompanyResult r = createCompany(P, in, ui, clock, session->locks(), progress);
    ASSERT_TRUE(r.ok);
    const OpenedYear opened = session->chooseCompany(r.mandant);
    ASSERT_TRUE(opened.ok());
    // Without any Firma field, the name is built from first name and surname, as in
    // companyDisplayName.
    EXPECT_EQ(state.MandantName, "Eva Roth");
    EXPECT_FALSE(state.EuroJahr);
    // In a national-currency year the book currency equals WaehrungLand.
    EXPECT_EQ(state.Buchungswaehrung, state.WaehrungLand);
    EXPECT_FALSE(companyActions(state).vatReturnVisible);
    EXPECT_FALSE(companyActions(state).recapitulativeVisible);
    EXPECT_EQ(companyActions(state).balanceSheetCaption, "&Einnahme/Überschussrechnung");
    EXPECT_EQ(companyActions(state).balanceSheetHint, "Einnahme/Überschussrechnung");
    EXPECT_EQ(companyActions(state).profitLossCaption, "&EAR-Formular");
    EXPECT_EQ(companyActions(state).profitLossTag, 5);
    // With start month 7, the year runs from the first of July to the last of June of the
    // following year.
    const DateRange year = session->yearBounds();
    EXPECT_EQ(year.first, QDate(2009, 7, 1));
    EXPECT_EQ(year.last, QDate(2010, 6, 30));
}

TEST_F(DataSessionTest, MovedDataRootIsFoundAgainByRelocation)
{
    const CompanyResult r = create("Umzug");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    ASSERT_TRUE(session->writeStartConfiguration());
    // The session is dropped before the rename; restart then builds a new one on the moved root.
    session.reset();

    const QString moved = home.filePath("anderswo");
    ASSERT_TRUE(QDir().rename(P, moved));
    P = moved;
    ASSERT_TRUE(restart());
    // The remembered paths are taken below the new root, so MAN1/2009 is found under the moved
    // directory.
    ASSERT_TRUE(session->readStartConfiguration());
    EXPECT_EQ(state.Jahrverzeichnis, moved + "/MAN1/2009");
    EXPECT_EQ(state.Mandantverzeichnis, moved + "/MAN1");
    EXPECT_TRUE(session->openCompanyYear(state.Jahrverzeichnis).ok());

    // A configuration from the old Windows installation is understood too.
    QFile cfg(P + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // The second and fourth lines are the year and company directories, written with CRLF line
    // ends, backslashes and the mixed-case spelling Man1; the expectation uses the MAN1 spelling
    // that exists below P.
    cfg.write("1\r\nC:\\ZEM\\Man1\\2009\r\n2009\r\nC:\\ZEM\\Man1\r\n5,02\r\n");
    cfg.close();
    ASSERT_TRUE(restart());
    ASSERT_TRUE(session->readStartConfiguration());
    EXPECT_EQ(state.Jahrverzeichnis, moved + "/MAN1/2009") << "found as it is spelt below the new data root";
    EXPECT_EQ(state.Mandantverzeichnis, moved + "/MAN1");
}

TEST_F(DataSessionTest, UnusableStartConfigurationsOpenNothing)
{
    const CompanyResult r = create("Weg");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    ASSERT_TRUE(session->writeStartConfiguration());

    // The year directory lost its tables: no relocation target either.
    QFile::rename(r.yearDir, r.yearDir + ".alt");
    ASSERT_TRUE(restart());
    EXPECT_FALSE(session->readStartConfiguration());
    // The name is restored so that the rest of the test starts from a working company.
    QFile::rename(r.yearDir + ".alt", r.yearDir);

    // A damaged file: a clear message, and its text is kept.
    QFile cfg(P + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // The file is overwritten with bytes that cannot be read as a start configuration.
    cfg.write("\x01\x02 kaputt");
    cfg.close();
    ui = ScriptedQuestions();
    ASSERT_TRUE(restart());
    EXPECT_FALSE(session->readStartConfiguration());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith("Die Startkonfiguration "));
    EXPECT_TRUE(ui.texts()[0].contains("FIBU5.CFG.beschaedigt"));
    QFile kept(P + "/FIBU5.CFG.beschaedigt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The kept copy has a trailing newline that was not written, so the comparison includes it.
    EXPECT_EQ(kept.readAll(), "\x01\x02 kaputt\n") << "kept before the next shutdown writes the file anew";
}

// A damaged MANDANT.CFG was read as collective accounts 0/0 and written so at
// the next shutdown, without a copy or a word.
TEST_F(DataSessionTest, DamagedCompanyConfigurationIsKeptAndReported)
{
    const CompanyResult r = create("Kaputt KG");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    ASSERT_TRUE(session->writeStartConfiguration());
    const QString cfg = r.companyDir + "/MANDANT.CFG";
    {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\x01\x02\n1400\n");
    }
    ui = ScriptedQuestions();
    ASSERT_TRUE(restart());
    // The start configuration itself is intact and still opens; only the company configuration is
    // reported.
    EXPECT_TRUE(session->readStartConfiguration());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains("MANDANT.CFG")) << ui.texts()[0].toStdString();
    EXPECT_TRUE(ui.texts()[0].contains("MANDANT.CFG.beschaedigt"));
    QFile kept(cfg + ".beschaedigt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "\x01\x02\n1400\n");

    // Choosing the company reads it again: the same notice.
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    // Each reading of MANDANT.CFG adds one notice, so the second reading makes two texts.
    EXPECT_EQ(ui.texts().size(), 2);
}

// A copy of a data root opened the original's company through the absolute
// paths in FIBU5.CFG while the original existed.
TEST_F(DataSessionTest, ACopiedDataRootOpensOnlyItsOwnCompanies)
{
    const CompanyResult r = create("Kopie GmbH");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    ASSERT_TRUE(session->writeStartConfiguration());
    session.reset();

    // A configuration of the old form, absolute paths into the original.
    const QString original = P;
    QFile cfg(P + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = cfg.readAll().split('\n');
    cfg.close();
    // Replacing the year and company directory lines with absolute paths into P produces the
    // configuration in its old form.
    lines[1] = (original + "/MAN1/2009").toUtf8();
    lines[3] = (original + "/MAN1").toUtf8();
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(lines.join('\n'));
    cfg.close();

    const QString copy = home.filePath("P2");
    // cp -a copies the whole root, including FIBU5.CFG with its absolute paths, while the original
    // stays in place.
    ASSERT_EQ(QProcess::execute("cp", {"-a", original, copy}), 0);
    P = copy;
    ASSERT_TRUE(restart());
    ASSERT_TRUE(session->readStartConfiguration());
    EXPECT_EQ(state.Jahrverzeichnis, copy + "/MAN1/2009");
    EXPECT_EQ(state.Mandantverzeichnis, copy + "/MAN1");
    ASSERT_TRUE(session->writeStartConfiguration());
    QFile written(copy + "/FIBU5.CFG");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("1\nMAN1/2009\n2009\nMAN1\n")) << "written relative to P";
    written.close();

    // A root without the company never opens the other root's books.
    ASSERT_TRUE(QDir(copy + "/MAN1").removeRecursively());
    ASSERT_TRUE(QFile::remove(copy + "/FIBU5.CFG"));
    ASSERT_TRUE(QFile::copy(original + "/FIBU5.CFG", copy + "/FIBU5.CFG"));
    ASSERT_TRUE(restart());
    EXPECT_FALSE(session->readStartConfiguration());
    EXPECT_FALSE(state.Jahrverzeichnis.startsWith(original + "/"));
}

TEST_F(DataSessionTest, CompanyWithoutDirectoryIsNotOpened)
{
    Database p(P, Database::Mode::ExistingOnly);
    // A MANDANT row inserted directly has no Verzeichnis, so there is no directory to open.
    ASSERT_TRUE(p.exec("INSERT INTO MANDANT (Mandant, Firma1) VALUES (5, 'Leer')"));
    const OpenedYear opened = session->chooseCompany(5);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(ui.texts(), QStringList{"Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen "
                                      "Mandanten aus oder\nlegen Sie eine neue Firma an!"});
    // After the refusal, state holds no company number.
    EXPECT_EQ(state.AktMandant, 0);
}

TEST_F(DataSessionTest, CurrenciesMissingInTheCompanyConfigurationAreAskedForAtTheNextOpening)
{
    const CompanyResult r = create("Geld");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    QFile cfg(r.companyDir + "/MANDANT.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // This MANDANT.CFG keeps the two collective accounts but leaves the later lines blank or zero,
    // so no currencies can be read from it.
    cfg.write("1600\n1400\n\n\n\n0\n\n\n\n0\n2\n");
    cfg.close();
    // chooseCompany only marks the currency settings as pending; the next openCompanyYear then
    // returns them for showing.
    EXPECT_FALSE(session->chooseCompany(r.mandant).showCurrencySettings);
    EXPECT_TRUE(state.currencySettingsPending);
    EXPECT_TRUE(session->openCompanyYear(state.Jahrverzeichnis).showCurrencySettings);
}

TEST_F(DataSessionTest, ChangingTheYearReopensAndRemembersIt)
{
    const CompanyResult r = create("Jahre");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    // A second year in the national currency, made as a copy of the first.
    ASSERT_TRUE(QDir().mkpath(r.companyDir + "/2010"));
    // A 2010 year is made by copying the first year's database and version marker, and then adding
    // a BU_JAHR row with status 2.
    ASSERT_TRUE(QFile::copy(r.yearDir + "/kontorix.db", r.companyDir + "/2010/kontorix.db"));
    ASSERT_TRUE(QFile::copy(r.yearDir + "/version.xxl", r.companyDir + "/2010/version.xxl"));
    {
        Database m(r.companyDir, Database::Mode::ExistingOnly);
        ASSERT_TRUE(m.exec("INSERT INTO BU_JAHR (Buchungsjahr, Verzeichnis, Status) VALUES (2010, '2010', 2)"));
    }
    const OpenedYear opened = session->changeYear(2010);
    ASSERT_TRUE(opened.ok()) << opened.problem.toStdString();
    EXPECT_EQ(state.AktJahr, 2010);
    EXPECT_EQ(state.Jahrverzeichnis, r.companyDir + "/2010");
    EXPECT_FALSE(state.EuroJahr) << "Status 2 is even: national currency";
    // Changing the year also writes it back to the company record as Buchungsjahr.
    EXPECT_EQ(findCompany(P, r.mandant)->value("Buchungsjahr").toInt(), 2010);
    // 2011 has no BU_JAHR row, so changeYear refuses and state keeps 2010.
    EXPECT_EQ(session->changeYear(2011).status, OpenedYear::Status::Refused);
    EXPECT_EQ(state.AktJahr, 2010);

    // A company's next year without its record opens in its latest year,
    // never in the company directory itself.
    {
        Database p(P, Database::Mode::ExistingOnly);
        // Setting Buchungsjahr to 2012, which has no BU_JAHR row, makes chooseCompany fall back to
        // the latest existing year, 2010.
        ASSERT_TRUE(p.exec("UPDATE MANDANT SET Buchungsjahr = 2012"));
    }
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    EXPECT_EQ(state.AktJahr, 2010);
    EXPECT_EQ(state.Jahrverzeichnis, r.companyDir + "/2010");
    Database m(r.companyDir, Database::Mode::ExistingOnly);
    // No KONTEN table appeared in the company database, so no year tables were created there.
    EXPECT_FALSE(m.tableExists("KONTEN"));
}

TEST_F(DataSessionTest, ShutdownQuestionNoticeAndProgramSettings)
{
    // Answer index 1 declines the shutdown question.
    ui = ScriptedQuestions({1});
    EXPECT_FALSE(session->confirmShutdown());
    EXPECT_EQ(ui.texts(), QStringList{"Möchten Sie ZEM-Kontorix 2009 V5.02  wirklich beenden ?"});
    EXPECT_FALSE(QFile::exists(P + "/FIBU5.CFG")) << "No writes nothing";

    ui = ScriptedQuestions();
    // requireClosedWindows passes when no window is open, and when one is open it asks a single
    // note with only a "&weiter" button.
    EXPECT_TRUE(requireClosedWindows(ui, 0));
    EXPECT_FALSE(requireClosedWindows(ui, 1));
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_EQ(ui.asked()[0].question.caption, "Achtung:");
    EXPECT_EQ(ui.asked()[0].question.text, "Bei dieser Funktion müssen alle Fenster erst geschlossen werden!");
    EXPECT_EQ(ui.asked()[0].question.buttons, QStringList{"&weiter"});

    state.Jahrverzeichnis = P + "/MAN1/2009";
    // writeProgramSettings stores P as the FIBU directory and the open year directory as
    // AKT_MANDANT.
    session->writeProgramSettings();
    EXPECT_EQ(settings.readString("FIBU", "Verzeichnis"), P);
    EXPECT_EQ(settings.readString("FIBU", "AKT_MANDANT"), P + "/MAN1/2009");
}

TEST_F(DataSessionTest, ProtectedCompanyOpensOnlyAfterTheSignOn)
{
    const CompanyResult r = create("Geschützt");
    // With password protection on and no sign-on installed, the company stays closed and no year
    // database is held.
    state.Passwortschutz = true;
    EXPECT_EQ(session->chooseCompany(r.mandant).status, OpenedYear::Status::SignOnFailed)
        << "no sign-on given: stays closed";
    EXPECT_EQ(session->DB_Mandant_Jahr(), nullptr);
    int asked = 0;
    // The sign-on callback succeeds only on its second call, so the first chooseCompany fails and
    // the second one opens the company.
    session->setSignOn([&] { return ++asked == 2; });
    EXPECT_EQ(session->chooseCompany(r.mandant).status, OpenedYear::Status::SignOnFailed);
    EXPECT_TRUE(session->chooseCompany(r.mandant).ok());
    EXPECT_EQ(asked, 2);
}

// A year file cut short opened as if nothing were wrong, and afterwards the
// start took it for "no company open". The file is named at every opening.
TEST_F(DataSessionTest, ADamagedYearFileIsNamedAndNotOpened)
{
    const CompanyResult r = create("Kaputt");
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    ASSERT_TRUE(session->writeStartConfiguration());
    session.reset();
    QFile file(databaseFile(r.yearDir));
    // Halving the year database file leaves it too short to open.
    ASSERT_TRUE(file.resize(file.size() / 2));
    // The message begins with the full database path, so the user can see which file is damaged.
    const QString named = "Die Datenbank " + databaseFile(r.yearDir) + " ist beschädigt";

    ui = ScriptedQuestions();
    ASSERT_TRUE(restart());
    // The start configuration names this year, so reading it fails and puts the named message in
    // problem().
    EXPECT_FALSE(session->readStartConfiguration());
    EXPECT_TRUE(session->problem().startsWith(named)) << session->problem().toStdString();
    ASSERT_EQ(ui.texts().size(), 1) << "the start shows the file instead of a silent chooser";
    EXPECT_TRUE(ui.texts()[0].startsWith(named));

    // A later chooseCompany hits the same file and returns DataError with the same text, and no
    // year database is held afterwards.
    const OpenedYear opened = session->chooseCompany(r.mandant);
    EXPECT_EQ(opened.status, OpenedYear::Status::DataError);
    EXPECT_TRUE(opened.problem.startsWith(named)) << opened.problem.toStdString();
    EXPECT_EQ(session->DB_Mandant_Jahr(), nullptr);
}
