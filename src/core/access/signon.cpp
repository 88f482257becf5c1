/*
 * Decides whether an entered password opens the current company in the user or auditor role, and
 * keeps the last successful sign-on of the run. readSignOnPasswords gathers the four stored values
 * from the state and the company list, and passwordOpens tries the role's master password first
 * and then the company's own. SignOn::signOn records the role and the entry, so
 * grantedWithoutAsking can test them against the next company's passwords. renewWeakHashes reuses
 * that kept entry, so it only has something to match after a successful signOn.
 */
#include "signon.h"

#include "books/companies.h"
#include "books/companystate.h"
#include "common/passwordhash.h"
#include "books/passwordupgrade.h"
#include "books/startconfig.h"
#include "store/database.h"

#include <QSqlRecord>
#include <QVariant>

namespace kx {

namespace {

bool isSet(const QString& stored)
{
    // A stored value of only blanks counts as unset, the same as an empty one.
    return !stored.trimmed().isEmpty();
}

// A set master password is checked against its hash; an unset one matches
// only the empty entry.
bool matchesMaster(const QString& entry, const QString& master)
{
    // With no master set, an empty entry matches and "x" does not. With a master set, the entry is
    // compared with its hash.
    return isSet(master) ? verifyPassword(entry, master) : entry.isEmpty();
}

// The entry opens the company through the master password of the role. An
// unset master password must not open a company whose own password the role
// would bypass: else setting a company password would protect nothing.
bool opensThroughMaster(SignOnRole role, const QString& entry, const SignOnPasswords& p)
{
    const QString& master = role == SignOnRole::User ? p.masterUser : p.masterAuditor;
    if (!matchesMaster(entry, master))
        return false;
    // A set master that matched opens the company whatever its own passwords are.
    if (isSet(master))
        return true;
    // Example: for the auditor with no master auditor password and a set PASSUSER, bypassed is
    // true, so an empty entry is refused. For the user only PASSUSER counts, so a company with
    // just PASSPRUEFER still lets the user in with an empty entry.
    const bool bypassed =
        role == SignOnRole::User ? isSet(p.companyUser) : isSet(p.companyUser) || isSet(p.companyAuditor);
    return !bypassed;
}

bool opensThroughCompany(SignOnRole role, const QString& entry, const SignOnPasswords& p)
{
    const QString& own = role == SignOnRole::User ? p.companyUser : p.companyAuditor;
    // An unset company password never opens through this path, so an empty entry can only get in
    // through opensThroughMaster.
    return isSet(own) && verifyPassword(entry, own);
}

} // namespace

const QStringList& signOnRoleNames()
{
    static const QStringList names = {QStringLiteral("Benutzer"), QStringLiteral("Betriebsprüfer")};
    return names;
}

SignOnPasswords readSignOnPasswords(const CompanyState& state)
{
    // Runs on the program directory before the company record is looked up below.
    upgradeCompanyPasswords(state.Programmverzeichnis);
    SignOnPasswords p;
    p.masterUser = upgradedPassword(state.userMasterPassword);
    p.masterAuditor = upgradedPassword(state.auditorMasterPassword);
    // When AktMandant is not in the list, both company fields stay empty and only the master
    // passwords decide.
    if (const auto company = findCompany(state.Programmverzeichnis, state.AktMandant)) {
        p.companyUser = upgradedPassword(company->value(QStringLiteral("PASSUSER")).toString());
        p.companyAuditor = upgradedPassword(company->value(QStringLiteral("PASSPRUEFER")).toString());
    }
    return p;
}

void takeOverMasterPasswords(CompanyState& state, const PasswordFieldEdit& user, const PasswordFieldEdit& auditor)
{
    if (user.edited)
        state.userMasterPassword = upgradedPassword(user.typed);
    if (auditor.edited)
        state.auditorMasterPassword = upgradedPassword(auditor.typed);
}

bool passwordOpens(SignOnRole role, const QString& entry, const SignOnPasswords& passwords)
{
    return opensThroughMaster(role, entry, passwords) || opensThroughCompany(role, entry, passwords);
}

bool SignOn::grantedWithoutAsking(const SignOnPasswords& passwords) const
{
    // From the initial state (user role, empty password), this grants access wherever an empty
    // user entry passes passwordOpens.
    return passwordOpens(lastRole_, lastPassword_, passwords);
}

std::optional<SignOnResult> SignOn::signOn(SignOnRole role, const QString& entry, const SignOnPasswords& passwords)
{
    if (!passwordOpens(role, entry, passwords))
        return std::nullopt;
    lastRole_ = role;
    lastPassword_ = entry;
    SignOnResult r;
    r.role = role;
    // An auditor never gets masterUser. A user entry that matches the master gets it even when the
    // company password matches as well.
    r.masterUser = role == SignOnRole::User && opensThroughMaster(role, entry, passwords);
    return r;
}

int SignOn::renewWeakHashes(CompanyState& state) const
{
    const QString& entry = lastPassword_;
    // Yields a fresh hash only for a stored value that is weak and matches the kept entry;
    // otherwise nothing.
    auto renewed = [&entry](const QString& stored) {
        return isWeakPasswordHash(stored) && verifyPassword(entry, stored) ? std::optional(hashPassword(entry))
                                                                           : std::nullopt;
    };
    int count = 0;
    const auto user = renewed(state.userMasterPassword);
    const auto auditor = renewed(state.auditorMasterPassword);
    if (user || auditor) {
        const QString newUser = user.value_or(state.userMasterPassword);
        const QString newAuditor = auditor.value_or(state.auditorMasterPassword);
        // Both master values are written to the start configuration together. The state and the
        // count change only when the write succeeds, so the state and the file stay in step.
        if (writeStartConfigPasswords(state.Programmverzeichnis, newUser, newAuditor)) {
            state.userMasterPassword = newUser;
            state.auditorMasterPassword = newAuditor;
            count += int(user.has_value()) + int(auditor.has_value());
        }
    }
    const auto company = findCompany(state.Programmverzeichnis, state.AktMandant);
    if (!company)
        return count;
    // Each company field is updated in its own transaction. A failed update or commit leaves the
    // count unchanged.
    for (const char* field : {"PASSUSER", "PASSPRUEFER"}) {
        const auto hash = renewed(company->value(field).toString());
        if (!hash)
            continue;
        Database p(state.Programmverzeichnis, Database::Mode::ExistingOnly);
        Transaction t(p);
        // Only the value that was read is replaced: another workstation may
        // have changed the password meanwhile.
        if (p.exec(QStringLiteral("UPDATE MANDANT SET %1 = ? WHERE Mandant = ? AND %1 = ?").arg(field),
                   {*hash, state.AktMandant, company->value(field).toString()})
            && t.commit())
            ++count;
    }
    return count;
}

std::optional<SignOnResult> SignOn::signOnEitherRole(const QString& entry, const SignOnPasswords& passwords)
{
    // The user role is tried first, so an entry that opens both roles signs on as the user.
    if (auto user = signOn(SignOnRole::User, entry, passwords))
        return user;
    return signOn(SignOnRole::Auditor, entry, passwords);
}

} // namespace kx
