/*
 * Holds the help table, with one entry per command or sub-command: name, synopsis lines,
 * description, example, and whether the shared posting options apply. commandTable builds the
 * table once, and fullUsage, helpTopic, helpText and usageHint all read it. helpTopic maps the
 * command words to a table name. run uses that both to reject unknown commands before sign-on and
 * to choose which help or hint to print. Table order is the order of the full usage and of the
 * blocks within one command's help.
 */
#include "commandhelp.h"

namespace kx::cli {

namespace {

// These are three lines split by newlines. post cuts them apart with section, while block and
// fullUsage re-indent them by replacing the newlines. Adding a fourth line needs a matching
// section call in post's entry.
const QString kPostingOptions = QStringLiteral(
    "--debit KONTO --credit KONTO --amount BETRAG [--date DATUM] [--mode gross|net|tax]\n"
    "[--vat-key N|--vat-index I] [--text TEXT] [--doc BELEG] [--range KREIS] [--kind batch|dialog]\n"
    "[--cost1 K] [--cost2 K] [--currency WAEHRUNG] [--op-amount BETRAG]");

// This period clause is shared by the synopses of balance-sheet, pl and cash-basis.
const QString kPeriod = QStringLiteral("[--from DATUM --to DATUM | --month M | --quarter Q | --year JAHR]");

// The names are the keys helpTopic matches. A two-word name such as "company list" is reached by
// those two words. A one-word name such as "check" is reached by the command alone, with any
// further words ignored.
QList<CommandHelp> buildTable()
{
    QList<CommandHelp> t;
    // Names, descriptions and examples arrive as C strings decoded as UTF-8, so umlauts in them
    // are kept. postingOptions defaults to false, so only entries passing true get the
    // posting-options line in block.
    auto add = [&t](const char* name, const QStringList& synopsis, const char* description, const char* example,
                    bool postingOptions = false) {
        t.append({QString::fromUtf8(name), synopsis, QString::fromUtf8(description), QString::fromUtf8(example),
                  postingOptions});
    };
    add("init", {QStringLiteral("init")}, "Datenverzeichnis anlegen oder seine Vorlagen aktualisieren",
        "kontorix-cli --data ~/kontorix init");
    add("company list", {QStringLiteral("company list")}, "Mandanten auflisten", "kontorix-cli company list");
    // A synopsis of several strings prints as several lines. Continuation lines carry their own
    // four-space indent, and fullUsage adds two more.
    add("company create",
        {QStringLiteral("company create --firma1 NAME [--chart \"SKR 03\"] [--year JAHR] [--start-month M]"),
         QStringLiteral("    [--ust-art 0|1|2] [--ab-art 0|1] [--euro|--national-currency] [--land INDEX]"),
         QStringLiteral("    [--sammel-forderungen N] [--sammel-verbindlichkeiten N] [--FELD WERT]...")},
        "neuen Mandanten anlegen, wie der Mandanten-Assistent ihn anlegt",
        "kontorix-cli company create --firma1 \"Muster GmbH\" --chart \"SKR 03\" --year 2024");
    add("company open", {QStringLiteral("company open NUMMER [--year JAHR]")},
        "Mandanten öffnen und die Startkonfiguration schreiben", "kontorix-cli company open 1 --year 2024");
    // The example pairs the command with an --answer rule in the TEXT=KNOPF form. CliQuestions
    // matches such a rule against the question's text and a button caption.
    add("company delete", {QStringLiteral("company delete NUMMER")},
        "Mandanten aus der Liste löschen (das Verzeichnis bleibt)",
        "kontorix-cli --answer \"löschen=Löschen\" company delete 2");
    add("state", {QStringLiteral("state")}, "Zustand des geöffneten Mandanten", "kontorix-cli state");
    // The two-word name "account add" and this one-word "accounts" are distinct commands, since
    // commandOf compares whole first words.
    add("accounts", {QStringLiteral("accounts [--group 0..3] [--tree]")},
        "Kontenplan des geöffneten Jahres; --tree mit den Ebenen-Schlüsseln für account add --class",
        "kontorix-cli accounts --tree");
    add("account show", {QStringLiteral("account show NUMMER")}, "das Konto mit allen Feldern",
        "kontorix-cli account show 1200");
    add("account add",
        {QStringLiteral("account add NUMMER --name TEXT --class E0,E1,E2,E3 [--vat-key K] [--ust-pos L]"),
         QStringLiteral("    [--function F] [--bwa B] [--ear E]")},
        "neues Konto anlegen; --class: die Ebenen aus accounts --tree (9999: keine Angabe)",
        "kontorix-cli account add 1205 --name Postbank --class 1,6,17,9999");
    add("account renumber", {QStringLiteral("account renumber ALT NEU")},
        "Konto mit allen Buchungen auf eine neue Nummer umstellen", "kontorix-cli account renumber 1205 1206");
    add("account delete", {QStringLiteral("account delete NUMMER")}, "unbenutztes Konto löschen",
        "kontorix-cli --answer \"gelöscht werden=Ja\" account delete 1206");
    add("check", {QStringLiteral("check [--full]")}, "Tabellenstruktur prüfen", "kontorix-cli check --full");
    add("sql", {QStringLiteral("sql \"SELECT ...\"")}, "Abfrage auf den Tabellen des geöffneten Jahres",
        "kontorix-cli sql \"SELECT Kontonummer, Saldo FROM KONTEN WHERE Saldo <> 0\"");
    add("vatkey list", {QStringLiteral("vatkey list")}, "die Steuersätze des geöffneten Jahres",
        "kontorix-cli vatkey list");
    add("vatkey rate", {QStringLiteral("vatkey rate SCHLUESSEL DATUM")},
        "Satz und Steuerkonto eines Steuerschlüssels an einem Tag", "kontorix-cli vatkey rate 3 2024-03-01");
    add("costcentre list", {QStringLiteral("costcentre list [--kind 0|1]")},
        "Kostenstellen (0) oder Kostenträger (1)", "kontorix-cli costcentre list --kind 0");
    add("costcentre add", {QStringLiteral("costcentre add --kind 0|1 --nummer N --kostenstelle NAME [--aktiv 0|1]")},
        "Kostenstelle oder Kostenträger anlegen",
        "kontorix-cli costcentre add --kind 0 --nummer 100 --kostenstelle Verwaltung");
    add("costcentre delete", {QStringLiteral("costcentre delete NUMMER")}, "Kostenstelle löschen",
        "kontorix-cli costcentre delete 100");
    add("year list", {QStringLiteral("year list")}, "die Geschäftsjahre des Mandanten", "kontorix-cli year list");
    add("year create", {QStringLiteral("year create JAHR")}, "neues Geschäftsjahr anlegen",
        "kontorix-cli year create 2025");
    add("year open", {QStringLiteral("year open JAHR")}, "Geschäftsjahr öffnen", "kontorix-cli year open 2025");
    add("year close-month", {QStringLiteral("year close-month MONAT [--reopen]")},
        "Monat abschließen oder wieder öffnen", "kontorix-cli year close-month 3");
    add("year align-next", {QStringLiteral("year align-next")}, "das Folgejahr an dieses Jahr angleichen",
        "kontorix-cli year align-next");
    add("year carry-forward",
        {QStringLiteral("year carry-forward --carry-account KONTO --equity-account KONTO [--euro] [--filter AUSDRUCK]")},
        "Saldovortrag ins Folgejahr", "kontorix-cli year carry-forward --carry-account 9000 --equity-account 0880");
    // post lists the posting options in its own synopsis: the first line after "post ", and the
    // other two indented by four spaces. It therefore passes no true flag and does not repeat
    // them.
    add("post", {QStringLiteral("post ") + kPostingOptions.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("    ") + kPostingOptions.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("    ") + kPostingOptions.section(QLatin1Char('\n'), 2, 2)},
        "eine Buchung speichern, geprüft wie im Buchungsfenster",
        "kontorix-cli post --debit 1200 --credit 8400 --amount 119,00 --date 2024-03-01 --text \"Rechnung 17\"");
    add("posting show", {QStringLiteral("posting show BUCHNR")}, "eine Buchung mit allen Feldern",
        "kontorix-cli posting show 12");
    // true makes block append the posting options after the description, because the synopsis only
    // says "Optionen wie post".
    add("posting change", {QStringLiteral("posting change BUCHNR [Optionen wie post]")},
        "eine Buchung ändern", "kontorix-cli posting change 12 --amount 238,00", true);
    add("posting delete", {QStringLiteral("posting delete BUCHNR")}, "eine Buchung löschen",
        "kontorix-cli posting delete 12");
    add("postings", {QStringLiteral("postings [--kind batch|dialog] [--from DATUM] [--to DATUM] [--account KONTO]")},
        "Buchungen auflisten", "kontorix-cli postings --kind dialog --account 1200");
    add("reverse", {QStringLiteral("reverse BUCHNR [--date DATUM] [--vat-key N]")}, "Dialogbuchung stornieren",
        "kontorix-cli reverse 12 --date 2024-03-31");
    add("balances", {QStringLiteral("balances [--recompute]")},
        "laufende Kontosalden (neu berechnen: --answer \"neu berechnen=Ja\")", "kontorix-cli balances");
    add("period-balances", {QStringLiteral("period-balances [--from DATUM] [--to DATUM] [--euro]")},
        "Kontosalden eines Zeitraums (--euro: in die andere Währung)",
        "kontorix-cli period-balances --from 2024-01-01 --to 2024-03-31");
    add("balance-list",
        {QStringLiteral("balance-list [--group 0..3] [--from DATUM --to DATUM | --month M | --quarter Q] [--range VON-BIS]"),
         QStringLiteral("    [--only-balance] [--with-carry] [--order konto|name|vortrag|soll|haben|saldo] [--euro] [--pdf DATEI]")},
        "Summen- und Saldenliste", "kontorix-cli balance-list --quarter 1 --pdf susa.pdf");
    add("transfer-batch", {QStringLiteral("transfer-batch BUCHNR... | --all [--from DATUM] [--to DATUM]")},
        "Stapelbuchungen in den Dialog übernehmen", "kontorix-cli --answer \"übernehmen=Ja\" transfer-batch --all");
    add("split show", {QStringLiteral("split show G")}, "eine Splittbuchung mit ihren Zeilen",
        "kontorix-cli split show 4");
    // With G 0 a new split group is started, as the description says. --total and --side come
    // before the shared posting options.
    add("split add", {QStringLiteral("split add G [--total BETRAG] [--side soll|haben] [Optionen wie post]")},
        "eine Zeile zur Splittbuchung G buchen (G 0: neue Gruppe)",
        "kontorix-cli split add 0 --total 300,00 --side soll --debit 1200 --credit 8400 --amount 119,00", true);
    add("split close", {QStringLiteral("split close G [--total BETRAG]")}, "Splittbuchung abschließen",
        "kontorix-cli split close 4");
    add("template list", {QStringLiteral("template list")}, "die Macrobuchungen", "kontorix-cli template list");
    add("template add", {QStringLiteral("template add [Optionen wie post] [--group G]")},
        "eine Macrobuchung speichern und anzeigen",
        "kontorix-cli template add --debit 4210 --credit 1200 --amount 800,00 --text Miete", true);
    add("template apply", {QStringLiteral("template apply N [--date DATUM] [--kind batch|dialog]")},
        "eine Macrobuchung buchen", "kontorix-cli template apply 1 --date 2024-04-01");
    add("op list",
        {QStringLiteral("op list [--account KONTO | --view all|debtors|creditors] [--sort SPALTE] [--pdf DATEI]")},
        "offene Posten (mit --pdf als OP-Liste)", "kontorix-cli op list --view debtors --sort Termin3");
    add("op create", {QStringLiteral("op create BUCHNR [--op-amount BETRAG]")},
        "offenen Posten zu einer Buchung anlegen", "kontorix-cli op create 12");
    // The description says the missing account side and the amount come from the open item, so the
    // example gives only --debit and --amount.
    add("op settle", {QStringLiteral("op settle OP [Optionen wie post]")},
        "Zahlung auf den offenen Posten OP buchen; Text, Betrag und die fehlende Kontoseite (das Konto des Postens) kommen aus dem Posten",
        "kontorix-cli op settle 3 --debit 1200 --amount 119,00 --date 2024-04-02", true);
    add("op dun", {QStringLiteral("op dun OP STUFE [--pdf DATEI]")}, "Mahnstufe setzen (mit --pdf das Mahnschreiben)",
        "kontorix-cli op dun 3 1 --pdf mahnung.pdf");
    add("op remove", {QStringLiteral("op remove OP")}, "offenen Posten entfernen", "kontorix-cli op remove 3");
    add("range list", {QStringLiteral("range list")}, "Belegnummernkreise", "kontorix-cli range list");
    add("range add", {QStringLiteral("range add BELEG [--nummer N] [--aktiv 0|1]")}, "Belegnummernkreis anlegen",
        "kontorix-cli range add RE --nummer 1000");
    add("range set", {QStringLiteral("range set ZAEHLER [--beleg B] [--nummer N] [--aktiv 0|1]")},
        "Belegnummernkreis ändern", "kontorix-cli range set 2 --nummer 2000");
    add("range delete", {QStringLiteral("range delete ZAEHLER")}, "Belegnummernkreis löschen",
        "kontorix-cli range delete 2");
    add("report list", {QStringLiteral("report list")}, "die Berichtsprojekte mit Typ und Druckart",
        "kontorix-cli report list");
    add("report", {QStringLiteral("report PROJEKT [--kind K | --values DATEI] --pdf DATEI | --png VERZEICHNIS | --html DATEI")},
        "ein Berichtsprojekt drucken", "kontorix-cli report KONTEN.LST --pdf konten.pdf");
    add("journal",
        {QStringLiteral("journal [--mode 0..3] [--scope all|batch|dialog] [--account KONTO] [--cost NUMMER]"),
         QStringLiteral("    [--from DATUM --to DATUM | --month M | --quarter Q] [--order SPALTE[,SPALTE2]] [--pdf DATEI]")},
        "Journal", "kontorix-cli journal --month 3 --pdf journal.pdf");
    add("balance-sheet", {QStringLiteral("balance-sheet ") + kPeriod,
                          QStringLiteral("    [--depth 1..3] [--all-accounts] [--pdf DATEI] [--euro]")},
        "Bilanz", "kontorix-cli balance-sheet --year 2024 --pdf bilanz.pdf");
    add("pl", {QStringLiteral("pl ") + kPeriod, QStringLiteral("    [--depth 1..3] [--all-accounts] [--pdf DATEI] [--euro]")},
        "Gewinn- und Verlustrechnung", "kontorix-cli pl --quarter 1");
    add("cash-basis", {QStringLiteral("cash-basis ") + kPeriod,
                       QStringLiteral("    [--depth 1..3] [--all-accounts] [--pdf DATEI] [--euro]")},
        "Einnahme-Ausgabe-Rechnung", "kontorix-cli cash-basis --year 2024");
    add("bwa", {QStringLiteral("bwa [--month M | --quarter Q | --year JAHR | --from DATUM --to DATUM] [--euro] [--pdf DATEI]")},
        "Betriebswirtschaftliche Auswertung", "kontorix-cli bwa --month 3");
    // ustva's --text is a switch here, unlike the --text of the posting options. run's first
    // parse, with "text" as a flag, serves exactly this entry.
    add("ustva",
        {QStringLiteral("ustva [--month M | --quarter Q | --year JAHR | --from DATUM --to DATUM] [--corrected] [--documents]"),
         QStringLiteral("    [--zero-blank] [--json] [--text | --pdf DATEI]")},
        "Umsatzsteuervoranmeldung, als Text (UStvor.TXT) oder beide Formularseiten als PDF",
        "kontorix-cli ustva --month 3 --pdf ustva.pdf");
    add("chart",
        {QStringLiteral("chart --kind saldo|gv|einnahmen|ausgaben|forderungen|verbindlichkeiten [--account KONTO]"),
         QStringLiteral("    [--view gesamt|monat|jahr] [--type line|bar|area|pie] [--png DATEI]")},
        "Werte der grafischen Auswertung, mit --png die Grafik als Bild (1200x800)",
        "kontorix-cli chart --kind saldo --account 1200 --png saldo.png");
    add("statements",
        {QStringLiteral("statements [--from D --to D | --month M | --quarter Q] [--range A-B] [--group 0..3]"),
         QStringLiteral("    [--scope all|batch|dialog] [--order doc|date|credit|debit|text] [--new-page] [--zero-accounts]"),
         QStringLiteral("    [--vat-separate] [--pdf DATEI | --png VERZEICHNIS]")},
        "Kontoauszüge", "kontorix-cli statements --range 1200-1299 --pdf konten.pdf");
    add("zm", {QStringLiteral("zm [--quarter Q] [--corrected] [--xml DATEI | --csv DATEI | --pdf DATEI]")},
        "Zusammenfassende Meldung", "kontorix-cli zm --quarter 1 --xml zm.xml");
    add("elster check",
        {QStringLiteral("elster check [--month M | --quarter Q | --year JAHR] [--corrected] [--documents] [--test] --dir VERZEICHNIS")},
        "ELSTER-Daten der Voranmeldung schreiben und prüfen", "kontorix-cli elster check --month 3 --dir elster");
    add("elster preview",
        {QStringLiteral("elster preview [--month M | --quarter Q | --year JAHR] [--corrected] [--documents] [--test]"),
         QStringLiteral("    [--endpoint URL] --dir VERZEICHNIS")},
        "prüfen, dann das Vorschau-PDF schreiben", "kontorix-cli elster preview --month 3 --dir elster");
    add("elster send",
        {QStringLiteral("elster send [--month M | --quarter Q | --year JAHR] [--corrected] [--documents] [--test]"),
         QStringLiteral("    [--endpoint URL] --dir VERZEICHNIS")},
        "prüfen, senden und das Protokoll-PDF schreiben", "kontorix-cli elster send --month 3 --test --dir elster");
    // The word after "extension" is not part of the name, so "elster extension send" resolves to
    // the topic "elster extension".
    add("elster extension",
        {QStringLiteral("elster extension check|preview|send --amount BETRAG [--corrected] [--offset] [--revoke-debit]"),
         QStringLiteral("    [--test] [--endpoint URL] --dir VERZEICHNIS")},
        "Dauerfristverlängerung (Zeile 38 = BETRAG / 11)",
        "kontorix-cli elster extension check --amount 11000,00 --dir elster");
    // This entry lists help in the full usage and lets "help help" show its block. A leading
    // "help" word is handled in run before any table lookup.
    add("help", {QStringLiteral("help [BEFEHL]")}, "die Hilfe zu einem Befehl (wie BEFEHL --help)",
        "kontorix-cli help op settle");
    return t;
}

// Returns the first word of a name: "op settle" gives "op", and a one-word name gives itself.
QString commandOf(const QString& name)
{
    return name.section(QLatin1Char(' '), 0, 0);
}

// Only the first synopsis line gets "kontorix-cli ". The description follows indented by four
// spaces, then the posting options (continuations indented by eight) when the entry takes them,
// and finally the example. The result ends in a newline.
QString block(const CommandHelp& h)
{
    QString text = QStringLiteral("kontorix-cli ") + h.synopsis.join(QLatin1Char('\n')) + QStringLiteral("\n    ")
                   + h.description + QLatin1Char('\n');
    if (h.takesPostingOptions)
        text += QStringLiteral("    Optionen wie post: ")
                + QString(kPostingOptions).replace(QLatin1Char('\n'), QStringLiteral("\n        ")) + QLatin1Char('\n');
    text += QStringLiteral("    Beispiel: ") + h.example + QLatin1Char('\n');
    return text;
}

} // namespace

// The function-local static is built on the first call, with initialization that is thread-safe in
// C++11 and later. Every later call returns the same list.
const QList<CommandHelp>& commandTable()
{
    static const QList<CommandHelp> table = buildTable();
    return table;
}

// Each entry's synopsis lines are joined with a newline and two spaces, and its description is
// indented by eight. The posting options are printed once at the end rather than per entry.
QString fullUsage()
{
    QString text = QStringLiteral(
        "Aufruf: kontorix-cli [--data DIR] [--format text|json] [--answer TEXT=KNOPF]... [--password PASSWORT] BEFEHL ...\n"
        "        kontorix-cli --help | --version | BEFEHL --help | help BEFEHL\n"
        "  Passwortschutz: das Passwort aus --password oder KONTORIX_PASSWORD\n"
        "Befehle:\n");
    for (const CommandHelp& h : commandTable()) {
        text += QStringLiteral("  ") + h.synopsis.join(QStringLiteral("\n  "));
        text += QStringLiteral("\n        ") + h.description + QLatin1Char('\n');
    }
    text += QStringLiteral("Optionen wie post: ")
            + QString(kPostingOptions).replace(QLatin1Char('\n'), QStringLiteral("\n    ")) + QLatin1Char('\n');
    return text;
}

// Example: {"op","settle"} builds "op settle", which equals a name and is returned at once.
// {"op","frob"} matches no name, but commandOf("op list") is "op", so "op" is returned. {"frob"}
// gives an empty string. {"check","x"} gives "check".
QString helpTopic(const QStringList& words)
{
    const QString command = words.value(0);
    if (command.isEmpty())
        return {};
    // With a single word, value(1) is empty and sub ends in a space. The size check below keeps
    // that from ever matching.
    const QString sub = command + QLatin1Char(' ') + words.value(1);
    bool known = false;
    for (const CommandHelp& h : commandTable()) {
        if (words.size() > 1 && h.name == sub)
            return sub;
        // known only decides the fallback. An exact two-word match returns as soon as it is found,
        // whatever known holds.
        known = known || commandOf(h.name) == command;
    }
    return known ? command : QString();
}

// A topic with a space selects just its exact entry. A one-word topic selects every entry of that
// command in table order, so "op" gives the blocks of op list, create, settle, dun and remove.
QString helpText(const QString& topic)
{
    QStringList blocks;
    const bool whole = !topic.contains(QLatin1Char(' '));
    for (const CommandHelp& h : commandTable())
        if (h.name == topic || (whole && commandOf(h.name) == topic))
            blocks.append(block(h));
    // An unknown topic yields an empty text, without the line of global options.
    if (blocks.isEmpty())
        return {};
    // Each block already ends in a newline, so joining with another one leaves a blank line
    // between blocks.
    return blocks.join(QLatin1Char('\n'))
           + QStringLiteral("\nGlobale Optionen (vor oder nach dem Befehl): --data DIR, --format text|json, "
                            "--answer TEXT=KNOPF, --password PASSWORT\n");
}

// The hint names the topic's own help, for example "siehe: kontorix-cli op settle --help". Words
// naming no command fall back to the general --help.
QString usageHint(const QStringList& words)
{
    const QString topic = helpTopic(words);
    return topic.isEmpty() ? QStringLiteral("siehe: kontorix-cli --help")
                           : QStringLiteral("siehe: kontorix-cli ") + topic + QStringLiteral(" --help");
}

} // namespace kx::cli
