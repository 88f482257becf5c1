// Which action runs which handler. An action without an entry here stays
// disabled: the work that brings its window adds one line below.
#include "hauptfenster.h"

#include "accountmanager.h"
#include "actiontable.h"
#include "books/checkruns.h"
#include "books/companystate.h"
#include "report/tdruckeinstellung.h"
#include "books/datasession.h"
#include "optionswindow.h"
#include "shortcutpanel.h"
#include "startpage.h"
#include "common/waitingwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>
#include <QUrl>

namespace kx::gui {

// Registers one closure per table entry through setActionHandler. Each closure calls the paired
// member function on this. Action_Ausdruckseinstellungen is registered on its own after the loop
// because its handler is an inline lambda with the open-year check, not a member.
void THauptfenster::installHandlers()
{
    using Handler = void (THauptfenster::*)();
    // Each pair joins an action's object name to the member that runs when it is triggered. The
    // names must match the action names used elsewhere, for example in the menu tables. Several
    // actions may point at handlers that open the same window with different arguments.
    const QList<QPair<QString, Handler>> table = {
        {QStringLiteral("Action_Close"), &THauptfenster::Action_CloseExecute},
        {QStringLiteral("Action_Passwortschutz"), &THauptfenster::Action_PasswortschutzExecute},
        {QStringLiteral("Action_MainPass"), &THauptfenster::Action_MainPassExecute},
        {QStringLiteral("Action_Optionen"), &THauptfenster::Action_OptionenExecute},
        {QStringLiteral("Action_DBVersionscheck"), &THauptfenster::Action_DBVersionscheckExecute},
        {QStringLiteral("Action_DBTabellenCheck"), &THauptfenster::Action_DBTabellenCheckExecute},
        {QStringLiteral("Action_KontenrahmenAktuell"), &THauptfenster::Action_KontenrahmenAktuellExecute},
        {QStringLiteral("Action_About"), &THauptfenster::Action_AboutExecute},
        {QStringLiteral("Action_Info"), &THauptfenster::Action_InfoExecute},
        {QStringLiteral("Action_Buchen"), &THauptfenster::Action_BuchenExecute},
        {QStringLiteral("Action_Auswerten"), &THauptfenster::Action_AuswertenExecute},
        {QStringLiteral("Action_Hilfe"), &THauptfenster::Action_HilfeExecute},
        {QStringLiteral("Action_HTree_Expand"), &THauptfenster::Action_HTree_ExpandExecute},
        {QStringLiteral("Action_HTree_Close"), &THauptfenster::Action_HTree_CloseExecute},
        {QStringLiteral("Action_HTree_Order_Num"), &THauptfenster::Action_HTree_Order_NumExecute},
        {QStringLiteral("Action_HTree_Order_Bez"), &THauptfenster::Action_HTree_Order_BezExecute},
        {QStringLiteral("Action_Outlook_New"), &THauptfenster::Action_Outlook_NewExecute},
        {QStringLiteral("Action_Outlook_Clear"), &THauptfenster::Action_Outlook_ClearExecute},
        {QStringLiteral("Action_Outlook_Load"), &THauptfenster::Action_Outlook_LoadExecute},
        {QStringLiteral("Action_Outlook_Save"), &THauptfenster::Action_Outlook_SaveExecute},
        {QStringLiteral("Action_Outlook_Edit"), &THauptfenster::Action_Outlook_EditExecute},
        {QStringLiteral("Action_eigAusfuehren"), &THauptfenster::Action_eigAusfuehrenExecute},
        {QStringLiteral("Action_KontenCFG_alle"), &THauptfenster::Action_KontenCFG_alleExecute},
        {QStringLiteral("Action_KontenCFG_Sach"), &THauptfenster::Action_KontenCFG_SachExecute},
        {QStringLiteral("Action_KontenCFG_Debitoren"), &THauptfenster::Action_KontenCFG_DebitorenExecute},
        {QStringLiteral("Action_KontenCFG_Kreditoren"), &THauptfenster::Action_KontenCFG_KreditorenExecute},
        {QStringLiteral("Action_Kontenliste"), &THauptfenster::Action_KontenlisteExecute},
        {QStringLiteral("Action_Steuersaetze"), &THauptfenster::Action_SteuersaetzeExecute},
        {QStringLiteral("Action_Kostenstellen"), &THauptfenster::Action_KostenstellenExecute},
        {QStringLiteral("Action_Kostentraeger"), &THauptfenster::Action_KostentraegerExecute},
        {QStringLiteral("Action_Buchungstexte"), &THauptfenster::Action_BuchungstexteExecute},
        {QStringLiteral("Action_Buchungsjahr_wechseln"), &THauptfenster::Action_Buchungsjahr_wechselnExecute},
        {QStringLiteral("Action_Buchungsjahr_Anlegen"), &THauptfenster::Action_Buchungsjahr_AnlegenExecute},
        {QStringLiteral("Action_Monatsabschluss"), &THauptfenster::Action_MonatsabschlussExecute},
        {QStringLiteral("Action_Kontenabgleich_NextYear"), &THauptfenster::Action_Kontenabgleich_NextYearExecute},
        {QStringLiteral("Action_Salden_NextYear"), &THauptfenster::Action_Salden_NextYearExecute},
        {QStringLiteral("Action_SaldenNeuBerechnen"), &THauptfenster::Action_SaldenNeuBerechnenExecute},
        {QStringLiteral("Action_Stapelbuchen"), &THauptfenster::Action_StapelbuchenExecute},
        {QStringLiteral("Action_Dialog"), &THauptfenster::Action_DialogExecute},
        {QStringLiteral("Action_Kassenbuch"), &THauptfenster::Action_KassenbuchExecute},
        {QStringLiteral("Action_StapelAusbuchen"), &THauptfenster::Action_StapelAusbuchenExecute},
        {QStringLiteral("Action_Macros"), &THauptfenster::Action_MacrosExecute},
        {QStringLiteral("Action_Belegnummern"), &THauptfenster::Action_BelegnummernExecute},
        {QStringLiteral("Action_OP_All"), &THauptfenster::Action_OP_AllExecute},
        {QStringLiteral("Action_OP_Deb"), &THauptfenster::Action_OP_DebExecute},
        {QStringLiteral("Action_OP_Kred"), &THauptfenster::Action_OP_KredExecute},
        {QStringLiteral("Action_Buchungsjournal"), &THauptfenster::Action_BuchungsjournalExecute},
        {QStringLiteral("Action_Kontenjournal"), &THauptfenster::Action_KontenjournalExecute},
        {QStringLiteral("Action_StapelBuchungsjournal"), &THauptfenster::Action_StapelBuchungsjournalExecute},
        {QStringLiteral("Action_StapelKontenjournal"), &THauptfenster::Action_StapelKontenjournalExecute},
        {QStringLiteral("Action_DialogBuchungsjournal"), &THauptfenster::Action_DialogBuchungsjournalExecute},
        {QStringLiteral("Action_DialogKontenjournal"), &THauptfenster::Action_DialogKontenjournalExecute},
        {QStringLiteral("Action_AusKostenstellen"), &THauptfenster::Action_AusKostenstellenExecute},
        {QStringLiteral("Action_AusKostentraeger"), &THauptfenster::Action_AusKostentraegerExecute},
        {QStringLiteral("Action_ZMMeldung"), &THauptfenster::Action_ZMMeldungExecute},
        {QStringLiteral("Action_UST"), &THauptfenster::Action_USTExecute},
        {QStringLiteral("Action_USTDauerfrist"), &THauptfenster::Action_USTDauerfristExecute},
        {QStringLiteral("Action_Saldenliste"), &THauptfenster::Action_SaldenlisteExecute},
        {QStringLiteral("Action_Saldenliste_Sachkonten"), &THauptfenster::Action_Saldenliste_SachkontenExecute},
        {QStringLiteral("Action_Saldenliste_Debitoren"), &THauptfenster::Action_Saldenliste_DebitorenExecute},
        {QStringLiteral("Action_Saldenliste_Kreditoren"), &THauptfenster::Action_Saldenliste_KreditorenExecute},
        {QStringLiteral("Action_Bilanz"), &THauptfenster::Action_BilanzExecute},
        {QStringLiteral("Action_EAR"), &THauptfenster::Action_EARExecute},
        {QStringLiteral("Action_BWA"), &THauptfenster::Action_BWAExecute},
        {QStringLiteral("Action_Grafik_Salden"), &THauptfenster::Action_Grafik_SaldenExecute},
        {QStringLiteral("Action_Grafik_GV"), &THauptfenster::Action_Grafik_GVExecute},
        {QStringLiteral("Action_Grafik_Einnahmen"), &THauptfenster::Action_Grafik_EinnahmenExecute},
        {QStringLiteral("Action_Grafik_Ausgaben"), &THauptfenster::Action_Grafik_AusgabenExecute},
        {QStringLiteral("Action_Grafik_Forderungen"), &THauptfenster::Action_Grafik_ForderungenExecute},
        {QStringLiteral("Action_Grafik_Verbindlichkeiten"), &THauptfenster::Action_Grafik_VerbindlichkeitenExecute},
        {QStringLiteral("Action_Auszug_Alle"), &THauptfenster::Action_Auszug_AlleExecute},
        {QStringLiteral("Action_Kontoauszug"), &THauptfenster::Action_KontoauszugExecute},
        {QStringLiteral("Action_Auszug_Sachkonten"), &THauptfenster::Action_Auszug_SachkontenExecute},
        {QStringLiteral("Action_Auszug_Debitoren"), &THauptfenster::Action_Auszug_DebitorenExecute},
        {QStringLiteral("Action_Auszug_Kreditoren"), &THauptfenster::Action_Auszug_KreditorenExecute},
    };
    // The init-capture copies the member pointer out of the structured binding, which a lambda
    // cannot capture directly before C++20; the closure later calls it on this.
    for (const auto& [name, handler] : table)
        setActionHandler(name, [this, handler = handler] { (this->*handler)(); });
    // The designer's sample values come from the open year.
    setActionHandler(QStringLiteral("Action_Ausdruckseinstellungen"), [this] {
        // The year check runs when the action fires, not at registration, so the action works as
        // soon as a year is open.
        if (state().hasOpenYear())
            showDesignerLauncher(state(), ui_, this);
    });
}

void THauptfenster::Action_CloseExecute()
{
    close();
}

// Takes effect at the next company opening; written with the start configuration.
void THauptfenster::Action_PasswortschutzExecute()
{
    // Flips the flag in the shared company state; showPasswordProtection then relabels the action
    // to offer the opposite step, so pressing it twice restores both the flag and the caption.
    state().Passwortschutz = !state().Passwortschutz;
    showPasswordProtection();
}

void THauptfenster::showPasswordProtection()
{
    QAction* a = action(QStringLiteral("Action_Passwortschutz"));
    // The caption names the step the next press takes: with protection on it reads "Passwortschutz
    // deaktivieren". The status tip is derived from that caption through plainCaption, and the
    // tool tip copies the status tip, so all three texts change together.
    a->setText(state().Passwortschutz ? QStringLiteral("Passwortschutz deaktivieren") : QStringLiteral("Passwortschutz aktivieren"));
    a->setStatusTip(plainCaption(a->text()));
    a->setToolTip(a->statusTip());
}

void THauptfenster::Action_OptionenExecute()
{
    // Taken over into the running system; the start configuration is written at shutdown.
    TOptionen window(state().posting, this);
    // Only an accepted dialog replaces the posting options in the shared state; cancelling leaves
    // state().posting unchanged.
    if (window.exec() == QDialog::Accepted)
        state().posting = window.options();
}

void THauptfenster::Action_DBVersionscheckExecute()
{
    // Both database checks share runStructureCheck and differ only in the routine passed: the
    // version check here, the full reorganisation in the next handler.
    runStructureCheck([](const CheckDirectories& dirs, UserQuestions& ui, Progress& progress) {
        databaseVersionCheck(dirs, ui, progress);
    });
}

void THauptfenster::Action_DBTabellenCheckExecute()
{
    runStructureCheck([](const CheckDirectories& dirs, UserQuestions& ui, Progress& progress) {
        fullReorganisation(dirs, ui, progress);
    });
}

// Wraps a structure check. It returns at once without an open year, detaches the account manager
// from its database, runs the check with the directory set and a waiting window as progress,
// closes the waiting window and reshows the year's accounts.
void THauptfenster::runStructureCheck(const std::function<void(const CheckDirectories&, UserQuestions&, Progress&)>& check)
{
    // Without an open company-year there are no directories to check.
    if (!state().hasOpenYear())
        return;
    const QString p = state().Programmverzeichnis;
    accountManager_->setDatabase(nullptr);
    TWarten_Neu waiting(this);
    // The CheckDirectories value is built from the program, company and year directories, with the
    // program directory filling both the first and the last field.
    check({p, state().Mandantverzeichnis, state().Jahrverzeichnis, p}, ui_, waiting);
    // finish runs only after the check returns, and before the account list is reshown.
    waiting.finish();
    showYearAccounts();
}

void THauptfenster::Action_AboutExecute()
{
    // The text of this box is fixed; unlike the system info box, it reads nothing at run time.
    QMessageBox::about(this, QStringLiteral("Info"),
                       QStringLiteral("<h3>ZEM-Kontorix 2009</h3><p>Version 5.02</p>"
                                      "<p>Finanzbuchhaltung für kleine Unternehmen:<br>"
                                      "Stapel- und Dialogbuchungen, offene Posten, Auswertungen,<br>"
                                      "Umsatzsteuervoranmeldung, DATEV-Export und Anlagenverwaltung.</p>"));
}

void THauptfenster::Action_InfoExecute()
{
    // The four start-page actions only switch the page shown by startPage_, with no open-year
    // check.
    startPage_->showPage(StartPage::InfoPage);
}

void THauptfenster::Action_BuchenExecute()
{
    startPage_->showPage(StartPage::BuchenPage);
}

void THauptfenster::Action_AuswertenExecute()
{
    startPage_->showPage(StartPage::AuswertenPage);
}

void THauptfenster::Action_HilfeExecute()
{
    startPage_->showPage(StartPage::ServicePage);
}

void THauptfenster::Action_HTree_ExpandExecute()
{
    // The tree and ordering actions are passed straight to the account manager, also without an
    // open-year check.
    accountManager_->expandTree();
}

void THauptfenster::Action_HTree_CloseExecute()
{
    accountManager_->collapseTree();
}

// Ordering by number or by name is the same call with a different AccountListOrder value.
void THauptfenster::Action_HTree_Order_NumExecute()
{
    accountManager_->chooseOrder(AccountListOrder::ByNumber);
}

void THauptfenster::Action_HTree_Order_BezExecute()
{
    accountManager_->chooseOrder(AccountListOrder::ByName);
}

void THauptfenster::Action_Outlook_NewExecute()
{
    // The shortcut actions all work on the shortcut panel.
    shortcuts_->addShortcut();
}

void THauptfenster::Action_Outlook_ClearExecute()
{
    shortcuts_->clearShortcuts();
}

void THauptfenster::Action_Outlook_LoadExecute()
{
    // Loading hands the panel the list read from settings_; saving writes the panel's current list
    // back to settings_.
    shortcuts_->setShortcuts(loadUserShortcuts(settings_));
}

void THauptfenster::Action_Outlook_SaveExecute()
{
    saveUserShortcuts(settings_, shortcuts_->shortcuts());
}

void THauptfenster::Action_Outlook_EditExecute()
{
    shortcuts_->editCurrent();
}

void THauptfenster::Action_eigAusfuehrenExecute()
{
    shortcuts_->runCurrent();
}

void THauptfenster::helpExecute()
{
    // Without the help file there is nothing to open.
    const QString file = QDir(state().Programmverzeichnis).filePath(QStringLiteral("kontorix.chm"));
    // The help file is looked for directly in the program directory as kontorix.chm. When it is
    // present, QDesktopServices opens it as a local file URL with the platform's handler for that
    // type; when it is absent, the action does nothing and shows no message.
    if (QFileInfo::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void THauptfenster::systemInfoExecute()
{
    // Builds the text from run-time values: the program title trimmed of surrounding spaces, the
    // program directory with native separators, the operating system's product name and the Qt
    // library version reported by qVersion.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Systeminfo"),
                    QStringLiteral("Programm: %1\nProgrammverzeichnis: %2\nBetriebssystem: %3\nQt: %4")
                        .arg(CompanyState::Programmtitel().trimmed(), QDir::toNativeSeparators(state().Programmverzeichnis),
                             QSysInfo::prettyProductName(), QString::fromLatin1(qVersion())),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("Systeminfo"));
    box.exec();
}

} // namespace kx::gui
