/*
 * Exercises company creation, listing, editing and deletion below the data root P through the
 * session fixture, and also the plain helpers that pick a chart directory and the collective
 * accounts. Creation is checked for what it produces: the MANn directory with its year directory,
 * the MANDANT record, the BU_JAHR row, the chart tables copied into the year database, and
 * MANDANT.CFG. The last test forks two processes that create at the same moment, each with its own
 * RecordLocks, and checks that their numbers and directories differ.
 */
#include "books/collectiveaccountlist.h"
#include "store/database.h"
#include "store/recordlocks.h"
#include "books/startconfig.h"
#include "sessionfixture.h"

#include <cstdio>
#include <QFile>
#include <QSqlRecord>
#include <QVariant>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;

using Companies = test::SessionFixture;

TEST_F(Companies, NewCompanyGetsDirectoriesTablesChartAndConfiguration)
{
    const CompanyResult r = create("Muster GmbH");
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    // The first company in an empty root gets number 1, so its directory is MAN1 and its year
    // directory is named after the year, MAN1/2009.
    EXPECT_EQ(r.mandant, 1);
    EXPECT_EQ(r.companyDir, P + "/MAN1");
    EXPECT_EQ(r.yearDir, P + "/MAN1/2009");

    const auto rec = findCompany(P, 1);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->value("Verzeichnis").toString(), "MAN1");
    EXPECT_EQ(rec->value("Buchungsjahr").toInt(), 2009);
    EXPECT_EQ(rec->value("Kontenrahmen").toString(), "SKR 03");
    EXPECT_EQ(rec->value("Jahr_Start").toString(), "2009-01-01");

    Database m(r.companyDir, Database::Mode::ExistingOnly);
    // Status 1 goes with the euro year; the national-currency company in the next test expects 0,
    // and the year test in datasession_test reads an even status as national currency.
    EXPECT_EQ(m.scalar("SELECT Status FROM BU_JAHR WHERE Buchungsjahr = 2009").toInt(), 1) << "kept in euro";
    EXPECT_EQ(m.scalar("SELECT Verzeichnis FROM BU_JAHR").toString(), "2009");
    EXPECT_TRUE(m.tableExists("GELD"));

    Database j(r.yearDir, Database::Mode::ExistingOnly);
    // More than 1000 KONTEN rows shows that the whole chart was copied, not just an empty table.
    EXPECT_GT(j.scalar("SELECT COUNT(*) FROM KONTEN").toInt(), 1000);
    EXPECT_GT(j.scalar("SELECT COUNT(*) FROM MWST").toInt(), 0);
    for (const char* t : {"BILANZ", "KO_ART", "KO_UART"})
        EXPECT_GT(j.scalar(QString("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t;
    EXPECT_TRUE(j.tableExists("BUCHUNG"));
    EXPECT_TRUE(j.tableExists("OP"));

    CompanyState cfg;
    ASSERT_TRUE(readCompanyConfig(r.companyDir, cfg));
    EXPECT_EQ(cfg.SammelkontoVerbindlichkeiten, 1600);
    EXPECT_EQ(cfg.SammelkontoForderungen, 1400);
}

TEST_F(Companies, FiscalYearFromJulyInNationalCurrencyWithOwnCollectiveAccounts)
{
    CompanyInput in;
    in.fields.insert("Firma1", "Juli KG");
    in.chart = "SKR 04";
    in.year = 2009;
    // Start month 7 moves Jahr_Start to the first of July, while Buchungsjahr stays the year the
    // company starts in.
    in.startMonth = 7;
    in.euro = false;
    // Receivables 0 is stored as 0, the "keine Zuordnung" choice; payables is left unset and so
    // takes the SKR 04 preset, 3300.
    in.receivables = 0;
    in.userPassword = "Benutzer";
    const CompanyResult r = createCompany(P, in, ui, clock, session->locks(), progress);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    const auto rec = findCompany(P, r.mandant);
    EXPECT_EQ(rec->value("Jahr_Start").toString(), "2009-07-01");
    EXPECT_EQ(rec->value("Buchungsjahr").toInt(), 2009);
    EXPECT_NE(rec->value("PASSUSER").toString(), "Benutzer") << "never stored in clear";
    Database m(r.companyDir, Database::Mode::ExistingOnly);
    EXPECT_EQ(m.scalar("SELECT Status FROM BU_JAHR").toInt(), 0);
    CompanyState cfg;
    readCompanyConfig(r.companyDir, cfg);
    EXPECT_EQ(cfg.SammelkontoVerbindlichkeiten, 3300) << "the chart's preset";
    EXPECT_EQ(cfg.SammelkontoForderungen, 0) << "chosen \"keine Zuordnung\"";
}

// A directory that exists is never taken over, whatever it holds; a company
// that could not get one used to stay listed without a directory.
TEST_F(Companies, DirectoryNumberPassesOverEveryExistingDirectory)
{
    // MAN1 and MAN2 exist but are empty, and they are still passed over, so the first new company
    // lands in MAN3.
    ASSERT_TRUE(QDir().mkpath(P + "/MAN1"));
    ASSERT_TRUE(QDir().mkpath(P + "/MAN2"));
    const CompanyResult third = create("Dritte");
    ASSERT_TRUE(third.ok);
    EXPECT_EQ(third.companyDir, P + "/MAN3");

    // MAN4 exists but cannot be written (a link into /proc, so that even root fails).
    ASSERT_TRUE(QFile::link("/proc", P + "/MAN4"));
    // With MAN4 unusable, creation goes on to MAN5 instead of failing.
    const CompanyResult fifth = create("Fünfte");
    ASSERT_TRUE(fifth.ok) << fifth.problem.toStdString();
    EXPECT_EQ(fifth.companyDir, P + "/MAN5");
    for (const QSqlRecord& r : listCompanies(P))
        EXPECT_FALSE(r.value("Verzeichnis").toString().isEmpty());
    EXPECT_EQ(QDir(P).entryList({".neu-*"}, QDir::Dirs | QDir::Hidden), QStringList()) << "no work directory stays";
}

TEST_F(Companies, ChartDirectoryIsTakenByYear)
{
    // Delivered: rahmen2006_*, rahmen2007_* and rahmen_*.
    const QString p = QDir(P).absolutePath();
    EXPECT_EQ(chartDirectoryFor(p, "SKR 04", 2009), p + "/rahmen2007_SKR_04");
    EXPECT_EQ(chartDirectoryFor(p, "SKR 04", 2006), p + "/rahmen2006_SKR_04");
    // The newest dated directory is for 2007, six years before 2013 and so past the five-year
    // limit, which leaves the undated rahmen_ directory.
    EXPECT_EQ(chartDirectoryFor(p, "SKR 04", 2013), p + "/rahmen_SKR_04") << "more than five years back";
    // 2005 is older than every dated directory, so the undated one is taken as well.
    EXPECT_EQ(chartDirectoryFor(p, "SKR 04", 2005), p + "/rahmen_SKR_04");

    QStringList shown;
    for (const ChartSource& c : chartSources(P))
        shown.append(c.displayName);
    // Each chart appears once by its display name, even though SKR 04 has several dated
    // directories.
    EXPECT_EQ(shown, QStringList({"SKR 03", "SKR 04"}));
}

TEST_F(Companies, UnreadableStartMonthIsRefusedAndNothingIsWritten)
{
    // Month 13 cannot be a start month, and the refusal comes before any record or MAN directory
    // is made.
    const CompanyResult r = create("Falsch", "SKR 03", 2009, 13);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ui.texts(), QStringList{"Das Startdatum der Buchhaltung (Geschäftsjahr)\nwurde nicht richtig ausgewählt!"});
    EXPECT_TRUE(listCompanies(P).isEmpty());
    EXPECT_FALSE(QDir(P + "/MAN1").exists());
}

TEST_F(Companies, ListIsOrderedByCompanyNumberAndDeleteAsksTwice)
{
    create("Zeta");
    create("Alpha");
    QStringList order;
    for (const QSqlRecord& r : listCompanies(P))
        order.append(r.value("Firma1").toString());
    EXPECT_EQ(order, QStringList({"Alpha", "Zeta"}));

    ui = ScriptedQuestions({0, 1}); // "Löschen", then "&Abbruch"
    // Index 0 on the first question leads to a second, stronger question; index 1 there cancels,
    // so deleteCompany returns false and both companies stay.
    EXPECT_FALSE(deleteCompany(P, 1, ui));
    ASSERT_EQ(ui.asked().size(), 2);
    EXPECT_EQ(ui.asked()[0].question.caption, "ACHTUNG:");
    EXPECT_EQ(ui.asked()[0].question.text, "Möchten Sie wirklich diesen\nMandanten löschen?");
    EXPECT_EQ(ui.asked()[1].question.text, "Möchten Sie wirklich diesen\nMandanten löschen?\n\nDie Daten sind dann nicht "
                                           "mehr\nmehr zu bearbeiten!!!");
    EXPECT_EQ(ui.asked()[1].question.buttons, QStringList({"wirklich Löschen", "&Abbruch"}));
    EXPECT_EQ(listCompanies(P).size(), 2);

    ui = ScriptedQuestions({0, 0});
    // Answering 0 to both questions confirms the delete and takes record 1 out of the list.
    EXPECT_TRUE(deleteCompany(P, 1, ui));
    EXPECT_EQ(listCompanies(P).size(), 1);
    EXPECT_TRUE(QFile::exists(P + "/MAN1/kontorix.db")) << "the directory and its data stay";
}

TEST_F(Companies, EditingKeepsChartAndWritesTheCollectiveAccounts)
{
    const CompanyResult r = create("Muster", "SKR 03", 2009, 4);
    ASSERT_TRUE(r.ok);
    // loadCompanyInput reads back the start month and the payables preset, so the edit starts from
    // exactly what creation stored.
    CompanyInput in = loadCompanyInput(P, r.mandant, clock);
    EXPECT_EQ(in.year, 2009);
    EXPECT_EQ(in.startMonth, 4);
    EXPECT_EQ(in.payables, 1600);
    in.fields["Firma1"] = "Muster neu";
    in.chart = "SKR 04"; // fixed at creation: not taken over
    in.receivables = 0;
    in.ustArt = 2;
    ASSERT_TRUE(editCompany(P, r.mandant, in, ui, clock, session->locks()).ok);
    const auto rec = findCompany(P, r.mandant);
    EXPECT_EQ(rec->value("Firma1").toString(), "Muster neu");
    EXPECT_EQ(rec->value("Kontenrahmen").toString(), "SKR 03");
    EXPECT_EQ(rec->value("UST_Art").toInt(), 2);
    QFile cfg(r.companyDir + "/MANDANT.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // MANDANT.CFG holds payables on its first line and receivables on its second (compare the
    // "1600\n1400" file in datasession_test), so the 0 chosen here shows up at index 1.
    EXPECT_EQ(cfg.readAll().split('\n').value(1), "0");
}

TEST(CollectiveAccounts, PresetsByChartAndTheReverseRule)
{
    struct Case {
        const char* chart;
        int payables, receivables;
    };
    // Each chart name maps to a payables/receivables pair; "skr_30" gets the same pair as SKR 03
    // and "SKR 70" the same as SKR 04.
    for (const Case& c : {Case{"SKR 03", 1600, 1400}, Case{"skr_30", 1600, 1400}, Case{"SKR 04", 3300, 1200},
                          Case{"SKR 70", 3300, 1200}, Case{"SKR 45", 3000, 1100}}) {
        const auto d = defaultCollectiveAccounts(c.chart);
        ASSERT_TRUE(d) << c.chart;
        EXPECT_EQ(d->payables, c.payables);
        EXPECT_EQ(d->receivables, c.receivables);
    }
    // A name that matches no chart yields no presets at all, not a pair of zeros.
    EXPECT_FALSE(defaultCollectiveAccounts("Eigener"));
    // The reverse lookup turns a payables preset back into its chart name and gives an empty
    // string for any other number, such as 1601.
    EXPECT_EQ(chartForPayablesAccount(1600), "SKR 03");
    EXPECT_EQ(chartForPayablesAccount(3300), "SKR 04");
    EXPECT_EQ(chartForPayablesAccount(3000), "SKR 45");
    EXPECT_EQ(chartForPayablesAccount(1601), "");
}

TEST(CollectiveAccounts, ListsFromAChartAndTheirPreselection)
{
    // Both lists are read from the delivered SKR 03 chart in the shared test data.
    const QString chart = QDir(test::shareDir()).filePath("rahmen_SKR_03");
    const auto receivables = collectiveAccountChoices(chart, CollectiveKind::Receivables);
    const auto payables = collectiveAccountChoices(chart, CollectiveKind::Payables);
    ASSERT_GT(receivables.size(), 1);
    // Both lists begin with the 0 entry, so a real account is never at index 0.
    EXPECT_EQ(receivables[0].text, "0 = keine Zuordnung");
    EXPECT_EQ(payables[0].number, 0);
    const int at1600 = preselectedChoice(payables, 1600);
    EXPECT_EQ(payables[at1600].text, "1600 Verbindlichkeiten aus Lieferungen und Leistungen");
    // Preselection falls back to index 1, the first real account, both for 0 and for a number that
    // is not listed; only a list holding nothing but the 0 entry gives 0.
    EXPECT_EQ(preselectedChoice(payables, 0), 1) << "the first account, not the \"0\" entry";
    EXPECT_EQ(preselectedChoice(payables, 4711), 1);
    EXPECT_EQ(preselectedChoice({{0, "0 = keine Zuordnung"}}, 1400), 0);
    // accountOfChoiceText reads the leading number of an entry's text, so both a full account line
    // and the 0 entry turn back into their numbers.
    EXPECT_EQ(accountOfChoiceText(payables[at1600].text), 1600);
    EXPECT_EQ(accountOfChoiceText("0 = keine Zuordnung"), 0);
}

// Two workstations saving a new company at the same moment: each gets its own
// number and its own directory.
TEST_F(Companies, TwoProcessesCreatingAtOnceGetTheirOwnNumberAndDirectory)
{
    // The go pipe releases both children together; the done pipe carries one result byte from each
    // child back to the parent.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child blocks on go until the parent writes to it, so both begin creating at
            // about the same moment.
            char c;
            (void)!read(go[0], &c, 1);
            // Each child opens its own RecordLocks on P rather than using the fixture's, as two
            // separate workstations would.
            RecordLocks own(P);
            ScriptedQuestions quiet;
            CompanyInput in;
            in.fields.insert("Firma1", QString("Prozess %1").arg(getpid()));
            in.chart = "SKR 03";
            in.year = 2009;
            const CompanyResult r = createCompany(P, in, quiet, clock, own, progress);
            const char result = r.ok ? 'y' : 'n';
            if (!r.ok)
                std::fprintf(stderr, "%s\n", qPrintable(r.problem));
            (void)!write(done[1], &result, 1);
            // _exit ends the child without running the exit handlers and destructors it inherited
            // from the parent.
            _exit(0);
        }
    }
    (void)!write(go[1], "xx", 2);
    // One byte is read per child; the bytes may arrive in any order, since only their values are
    // checked.
    for (pid_t child : children) {
        char result = 0;
        ASSERT_EQ(read(done[0], &result, 1), 1);
        EXPECT_EQ(result, 'y');
        waitpid(child, nullptr, 0);
    }
    const QList<QSqlRecord> companies = listCompanies(P);
    ASSERT_EQ(companies.size(), 2);
    EXPECT_NE(companies[0].value("Mandant"), companies[1].value("Mandant"));
    EXPECT_NE(companies[0].value("Verzeichnis"), companies[1].value("Verzeichnis"));
}
