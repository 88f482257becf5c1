#include "signon.h"

#include "books/companies.h"
#include "books/companystate.h"
#include "common/passwordhash.h"
#include "books/passwordupgrade.h"

#include <QSqlRecord>
#include <QVariant>

namespace kx {

namespace {

bool isSet(const QString& stored)
{
    return !stored.trimmed().isEmpty();
}

// A set master password is checked against its hash; an unset one matches
// only the empty entry.
bool matchesMaster(const QString& entry, const QString& master)
{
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
    if (isSet(master))
        return true;
    const bool bypassed =
        role == SignOnRole::User ? isSet(p.companyUser) : isSet(p.companyUser) || isSet(p.companyAuditor);
    return !bypassed;
}

bool opensThroughCompany(SignOnRole role, const QString& entry, const SignOnPasswords& p)
{
    const QString& own = role == SignOnRole::User ? p.companyUser : p.companyAuditor;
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
    upgradeCompanyPasswords(state.Programmverzeichnis);
    SignOnPasswords p;
    p.masterUser = upgradedPassword(state.userMasterPassword);
    p.masterAuditor = upgradedPassword(state.auditorMasterPassword);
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
    r.masterUser = role == SignOnRole::User && opensThroughMaster(role, entry, passwords);
    return r;
}

std::optional<SignOnResult> SignOn::signOnEitherRole(const QString& entry, const SignOnPasswords& passwords)
{
    if (auto user = signOn(SignOnRole::User, entry, passwords))
        return user;
    return signOn(SignOnRole::Auditor, entry, passwords);
}

} // namespace kx
