/*
 * Tests the password sign-on: which typed entry opens a company in the user or auditor role, how a
 * remembered sign-on opens further companies, and how the master-password window and the start
 * configuration store hashes. It also checks that clear passwords and cheap hashes from older data
 * get replaced. The fixture-based tests create companies in a temporary installation, write
 * passwords to the company list and the start configuration file, then check them through
 * verifyPassword, which matches letters regardless of case. Several tests lower the hash rounds
 * through the test setter to stay fast and set them back afterwards.
 */
#include "books/companies.h"
#include "store/database.h"
#include "common/passwordhash.h"
#include "books/passwordupgrade.h"
#include "access/signon.h"
#include "books/startconfig.h"
#include "core/books/sessionfixture.h"

#include <QFile>
#include <QHash>

using namespace kx;

namespace {

// Hashing is slow by design: the table's passwords are hashed once, with few
// rounds (the stored count decides how a hash is checked).
QString hashOf(const QString& clear)
{
    // This cache is shared by every test in the file, so each distinct password is hashed only
    // once per run.
    static QHash<QString, QString> hashes;
    // An empty clear text stands for no password and stays an empty string rather than becoming a
    // hash.
    if (clear.isEmpty())
        return QString();
    if (!hashes.contains(clear)) {
        // The current count is saved and restored so the lowered rounds do not leak into later
        // hashing.
        const int rounds = passwordHashIterations();
        setPasswordHashIterationsForTests(1000);
        hashes.insert(clear, hashPassword(clear));
        setPasswordHashIterationsForTests(rounds);
    }
    return hashes.value(clear);
}

SignOnPasswords passwords(const QString& masterUser, const QString& masterAuditor, const QString& companyUser,
                          const QString& companyAuditor)
{
    // The order matches SignOnPasswords: master user, master auditor, company user, company
    // auditor.
    return {hashOf(masterUser), hashOf(masterAuditor), hashOf(companyUser), hashOf(companyAuditor)};
}

struct OpensCase {
    const char* what;
    SignOnPasswords stored;
    SignOnRole role;
    QString entry;
    bool opens;
};

} // namespace

TEST(SignOnCheck, WhichEntryOpensTheCompanyInWhichRole)
{
    const auto U = SignOnRole::User;
    const auto A = SignOnRole::Auditor;
    // Matching ignores case, umlauts included ("BÜRO" opens "Büro"). An empty entry opens a role
    // only when no password guards it, and an auditor's empty entry is refused as soon as the
    // company has a user password.
    const OpensCase cases[] = {
        {"nothing set: the empty entry", passwords("", "", "", ""), U, "", true},
        {"nothing set: the auditor too", passwords("", "", "", ""), A, "", true},
        {"master user in another case", passwords("Chef", "", "", ""), U, "cHEF", true},
        {"master user set: empty refused", passwords("Chef", "", "", ""), U, "", false},
        {"company user password", passwords("", "", "Büro", ""), U, "BÜRO", true},
        {"company password set, no master: empty refused", passwords("", "", "Büro", ""), U, "", false},
        {"auditor without own password cannot bypass the user's", passwords("", "", "Büro", ""), A, "", false},
        {"company auditor password", passwords("", "", "Büro", "Prüfer"), A, "prüfer", true},
        {"auditor password does not open the user role", passwords("", "", "Büro", "Prüfer"), U, "Prüfer", false},
        {"user password does not open the auditor role", passwords("", "", "Büro", "Prüfer"), A, "Büro", false},
        {"master auditor", passwords("Chef", "Revision", "Büro", "Prüfer"), A, "REVISION", true},
        {"master user is no auditor password", passwords("Chef", "Revision", "", ""), A, "Chef", false},
        {"only an auditor password: the user role stays open", passwords("", "", "", "Prüfer"), U, "", true},
        {"wrong entry", passwords("Chef", "Revision", "Büro", "Prüfer"), U, "Buro", false},
    };
    for (const OpensCase& c : cases)
        EXPECT_EQ(passwordOpens(c.role, c.entry, c.stored), c.opens) << c.what;
}

TEST(SignOnCheck, TheLastSignOnOpensCompaniesWithTheSamePasswords)
{
    SignOn signOn;
    const SignOnPasswords first = passwords("Chef", "", "Büro", "Prüfer");
    // No sign-on has happened yet, so nothing is remembered and a company with passwords must ask.
    EXPECT_FALSE(signOn.grantedWithoutAsking(first)) << "the empty start password does not open it";

    EXPECT_FALSE(signOn.signOn(SignOnRole::User, "falsch", first));
    // The entry matches the company auditor password, which gives the auditor role without master
    // rights.
    const auto auditor = signOn.signOn(SignOnRole::Auditor, "PRÜFER", first);
    ASSERT_TRUE(auditor);
    EXPECT_EQ(auditor->role, SignOnRole::Auditor);
    EXPECT_FALSE(auditor->masterUser);
    EXPECT_EQ(signOn.lastRole(), SignOnRole::Auditor);

    // The remembered auditor entry is checked only against the other company's auditor password;
    // "prüfer" matches "PRÜFER" because case is ignored.
    EXPECT_TRUE(signOn.grantedWithoutAsking(passwords("Chef", "", "Anders", "prüfer")))
        << "same auditor password in another company";
    EXPECT_FALSE(signOn.grantedWithoutAsking(passwords("Chef", "", "Prüfer", "Anders")))
        << "the auditor's password is checked in the auditor's role only";

    // The master user password sets masterUser, while the company user password in the next
    // sign-on opens the same role without it.
    const auto master = signOn.signOn(SignOnRole::User, "chef", first);
    ASSERT_TRUE(master);
    EXPECT_TRUE(master->masterUser);
    const auto company = signOn.signOn(SignOnRole::User, "büro", first);
    ASSERT_TRUE(company);
    EXPECT_FALSE(company->masterUser) << "a company password may not switch the protection";

    // signOnEitherRole picks the role whose password matches the entry. An empty entry opens
    // neither role here, because this set has a company password for both roles.
    EXPECT_EQ(signOn.signOnEitherRole("Prüfer", first)->role, SignOnRole::Auditor);
    EXPECT_EQ(signOn.signOnEitherRole("Büro", first)->role, SignOnRole::User);
    EXPECT_FALSE(signOn.signOnEitherRole("", first));
}

TEST(SignOnCheck, MasterPasswordWindowReplacesOnlyWhatWasTyped)
{
    CompanyState s;
    s.userMasterPassword = hashPassword("Alt");
    s.auditorMasterPassword = hashPassword("Revision");
    const QString untouched = s.auditorMasterPassword;
    // Each pair is a changed flag and the typed text. Only the changed user field is rehashed, and
    // the auditor hash stays exactly as it was.
    takeOverMasterPasswords(s, {true, "Neu"}, {false, ""});
    EXPECT_TRUE(verifyPassword("NEU", s.userMasterPassword));
    EXPECT_NE(s.userMasterPassword, "Neu");
    EXPECT_EQ(s.auditorMasterPassword, untouched);
    // With the flag set, a field of blanks or an empty field clears the stored password.
    takeOverMasterPasswords(s, {true, "  "}, {true, ""});
    EXPECT_EQ(s.userMasterPassword, "") << "an emptied field removes the password";
    EXPECT_EQ(s.auditorMasterPassword, "");
}

using PasswordUpgrade = test::SessionFixture;

TEST_F(PasswordUpgrade, ClearPasswordsOfAnOldInstallationAreReplacedByHashes)
{
    const CompanyResult r = create("Alt GmbH");
    ASSERT_TRUE(r.ok);
    {
        Database p(P);
        // Writes clear text into the company list, as an older installation would; the auditor
        // entry is only blanks.
        ASSERT_TRUE(p.exec("UPDATE MANDANT SET PASSUSER = ?, PASSPRUEFER = ? WHERE Mandant = ?",
                           {"Geheim", "   ", r.mandant}));
    }
    QFile cfg(P + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write(QString("%1\r\n%2\r\n2009\r\n%3\r\n5.02\r\n\r\nFALSE\r\nFALSE\r\nTRUE\r\nTRUE\r\n3\r\nChef\r\nRevision\r\nTRUE\r\n")
                  .arg(r.mandant)
                  .arg(r.yearDir, r.companyDir)
                  .toUtf8());
    cfg.close();

    // Reading the start configuration rewrites the file with hashes in place of the clear master
    // passwords.
    ASSERT_TRUE(session->readStartConfiguration());
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // Splitting on "\n" leaves a "\r" at the end of each line, which is why the values are
    // trimmed.
    const QStringList lines = QString::fromUtf8(cfg.readAll()).split("\n");
    cfg.close();
    EXPECT_FALSE(lines.join("").contains("Chef"));
    EXPECT_TRUE(verifyPassword("chef", lines.value(11).trimmed()));
    EXPECT_TRUE(verifyPassword("REVISION", lines.value(12).trimmed()));
    EXPECT_EQ(lines.value(10).trimmed(), "3") << "the other lines stay as they were";
    EXPECT_EQ(lines.value(13).trimmed(), "TRUE");

    state.Passwortschutz = false;
    // Opening the year hashes the company list's clear passwords even with protection switched
    // off.
    ASSERT_TRUE(session->openCompanyYear(r.yearDir).ok()) << "opening upgrades even without protection";
    const auto company = findCompany(P, r.mandant);
    ASSERT_TRUE(company);
    const QString stored = company->value("PASSUSER").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPassword("GEHEIM", stored));
    EXPECT_EQ(company->value("PASSPRUEFER").toString(), "") << "blanks are no password";
    // A second pass finds only hashes, so it changes no company row and does not rewrite the start
    // file.
    EXPECT_EQ(upgradeCompanyPasswords(P), 0) << "hashes are left alone";
    EXPECT_FALSE(upgradeStartConfigPasswords(P));
}

TEST_F(PasswordUpgrade, TheSignOnReadsTheCompanysOwnPasswords)
{
    CompanyInput in;
    in.fields.insert("Firma1", "Geschützt GmbH");
    in.chart = "SKR 03";
    in.year = 2009;
    in.userPassword = "Büro";
    in.auditorPassword = "Prüfer";
    const CompanyResult r = createCompany(P, in, ui, clock, session->locks(), progress);
    ASSERT_TRUE(r.ok);
    state.AktMandant = r.mandant;
    state.userMasterPassword = hashPassword("Chef");
    // readSignOnPasswords takes the company passwords from the row of state.AktMandant and the
    // master passwords from the state itself; the master auditor was never set, so it stays empty.
    const SignOnPasswords p = readSignOnPasswords(state);
    EXPECT_TRUE(verifyPassword("büro", p.companyUser));
    EXPECT_TRUE(verifyPassword("prüfer", p.companyAuditor));
    EXPECT_TRUE(verifyPassword("chef", p.masterUser));
    EXPECT_EQ(p.masterAuditor, "");
}

// Hashes of 20,000 rounds cost a guesser about 6 ms: new ones take the
// recommended 600,000, and the older ones are replaced when their password is
// next entered.
TEST(PasswordHash, NewHashesTakeTheRecommendedRoundsAndOldOnesStillVerify)
{
    EXPECT_EQ(passwordHashIterations(), 600000);
    const QString strong = hashPassword("Geheim");
    // A stored hash has the form scheme$rounds$salt$digest, so section 1 is the round count.
    EXPECT_EQ(strong.section('$', 1, 1), "600000");
    EXPECT_TRUE(verifyPassword("GEHEIM", strong));
    EXPECT_FALSE(isWeakPasswordHash(strong));

    setPasswordHashIterationsForTests(20000);
    const QString old = hashPassword("Geheim");
    setPasswordHashIterationsForTests(0);
    EXPECT_EQ(old.section('$', 1, 1), "20000");
    // The verifier reads the count from the stored string, so a hash made with 20,000 rounds still
    // checks after the setting has changed.
    EXPECT_TRUE(verifyPassword("geheim", old)) << "the stored count decides, not the current one";
    EXPECT_FALSE(verifyPassword("anders", old));
    EXPECT_TRUE(isWeakPasswordHash(old));

    // The published PBKDF2-HMAC-SHA256 vectors ("password", "salt"): hashes
    // stored by any earlier version verify with the faster rounds.
    const QString salt = QByteArray("salt").toBase64();
    for (const auto& [rounds, hex] : {std::pair{1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
                                      std::pair{4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"}}) {
        // The salt and the expected digest go into the stored format as base64.
        const QString stored = QString("pbkdf2-sha256$%1$%2$%3")
                                   .arg(rounds)
                                   .arg(salt, QString::fromLatin1(QByteArray::fromHex(hex).toBase64()));
        EXPECT_TRUE(verifyPassword("password", stored)) << rounds;
    }
}

TEST_F(PasswordUpgrade, ASuccessfulSignOnRenewsCheapHashes)
{
    // Old hashes of 1,000 rounds; "current" is 2,000 here to keep the test fast.
    setPasswordHashIterationsForTests(1000);
    CompanyInput in;
    in.fields.insert("Firma1", "Alt und Neu");
    in.chart = "SKR 03";
    in.year = 2009;
    in.userPassword = "Büro";
    in.auditorPassword = "Prüfer";
    const CompanyResult r = createCompany(P, in, ui, clock, session->locks(), progress);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(session->chooseCompany(r.mandant).ok());
    state.userMasterPassword = hashPassword("Chef");
    state.auditorMasterPassword = hashPassword("Revision");
    // Writing the start configuration stores both master hashes at 1,000 rounds before the current
    // count is raised.
    ASSERT_TRUE(session->writeStartConfiguration());
    setPasswordHashIterationsForTests(2000);

    struct Step {
        SignOnRole role;
        const char* entry;
        const char* renewedField; // in the company list, or empty for a master line
        int masterLine;
    };
    // Each step signs on with one entry: first the company user password, then the master auditor,
    // then the master user. A masterLine of 0 means the hash lives in the company list; 12 selects
    // the user master and 13 the auditor master from the reread start file.
    const QList<Step> steps = {{SignOnRole::User, "büro", "PASSUSER", 0},
                               {SignOnRole::Auditor, "revision", "", 13},
                               {SignOnRole::User, "CHEF", "", 12}};
    for (const Step& step : steps) {
        // Each step gets a fresh SignOn, so only that step's entry is renewed.
        SignOn signOn;
        ASSERT_TRUE(signOn.signOn(step.role, step.entry, readSignOnPasswords(state))) << step.entry;
        // The first call rewrites the one hash matched by the entry with the current 2,000 rounds,
        // and a second call finds nothing left to renew.
        EXPECT_EQ(signOn.renewWeakHashes(state), 1) << step.entry;
        EXPECT_EQ(signOn.renewWeakHashes(state), 0) << "renewed once: " << step.entry;
        QString stored;
        if (step.masterLine) {
            CompanyState reread;
            readStartConfigFile(P, reread);
            stored = step.masterLine == 12 ? reread.userMasterPassword : reread.auditorMasterPassword;
        } else {
            stored = findCompany(P, r.mandant)->value(step.renewedField).toString();
        }
        EXPECT_EQ(stored.section('$', 1, 1), "2000") << step.entry;
        EXPECT_TRUE(verifyPassword(step.entry, stored)) << step.entry;
    }
    // Nobody entered the company auditor password, so its 1,000-round hash stays.
    EXPECT_EQ(findCompany(P, r.mandant)->value("PASSPRUEFER").toString().section('$', 1, 1), "1000")
        << "a password nobody entered keeps its hash";
    setPasswordHashIterationsForTests(0);
}
