#include "cliapp.h"

#include "context.h"
#include "yearcommands.h"

#include "common/amount.h"
#include "books/companies.h"

#include <QDir>
#include <QTextStream>

namespace kx::cli {

namespace {

const char* kUsage =
    "Aufruf: kontorix-cli [--data DIR] [--format text|json] [--answer TEXT=KNOPF]... [--password PASSWORT] BEFEHL ...\n"
    "        kontorix-cli --help | --version\n"
    "  Passwortschutz: das Passwort aus --password oder KONTORIX_PASSWORD\n"
    "Befehle:\n"
    "  init                      Datenverzeichnis anlegen oder aktualisieren\n"
    "  company list              Mandanten auflisten\n"
    "  company create --firma1 NAME [--chart \"SKR 03\"] [--year JAHR] [--start-month M] ...\n"
    "  company open NUMMER [--year JAHR]\n"
    "  company delete NUMMER     Mandanten aus der Liste löschen (Verzeichnis bleibt)\n"
    "  state                     Zustand des geöffneten Mandanten\n"
    "  accounts [--group 0..3] [--tree]\n"
    "  account show NUMMER | delete NUMMER | renumber ALT NEU\n"
    "  account add NUMMER --name TEXT --class E0,E1,E2,E3 [--vat-key K] [--ust-pos L] [--function F] [--bwa B] [--ear E]\n"
    "  check [--full]            Tabellenstruktur prüfen\n"
    "  sql \"SELECT ...\"          Abfrage auf den Tabellen des geöffneten Jahres\n"
    "  vatkey list | rate SCHLUESSEL DATUM\n"
    "  costcentre list [--kind 0|1] | add --kind K --nummer N --kostenstelle NAME [--aktiv 0|1] | delete N\n"
    "  year list|create JAHR|open JAHR|close-month MONAT [--reopen]|align-next\n"
    "  year carry-forward --carry-account KONTO --equity-account KONTO [--euro] [--filter AUSDRUCK]\n"
    "  post --debit KONTO --credit KONTO --amount BETRAG [--date DATUM] [--mode gross|net|tax]\n"
    "       [--vat-key N|--vat-index I] [--text TEXT] [--doc BELEG] [--range KREIS] [--kind batch|dialog]\n"
    "       [--cost1 K] [--cost2 K] [--currency WAEHRUNG] [--op-amount BETRAG]\n"
    "  posting show N | change N [Optionen wie post] | delete N\n"
    "  postings [--kind batch|dialog] [--from DATUM] [--to DATUM] [--account KONTO]\n"
    "  reverse N [--date DATUM] [--vat-key N]   Dialogbuchung stornieren\n"
    "  balances [--recompute]    laufende Kontosalden (neu berechnen: --answer \"neu berechnen=Ja\")\n"
    "  period-balances [--from DATUM] [--to DATUM] [--euro]   (--euro: in die andere Währung)\n"
    "  balance-list [--group 0..3] [--from DATUM --to DATUM | --month M | --quarter Q] [--range VON-BIS]\n"
    "       [--only-balance] [--with-carry] [--order konto|name|vortrag|soll|haben|saldo] [--euro] [--pdf DATEI]\n"
    "  transfer-batch N... | --all [--from DATUM] [--to DATUM]   Stapel in den Dialog übernehmen\n"
    "  split show G | add G [--total BETRAG] [--side soll|haben] [Optionen wie post] | close G   (G 0: neue Gruppe)\n"
    "  template list | add [Optionen wie post] [--group G] | apply N [--date DATUM]\n"
    "  op list [--account KONTO | --view all|debtors|creditors] [--sort SPALTE]\n"
    "  op create BUCHNR [--op-amount BETRAG] | settle OP [Optionen wie post] | dun OP STUFE | remove OP\n"
    "  op list ... --pdf DATEI | op dun OP STUFE --pdf DATEI   OP-Liste bzw. Mahnschreiben als PDF\n"
    "  range list | add BELEG [--nummer N] [--aktiv 0|1] | set ZAEHLER [--beleg B] [--nummer N] [--aktiv 0|1]\n"
    "        | delete ZAEHLER   Belegnummernkreise\n"
    "  report list               die Berichtsprojekte mit Typ und Druckart\n"
    "  report PROJEKT [--kind K | --values DATEI] --pdf DATEI | --png VERZEICHNIS | --html DATEI\n"
    "  journal [--mode 0..3] [--scope all|batch|dialog] [--account KONTO] [--cost NUMMER]\n"
    "          [--from DATUM --to DATUM | --month M | --quarter Q] [--order SPALTE[,SPALTE2]] [--pdf DATEI]\n"
    "  balance-sheet|pl|cash-basis [--from DATUM --to DATUM | --month M | --quarter Q | --year JAHR]\n"
    "       [--depth 1..3] [--all-accounts] [--pdf DATEI] [--euro]   Bilanz, GuV, Einnahme-Ausgabe-Rechnung\n"
    "  bwa [--month M | --quarter Q | --year JAHR | --from DATUM --to DATUM] [--euro] [--pdf DATEI]\n"
    "  ustva [--month M | --quarter Q | --year JAHR | --from DATUM --to DATUM] [--corrected] [--documents] [--zero-blank] [--json]   Umsatzsteuervoranmeldung\n"
    "        [--text | --pdf DATEI]   als Text (UStvor.TXT) oder beide Formularseiten als PDF\n"
    "  chart --kind saldo|gv|einnahmen|ausgaben|forderungen|verbindlichkeiten [--account KONTO]\n"
    "        [--view gesamt|monat|jahr]   Werte der grafischen Auswertung\n"
    "        [--type line|bar|area|pie] [--png DATEI]   die Grafik als Bild (1200x800)\n"
    "  statements [--from D --to D | --month M | --quarter Q] [--range A-B] [--group 0..3] [--scope all|batch|dialog]\n"
    "       [--order doc|date|credit|debit|text] [--new-page] [--zero-accounts] [--vat-separate] [--pdf DATEI | --png VERZ.]\n"
    "  zm [--quarter Q] [--corrected] [--xml DATEI | --csv DATEI | --pdf DATEI]   Zusammenfassende Meldung\n"
    "  elster check [--month M | --quarter Q | --year JAHR] [--corrected] [--documents] [--test] --dir VERZ.   ELSTER-Daten schreiben und prüfen\n"
    "  elster preview|send [--month M | --quarter Q | --year JAHR] [--corrected] [--documents] [--test]\n"
    "         [--endpoint URL] --dir VERZ.   prüfen, dann Vorschau-PDF bzw. senden und Protokoll-PDF\n"
    "  elster extension check|preview|send --amount BETRAG [--corrected] [--offset] [--revoke-debit] [--test]\n"
    "         [--endpoint URL] --dir VERZ.   Dauerfristverlängerung (Zeile 38 = BETRAG / 11)\n";

// Options that take no value, whatever the command.
const QSet<QString> kFlags = {QStringLiteral("euro"), QStringLiteral("national-currency"), QStringLiteral("tree"),
                              QStringLiteral("full"), QStringLiteral("help"),
                              QStringLiteral("version"), QStringLiteral("reopen"),
                              QStringLiteral("recompute"), QStringLiteral("all"),
                              QStringLiteral("only-balance"), QStringLiteral("with-carry"),
                              QStringLiteral("all-accounts"),
                              QStringLiteral("corrected"), QStringLiteral("documents"), QStringLiteral("zero-blank"), QStringLiteral("json"),
                              QStringLiteral("new-page"), QStringLiteral("zero-accounts"), QStringLiteral("vat-separate"),
                              QStringLiteral("test"), QStringLiteral("offset"), QStringLiteral("revoke-debit")};

// Options with a value that some command takes; the company's fields follow
// from the delivered layout of the company list.
QSet<QString> valueOptions()
{
    QSet<QString> names = {QStringLiteral("chart"),        QStringLiteral("year"),
                           QStringLiteral("start-month"),  QStringLiteral("ust-art"),
                           QStringLiteral("ab-art"),       QStringLiteral("land"),
                           QStringLiteral("sammel-forderungen"), QStringLiteral("sammel-verbindlichkeiten"),
                           QStringLiteral("group"),        QStringLiteral("name"),
                           QStringLiteral("class"),        QStringLiteral("vat-key"),
                           QStringLiteral("ust-pos"),      QStringLiteral("function"),
                           QStringLiteral("bwa"),          QStringLiteral("ear"),
                           QStringLiteral("kind"),         QStringLiteral("nummer"),
                           QStringLiteral("kostenstelle"), QStringLiteral("aktiv"),
                           QStringLiteral("carry-account"), QStringLiteral("equity-account"),
                           QStringLiteral("filter"),       QStringLiteral("beleg"),
                           QStringLiteral("date"),         QStringLiteral("debit"),
                           QStringLiteral("credit"),       QStringLiteral("amount"),
                           QStringLiteral("mode"),         QStringLiteral("vat-index"),
                           QStringLiteral("text"),         QStringLiteral("doc"),
                           QStringLiteral("range"),        QStringLiteral("cost1"),
                           QStringLiteral("cost2"),        QStringLiteral("currency"),
                           QStringLiteral("op-amount"),    QStringLiteral("from"),
                           QStringLiteral("to"),           QStringLiteral("account"),
                           QStringLiteral("total"),        QStringLiteral("side"),
                           QStringLiteral("view"),         QStringLiteral("sort"),
                           QStringLiteral("pdf"),          QStringLiteral("png"),
                           QStringLiteral("html"),         QStringLiteral("values")};
    names += {QStringLiteral("scope"), QStringLiteral("cost"), QStringLiteral("month"), QStringLiteral("quarter"),
              QStringLiteral("order"), QStringLiteral("depth")};
    names += {QStringLiteral("type")};
    names += {QStringLiteral("xml"), QStringLiteral("csv")};
    names += {QStringLiteral("dir")};
    names += {QStringLiteral("endpoint")};
    if (const auto def = deliveredCompanyLayout())
        for (const FieldDef& f : def->fields)
            names.insert(optionNameForField(f.name));
    return names;
}

int help()
{
    QTextStream(stdout) << kUsage;
    return Success;
}

int usage(const QString& problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "MELDUNG: " << problem << "\n";
    err << kUsage;
    return Usage;
}

} // namespace

int run(const QStringList& arguments)
{
    const SystemClock clock;
    return run(arguments, clock);
}

int run(const QStringList& arguments, const Clock& clock)
{
    QString problem;
    const QSet<QString> values = valueOptions();
    // "ustva --text" is a switch, where every other command's --text takes a text.
    auto line = parseCommandLine(arguments.mid(1), kFlags + QSet<QString>{QStringLiteral("text")}, &problem, &values);
    if (!line || line->words.value(0) != QLatin1String("ustva")) {
        problem.clear();
        line = parseCommandLine(arguments.mid(1), kFlags, &problem, &values);
    }
    if (!line)
        return usage(problem);
    if (line->flags.contains(QStringLiteral("help")))
        return help();
    if (line->flags.contains(QStringLiteral("version"))) {
        QTextStream(stdout) << "kontorix-cli " << KONTORIX_VERSION << "\n";
        return Success;
    }
    if (line->words.isEmpty())
        return usage(QStringLiteral("Es fehlt der Befehl."));
    Context c(*line, clock);
    if (const int rc = c.signOn(); rc != Success)
        return rc;
    const QString command = line->words.first();
    int rc = Usage;
    // A sum or product beyond Amount's range ends any command with its
    // message instead of a wrapped figure.
    try {
        if (command == QLatin1String("init"))
            rc = runInit(c);
        else if (command == QLatin1String("company"))
            rc = runCompany(c);
        else if (command == QLatin1String("state"))
            rc = runState(c);
        else if (command == QLatin1String("accounts"))
            rc = runAccounts(c);
        else if (command == QLatin1String("account"))
            rc = runAccount(c);
        else if (command == QLatin1String("check"))
            rc = runCheck(c);
        else if (command == QLatin1String("sql"))
            rc = runSql(c);
        else if (command == QLatin1String("vatkey"))
            rc = runVatKey(c);
        else if (command == QLatin1String("costcentre"))
            rc = runCostCentre(c);
        else if (command == QLatin1String("year"))
            rc = runYear(c);
        else if (command == QLatin1String("post"))
            rc = runPost(c);
        else if (command == QLatin1String("posting"))
            rc = runPosting(c);
        else if (command == QLatin1String("postings"))
            rc = runPostings(c);
        else if (command == QLatin1String("reverse"))
            rc = runReverse(c);
        else if (command == QLatin1String("balances"))
            rc = runBalances(c);
        else if (command == QLatin1String("period-balances"))
            rc = runPeriodBalances(c);
        else if (command == QLatin1String("balance-list"))
            rc = runBalanceList(c);
        else if (command == QLatin1String("transfer-batch"))
            rc = runTransferBatch(c);
        else if (command == QLatin1String("split"))
            rc = runSplit(c);
        else if (command == QLatin1String("template"))
            rc = runTemplate(c);
        else if (command == QLatin1String("op"))
            rc = runOp(c);
        else if (command == QLatin1String("range"))
            rc = runRange(c);
        else if (command == QLatin1String("report"))
            rc = runReport(c);
        else if (command == QLatin1String("journal"))
            rc = runJournal(c);
        else if (command == QLatin1String("balance-sheet"))
            rc = runBalanceSheet(c);
        else if (command == QLatin1String("pl"))
            rc = runProfitAndLoss(c);
        else if (command == QLatin1String("cash-basis"))
            rc = runCashBasis(c);
        else if (command == QLatin1String("bwa"))
            rc = runBwa(c);
        else if (command == QLatin1String("ustva"))
            rc = runVatReturn(c);
        else if (command == QLatin1String("chart"))
            rc = runChart(c);
        else if (command == QLatin1String("statements"))
            rc = runStatements(c);
        else if (command == QLatin1String("zm"))
            rc = runZm(c);
        else if (command == QLatin1String("elster"))
            rc = runElster(c);
        else
            return usage(QStringLiteral("Unbekannter Befehl: ") + command);
    } catch (const AmountOverflow& overflow) {
        return c.fail(DataError, overflow.message());
    }
    return rc;
}

} // namespace kx::cli
