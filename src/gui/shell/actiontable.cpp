/*
 * Holds the table of the main window's actions and the helper that strips mnemonics from captions.
 * The table is built once, on the first call of mainWindowActions. At that point withHints gives
 * each row without a hint one made from its caption, trimmed of a trailing "..." and surrounding
 * spaces. Each row is matched to a main-window action by its name.
 */
#include "actiontable.h"

namespace kx::gui {

// Removes every "&", including both characters of a doubled "&&". For example, "K&reditoren
// (Lieferanten) ..." becomes "Kreditoren (Lieferanten) ...".
QString plainCaption(const QString& caption)
{
    QString c = caption;
    c.remove(QLatin1Char('&'));
    return c;
}

namespace {
// An action without a hint of its own shows its caption as hint.
QList<ActionRow> withHints(QList<ActionRow> rows)
{
    // Only empty hints are filled, so hints given in the table stay as written. Example:
    // "&Stapelbuchen..." becomes "Stapelbuchen..." and then "Stapelbuchen". A caption written as
    // "X ..." loses the dots and then the space through trimmed. Only one trailing "..." is
    // removed.
    for (ActionRow& s : rows) {
        if (s.hint.isEmpty()) {
            s.hint = plainCaption(s.caption);
            if (s.hint.endsWith(QLatin1String("...")))
                s.hint.chop(3);
            s.hint = s.hint.trimmed();
        }
    }
    return rows;
}
} // namespace

// The function-local static is built on the first call only; C++ initialises it once, even with
// concurrent first calls. The returned reference stays valid for the rest of the program.
const QList<ActionRow>& mainWindowActions()
{
    // Each row gives, in order: name, caption, hint, shortcut, condition and hidden. Only
    // Stapelbuchen, Kassenbuch and Dialog have shortcuts (F2, F3, F4), and only "Import" and
    // "Action_OP_All" start hidden. Several rows share the caption "alle Konten" and two share
    // "Info"; rows that share a caption are told apart by their names and, where given, their
    // hints.
    static const QList<ActionRow> actions = withHints({
        {QStringLiteral("Action_Mandant"), QStringLiteral("&Mandanten"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_Passwortschutz"), QStringLiteral("Passwortschutz aktiv"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_MainPass"), QStringLiteral("Hauptpasswortschutz"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Import"), QStringLiteral("Import..."), {}, {}, ActionCondition::None, true},
        {QStringLiteral("Action_Export"), QStringLiteral("&Export..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Sichern"), QStringLiteral("&Datensicherung"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_RSichern"), QStringLiteral("Datensicherung wieder ein&spielen"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_DBVersionscheck"), QStringLiteral("Datenbankversionscheck"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_DBTabellenCheck"), QStringLiteral("Datenbankvollreorg (nur nach Anweisung der Hotline)"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_KFMDebitoren"), QStringLiteral("&Debitoren abgleichen..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMKreditoren"), QStringLiteral("&Kreditoren abgleichen..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMVerkauf"), QStringLiteral("&Verkaufsdaten einbuchen..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMEingang"), QStringLiteral("&Eingangsrechnungen einbuchen..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMWertGut"), QStringLiteral("&Wertgutschriften einbuchen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMKasse"), QStringLiteral("&Kassevorgänge einbuchen..."), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KFMKassenbuch"), QStringLiteral("Kassen&buch abgleichen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_ZEMLohn"), QStringLiteral("Lohn und Gehalt einbuchen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Close"), QStringLiteral("&Beenden"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Stapelbuchen"), QStringLiteral("&Stapelbuchen..."), {}, QKeySequence(Qt::Key_F2), ActionCondition::None, false},
        {QStringLiteral("Action_Kassenbuch"), QStringLiteral("E/A Buchen (&Kassenbuch)..."), {}, QKeySequence(Qt::Key_F3), ActionCondition::None, false},
        {QStringLiteral("Action_Dialog"), QStringLiteral("&Dialogbuchen"), {}, QKeySequence(Qt::Key_F4), ActionCondition::None, false},
        {QStringLiteral("Action_StapelAusbuchen"), QStringLiteral("Stapel ausbuchen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Buchungsjahr_wechseln"), QStringLiteral("Buchungsjahr &wechseln"), {}, {}, ActionCondition::ClosedWindows, false},
        {QStringLiteral("Action_Buchungsjahr_Anlegen"), QStringLiteral("&neues Buchungsjahr anlegen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Monatsabschluss"), QStringLiteral("&Monatsabschluss"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KontenrahmenAktuell"), QStringLiteral("Kontenrahmen updaten"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kontenabgleich_NextYear"), QStringLiteral("nachträglich Konten mit nächstem Buchungsjahr &abgleichen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Salden_NextYear"), QStringLiteral("&Salden ins nächste Jahr buchen"), {}, {}, ActionCondition::CollectiveAccounts, false},
        {QStringLiteral("Action_Bilanz"), QStringLiteral("&Bilanz"), QStringLiteral("Bilanz"), {}, ActionCondition::CollectiveAccounts, false},
        {QStringLiteral("Action_BWA"), QStringLiteral("Betriebswirtschaftliche Auswertung (B&WA)"), {}, {}, ActionCondition::CollectiveAccounts, false},
        {QStringLiteral("Action_EAR"), QStringLiteral("&Gewinn- und Verlustrechnung"), QStringLiteral("Gewinn- und Verlustrechnung"), {}, ActionCondition::CollectiveAccounts, false},
        {QStringLiteral("Action_UST"), QStringLiteral("&Umsatzsteuervoranmeldung"), {}, {}, ActionCondition::FederalState, false},
        {QStringLiteral("Action_USTDauerfrist"), QStringLiteral("Dauerfristverlängerung"), {}, {}, ActionCondition::TaxOffice, false},
        {QStringLiteral("Action_ZMMeldung"), QStringLiteral("Zusammenfassende Meldung"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_Salden"), QStringLiteral("&Kontosalden"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_GV"), QStringLiteral("&Gewinne und Verluste"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_Einnahmen"), QStringLiteral("&Einnahmen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_Ausgaben"), QStringLiteral("&Ausgaben"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_Forderungen"), QStringLiteral("&Forderungen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Grafik_Verbindlichkeiten"), QStringLiteral("&Verbindlichkeiten"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kontoauszug"), QStringLiteral("&Kontoauszüge"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Auszug_Alle"), QStringLiteral("alle Konten"), QStringLiteral("Kontoauszüge aller Konten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Auszug_Sachkonten"), QStringLiteral("Sachkonten"), QStringLiteral("Kontoauszüge der Sachkonten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Auszug_Debitoren"), QStringLiteral("Debitoren (Kunden)"), QStringLiteral("Kontoauszüge der Debitoren (Kunden)"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Auszug_Kreditoren"), QStringLiteral("Kreditoren (Lieferanten)"), QStringLiteral("Kontoauszüge der Kreditoren (Lieferanten)"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Buchungsjournal"), QStringLiteral("&Buchungsjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kontenjournal"), QStringLiteral("&Kontenjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_StapelBuchungsjournal"), QStringLiteral("Stapel-Buchungsjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_StapelKontenjournal"), QStringLiteral("Stapel-Kontenjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_DialogBuchungsjournal"), QStringLiteral("Dialog-Buchungsjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_DialogKontenjournal"), QStringLiteral("Dialog-Kontenjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_AusKostenstellen"), QStringLiteral("Kostenstellenjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_AusKostentraeger"), QStringLiteral("Kostentraegerjournal"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kontenliste"), QStringLiteral("Kontenliste"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Saldenliste"), QStringLiteral("alle Konten"), QStringLiteral("Saldenliste aller Konten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Saldenliste_Sachkonten"), QStringLiteral("Sachkonten"), QStringLiteral("Saldenliste der Sachkonten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Saldenliste_Debitoren"), QStringLiteral("Debitoren (Kunden)"), QStringLiteral("Saldenliste der Debitoren (Kunden)"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Saldenliste_Kreditoren"), QStringLiteral("Kreditoren (Lieferanten)"), QStringLiteral("Saldenliste der Kreditoren (Lieferanten)"), {}, ActionCondition::None, false},
        {QStringLiteral("eigeneSQLAbfrage1"), QStringLiteral("&eigene SQL-Abfrage"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_OP_All"), QStringLiteral("offene Posten"), {}, {}, ActionCondition::None, true},
        {QStringLiteral("Action_OP_Deb"), QStringLiteral("OP's &Debitoren"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_OP_Kred"), QStringLiteral("OP's &Kreditoren"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_WRechner"), QStringLiteral("&Währungsrechner"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Ueberweisung"), QStringLiteral("&Überweisung"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Lastschrift"), QStringLiteral("&Lastschrift"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_AFA"), QStringLiteral("Abschreibungsverwaltung (AfA)"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Aufgabenplaner"), QStringLiteral("Aufgaben&planer"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_SaldenNeuBerechnen"), QStringLiteral("Salden &neu berechnen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Firmendaten"), QStringLiteral("&Firmendaten"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_KontenCFG_alle"), QStringLiteral("alle Konten"), QStringLiteral("Kontenbearbeitung aller Konten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_KontenCFG_Sach"), QStringLiteral("&Sachkonten ..."), QStringLiteral("Kontenbearbeitung der Sachkonten"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_KontenCFG_Debitoren"), QStringLiteral("&Debitoren (Kunden) ..."), QStringLiteral("Kontenbearbeitung der Debitoren (Kunden)"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_KontenCFG_Kreditoren"), QStringLiteral("K&reditoren (Lieferanten) ..."), QStringLiteral("Kontenbearbeitung der Kreditoren (Lieferanten)"), {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kostenstellen"), QStringLiteral("Kostenstellen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Kostentraeger"), QStringLiteral("Kostenträger"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Steuersaetze"), QStringLiteral("Steuersätze (USt. bzw MwSt.)"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Waehrungen"), QStringLiteral("Währungen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Macros"), QStringLiteral("Macrobuchungen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Buchungstexte"), QStringLiteral("Buchungstexte"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Belegnummern"), QStringLiteral("&Belegnummern"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Ausdruckseinstellungen"), QStringLiteral("&Ausdruckeinstellungen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Optionen"), QStringLiteral("&Optionen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_OnlineUpdate"), QStringLiteral("Onlineupdate"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_About"), QStringLiteral("Info"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Info"), QStringLiteral("Info"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Buchen"), QStringLiteral("Buchen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Auswerten"), QStringLiteral("Auswerten"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Hilfe"), QStringLiteral("Service"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_HTree_Expand"), QStringLiteral("Kontenbaum öffen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_HTree_Close"), QStringLiteral("Kontenbaum schließen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_HTree_Order_Num"), QStringLiteral("nach Kontonummer sortiert"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_HTree_Order_Bez"), QStringLiteral("nach Kontobezeichnung sortiert"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Outlook_New"), QStringLiteral("neue Verknüpfung erstellen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Outlook_Clear"), QStringLiteral("alle eigenen Verknüpfungen löschen"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Outlook_Load"), QStringLiteral("eigene Verknüpfungen laden"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Outlook_Save"), QStringLiteral("eigene Verknüpfungen speichern"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_Outlook_Edit"), QStringLiteral("Verknüpfung bearbeiten"), {}, {}, ActionCondition::None, false},
        {QStringLiteral("Action_eigAusfuehren"), QStringLiteral("eigene Verknüpfung ausführen"), {}, {}, ActionCondition::None, false},
    });
    // Every call returns the same list object.
    return actions;
}

} // namespace kx::gui
