#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

struct CompanyState;

// The two roles of a sign-on: the user may do everything, the tax auditor
// may only look at the books.
enum class SignOnRole { User = 0, Auditor = 1 };

// "Benutzer", "Betriebsprüfer": the role list of the sign-on window, in role order.
const QStringList& signOnRoleNames();

inline const QString kWrongPasswordText = QStringLiteral("Passwort nicht korrekt!");

// What a sign-on is checked against, all as stored hashes (empty: none): the
// installation's master passwords and the open company's own.
struct SignOnPasswords {
    QString masterUser;
    QString masterAuditor;
    QString companyUser;    // PASSUSER
    QString companyAuditor; // PASSPRUEFER
};

// The master passwords of the state and PASSUSER / PASSPRUEFER of the
// company AktMandant in P's company list. Clear values left by an old
// installation are replaced by their hashes on the way.
SignOnPasswords readSignOnPasswords(const CompanyState& state);

struct SignOnResult {
    SignOnRole role = SignOnRole::User;
    // The master user password was entered: only its holder may switch the
    // protection or change the master passwords.
    bool masterUser = false;
};

// The sign-on of one run. The last successful role and password are kept in
// memory only, so that changing to a company with the same passwords asks
// nothing; they start as the user with an empty password.
class SignOn {
public:
    // Access without asking: the last password still opens this company in the last role.
    bool grantedWithoutAsking(const SignOnPasswords& passwords) const;
    // "Anmelden": on success the role and the entry become the last ones.
    std::optional<SignOnResult> signOn(SignOnRole role, const QString& entry, const SignOnPasswords& passwords);
    // The CLI has no role list: the password decides, the user's role first.
    std::optional<SignOnResult> signOnEitherRole(const QString& entry, const SignOnPasswords& passwords);

    SignOnRole lastRole() const { return lastRole_; }

    // After a successful sign-on: every stored hash the entry matches that
    // has fewer rounds than new hashes get is replaced by a new hash (master
    // passwords in the state and FIBU5.CFG, the company's in P's company
    // list). Returns how many were replaced.
    int renewWeakHashes(CompanyState& state) const;

private:
    SignOnRole lastRole_ = SignOnRole::User;
    QString lastPassword_;
};

// One field of the master password window: a field the user typed into
// replaces its password (emptied: none), an untouched one keeps it.
struct PasswordFieldEdit {
    bool edited = false;
    QString typed;
};

// "Speichern" of "Hauptpasswortschutz": the master passwords are taken over
// into the state as hashes (FIBU5.CFG is written at shutdown).
void takeOverMasterPasswords(CompanyState& state, const PasswordFieldEdit& user, const PasswordFieldEdit& auditor);

// Whether an entry opens the company in a role. Letter case does not matter.
// An empty master password stands for "no master password": it lets an empty
// entry in only while the company has no password that the role would
// bypass (for the user its PASSUSER, for the auditor either of its two).
bool passwordOpens(SignOnRole role, const QString& entry, const SignOnPasswords& passwords);

} // namespace kx
