/*
 * Defines what a user signed on as auditor may do, from one table of capabilities. Each entry
 * pairs a main-window action name with a command word prefix, and either may be empty.
 * auditorActions collects the distinct action names once. applySignOnRole uses them to enable or
 * disable the window's actions for the signed-on role, and auditorMayRun matches command words
 * against the prefixes. auditorRefusal builds the message for a command that is not allowed.
 */
#include "auditorrole.h"

namespace kx {

namespace {

// Actions that only a master user may enable; for everyone else they stay disabled even when
// available.
const QString kProtectionSwitch = QStringLiteral("Action_Passwortschutz");
const QString kMasterPasswords = QStringLiteral("Action_MainPass");

} // namespace

const QList<AuditorCapability>& auditorCapabilities()
{
    // What looking at the books means, once for both front ends: the main
    // window's action and the kontorix-cli command that does the same. The
    // version check converts tables and the own query is hidden from the
    // auditor, so neither "check" nor "sql" is here.
    static const QList<AuditorCapability> list = {
        {QStringLiteral("Action_Close"), {}},
        {QStringLiteral("Action_Mandant"), {QStringLiteral("company"), QStringLiteral("list")}},
        {QStringLiteral("Action_Mandant"), {QStringLiteral("company"), QStringLiteral("open")}},
        {QStringLiteral("Action_Buchungsjahr_wechseln"), {QStringLiteral("year"), QStringLiteral("list")}},
        {QStringLiteral("Action_Buchungsjahr_wechseln"), {QStringLiteral("year"), QStringLiteral("open")}},
        {QStringLiteral("Action_Bilanz"), {}},
        {QStringLiteral("Action_EAR"), {}},
        {QStringLiteral("Action_UST"), {}},
        {QStringLiteral("Action_Buchungsjournal"), {}},
        {QStringLiteral("Action_Kontenjournal"), {}},
        {QStringLiteral("Action_Auszug_Alle"), {}},
        {QStringLiteral("Action_Auszug_Sachkonten"), {}},
        {QStringLiteral("Action_Auszug_Debitoren"), {}},
        {QStringLiteral("Action_Auszug_Kreditoren"), {}},
        {QStringLiteral("Action_Saldenliste"), {}},
        {QStringLiteral("Action_Saldenliste_Sachkonten"), {}},
        {QStringLiteral("Action_Saldenliste_Debitoren"), {}},
        {QStringLiteral("Action_Saldenliste_Kreditoren"), {}},
        {QStringLiteral("Action_About"), {}},
        // The main window shows the open year and its accounts to everyone.
        {{}, {QStringLiteral("state")}},
        {{}, {QStringLiteral("accounts")}},
        {{}, {QStringLiteral("account"), QStringLiteral("show")}},
        {{}, {QStringLiteral("vatkey"), QStringLiteral("list")}},
        {{}, {QStringLiteral("vatkey"), QStringLiteral("rate")}},
        {{}, {QStringLiteral("costcentre"), QStringLiteral("list")}},
        {{}, {QStringLiteral("postings")}},
        {{}, {QStringLiteral("posting"), QStringLiteral("show")}},
    };
    return list;
}

const QStringList& auditorActions()
{
    // Built on first use. An action listed with several commands appears once, so Action_Mandant
    // covers both company list and company open.
    static const QStringList names = [] {
        QStringList out;
        for (const AuditorCapability& c : auditorCapabilities())
            if (!c.action.isEmpty() && !out.contains(c.action))
                out.append(c.action);
        return out;
    }();
    return names;
}

void applySignOnRole(QList<ActionAccess>& actions, const SignOnResult& result)
{
    for (ActionAccess& a : actions) {
        if (result.role == SignOnRole::Auditor) {
            // An auditor gets an action only if it is both available and listed, and the own-query
            // item is hidden as well.
            a.enabled = a.available && auditorActions().contains(a.name);
            if (a.name == kOwnQueryItem)
                a.visible = false;
            continue;
        }
        // Other roles get the own-query item set visible explicitly, so a list previously adjusted
        // for an auditor shows it again.
        if (a.name == kOwnQueryItem)
            a.visible = true;
        const bool masterOnly = a.name == kProtectionSwitch || a.name == kMasterPasswords;
        // A master user gets everything that is available. Other users lose only the two
        // master-only actions.
        a.enabled = a.available && (result.masterUser || !masterOnly);
    }
}

bool auditorMayRun(const QStringList& words)
{
    for (const AuditorCapability& c : auditorCapabilities())
        if (!c.command.isEmpty() && words.mid(0, c.command.size()) == c.command)
            return true;
    return false;
}

QString auditorRefusal(const QStringList& words)
{
    // Quotes at most the first two words, so further arguments stay out of the message.
    return QStringLiteral("Als Betriebsprüfer angemeldet: \"") + words.mid(0, 2).join(QLatin1Char(' '))
           + QStringLiteral("\" ist nicht erlaubt. Der Betriebsprüfer darf die Bücher nur ansehen.");
}

} // namespace kx
