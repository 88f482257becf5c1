#include "auditorrole.h"

namespace kx {

namespace {

const QString kProtectionSwitch = QStringLiteral("Action_Passwortschutz");
const QString kMasterPasswords = QStringLiteral("Action_MainPass");

// Command words an auditor may run: the first one or two words of the line.
const QList<QStringList>& auditorCommands()
{
    static const QList<QStringList> commands = {
        {QStringLiteral("state")},
        {QStringLiteral("accounts")},
        {QStringLiteral("account"), QStringLiteral("show")},
        {QStringLiteral("vatkey"), QStringLiteral("list")},
        {QStringLiteral("vatkey"), QStringLiteral("rate")},
        {QStringLiteral("costcentre"), QStringLiteral("list")},
        {QStringLiteral("year"), QStringLiteral("list")},
        {QStringLiteral("sql")},
        {QStringLiteral("check")},
        // The auditor may change the company, as in the main window.
        {QStringLiteral("company"), QStringLiteral("list")},
        {QStringLiteral("company"), QStringLiteral("open")},
    };
    return commands;
}

} // namespace

const QStringList& auditorActions()
{
    static const QStringList names = {
        QStringLiteral("Action_Close"),
        QStringLiteral("Action_Mandant"),
        QStringLiteral("Action_Buchungsjahr_wechseln"),
        QStringLiteral("Action_Bilanz"),
        QStringLiteral("Action_EAR"),
        QStringLiteral("Action_UST"),
        QStringLiteral("Action_Buchungsjournal"),
        QStringLiteral("Action_Kontenjournal"),
        QStringLiteral("Action_Auszug_Alle"),
        QStringLiteral("Action_Auszug_Sachkonten"),
        QStringLiteral("Action_Auszug_Debitoren"),
        QStringLiteral("Action_Auszug_Kreditoren"),
        QStringLiteral("Action_Saldenliste"),
        QStringLiteral("Action_Saldenliste_Sachkonten"),
        QStringLiteral("Action_Saldenliste_Debitoren"),
        QStringLiteral("Action_Saldenliste_Kreditoren"),
        QStringLiteral("Action_About"),
    };
    return names;
}

void applySignOnRole(QList<ActionAccess>& actions, const SignOnResult& result)
{
    for (ActionAccess& a : actions) {
        if (result.role == SignOnRole::Auditor) {
            a.enabled = a.available && auditorActions().contains(a.name);
            if (a.name == kOwnQueryItem)
                a.visible = false;
            continue;
        }
        if (a.name == kOwnQueryItem)
            a.visible = true;
        const bool masterOnly = a.name == kProtectionSwitch || a.name == kMasterPasswords;
        a.enabled = a.available && (result.masterUser || !masterOnly);
    }
}

bool auditorMayRun(const QStringList& words, const QSet<QString>& flags)
{
    // The full check repairs what it finds.
    if (words.value(0) == QLatin1String("check") && flags.contains(QStringLiteral("full")))
        return false;
    for (const QStringList& command : auditorCommands())
        if (words.mid(0, command.size()) == command)
            return true;
    return false;
}

QString auditorRefusal(const QStringList& words)
{
    return QStringLiteral("Als Betriebsprüfer angemeldet: \"") + words.mid(0, 2).join(QLatin1Char(' '))
           + QStringLiteral("\" ist nicht erlaubt. Der Betriebsprüfer darf die Bücher nur ansehen.");
}

} // namespace kx
