// The menu bar of the main window: every menu of the action tables, the view
// toggles, the window list and help.
#include "hauptfenster.h"

#include "documentarea.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace kx::gui {

namespace {
// Describes one top-level menu: its object name, its title with an & mnemonic, and a flat item
// list that buildMenus decodes.
struct MenuRow {
    const char* objectName;
    const char* title;
    QList<const char*> items; // action names; "-" separator; ">Title" opens a submenu, "<" closes it
};

const QList<MenuRow>& actionMenus()
{
    // Built once, on the first call, as a function-local static and returned by reference. The
    // titles and items are string literals, so the stored pointers stay valid for the program's
    // lifetime. Items such as Import or eigeneSQLAbfrage1 are looked up in actions_ the same way
    // as the Action_ names.
    static const QList<MenuRow> menus = {
        {"MM_Datei",
         "&Datei",
         {"Action_Mandant", "-", "Action_Passwortschutz", "Action_MainPass", "-", "Import", "Action_Export", "-",
          "Action_Sichern", "Action_RSichern", "-", "Action_DBVersionscheck", "Action_DBTabellenCheck", "-",
          "Action_KFMDebitoren", "Action_KFMKreditoren", "Action_KFMVerkauf", "Action_KFMEingang", "Action_KFMWertGut",
          "Action_KFMKasse", "Action_KFMKassenbuch", "Action_ZEMLohn", "-", "Action_Close"}},
        {"MM_Buchen", "&Buchen", {"Action_Stapelbuchen", "Action_Kassenbuch", "Action_Dialog", "-", "Action_StapelAusbuchen"}},
        {"MM_Buchungsperiode",
         "Buchungs&periode",
         {"Action_Buchungsjahr_wechseln", "Action_Buchungsjahr_Anlegen", "-", "Action_Monatsabschluss", "-",
          "Action_KontenrahmenAktuell", "Action_Kontenabgleich_NextYear", "Action_Salden_NextYear"}},
        {"MM_Auswertungen",
         "&Auswertungen",
         {"Action_Bilanz", "Action_BWA", "Action_EAR", "-", "Action_UST", "Action_USTDauerfrist", "Action_ZMMeldung", "-",
          ">&Grafiken", "Action_Grafik_Salden", "Action_Grafik_GV", "Action_Grafik_Einnahmen", "Action_Grafik_Ausgaben",
          "Action_Grafik_Forderungen", "Action_Grafik_Verbindlichkeiten", "<", "Action_Kontoauszug",
          ">Kontoauszüge &nach Kontengruppe", "Action_Auszug_Alle", "Action_Auszug_Sachkonten",
          "Action_Auszug_Debitoren", "Action_Auszug_Kreditoren", "<", "-", "Action_Buchungsjournal",
          "Action_Kontenjournal", ">&Journale nach Buchungsart", "Action_StapelBuchungsjournal",
          "Action_StapelKontenjournal", "Action_DialogBuchungsjournal", "Action_DialogKontenjournal", "<",
          "Action_AusKostenstellen", "Action_AusKostentraeger", "-", "Action_Kontenliste", ">&Saldenlisten",
          "Action_Saldenliste", "Action_Saldenliste_Sachkonten", "Action_Saldenliste_Debitoren",
          "Action_Saldenliste_Kreditoren", "<", "-", "eigeneSQLAbfrage1"}},
        {"MM_Extras",
         "E&xtras",
         {"Action_OP_All", "Action_OP_Deb", "Action_OP_Kred", "-", "Action_WRechner", "-", "Action_Ueberweisung",
          "Action_Lastschrift", "-", "Action_AFA", "Action_Aufgabenplaner", "-", "Action_SaldenNeuBerechnen"}},
        {"MM_Einstellungen",
         "&Einstellungen",
         {"Action_Firmendaten", "-", ">&Konten", "Action_KontenCFG_alle", "Action_KontenCFG_Sach",
          "Action_KontenCFG_Debitoren", "Action_KontenCFG_Kreditoren", "<", "Action_Kostenstellen",
          "Action_Kostentraeger", "Action_Steuersaetze", "Action_Waehrungen", "-", "Action_Macros",
          "Action_Buchungstexte", "Action_Belegnummern", "-", "Action_Ausdruckseinstellungen", "Action_Optionen"}},
    };
    return menus;
}
} // namespace

// Walks each row with a cursor menu. '>' adds a submenu to the current menu and makes it current,
// '<' always returns to the top menu rather than to the parent, and '-' adds a separator. Example:
// in Auswertungen, "&Grafiken" receives the six chart actions, and after '<' Action_Kontoauszug
// lands in Auswertungen again.
void THauptfenster::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const MenuRow& row : actionMenus()) {
        QMenu* top = bar->addMenu(QString::fromUtf8(row.title));
        top->setObjectName(QLatin1String(row.objectName));
        QMenu* current = top;
        for (const char* item : row.items) {
            const QString i = QString::fromUtf8(item);
            // The separator and '<' are compared as whole items, while the submenu marker is a
            // prefix whose remainder becomes the title.
            if (i == QLatin1String("-"))
                current->addSeparator();
            else if (i.startsWith(QLatin1Char('>')))
                current = current->addMenu(i.mid(1));
            else if (i == QLatin1String("<"))
                current = top;
            else
                current->addAction(actions_.value(i));
        }
        // The cheque submenu stays hidden until cheques come.
        if (row.objectName == QByteArrayView("MM_Extras")) {
            // The cheque submenu is parented to the Extras menu and inserted before
            // Action_Lastschrift. Its single edit entry is disabled, and the menu action returned
            // by insertMenu is hidden.
            QMenu* cheque = new QMenu(QStringLiteral("&Scheck"), top);
            cheque->setObjectName(QStringLiteral("Scheck1"));
            QAction* edit = cheque->addAction(QStringLiteral("&Bearbeiten"));
            edit->setObjectName(QStringLiteral("Scheck_Bearbeiten"));
            edit->setEnabled(false);
            top->insertMenu(actions_.value(QStringLiteral("Action_Lastschrift")), cheque)->setVisible(false);
        }
    }
    // The view, window and help menus follow the table-driven menus, in that order.
    bar->addMenu(buildViewMenu());
    bar->addMenu(buildWindowMenu());
    bar->addMenu(buildHelpMenu());
}

QMenu* THauptfenster::buildViewMenu()
{
    auto* menu = new QMenu(QStringLiteral("&Ansicht"), this);
    menu->setObjectName(QStringLiteral("MM_Ansicht"));
    // Pairs a caption with a member pointer into ViewFlags, so one loop can build every toggle.
    struct Toggle {
        const char* caption;
        bool ViewFlags::*flag;
        bool inverted; // the flag says "switched off"
    };
    const Toggle toggles[] = {
        {"Navigationsleiste", &ViewFlags::navigationBar, false}, {"Infobereich", &ViewFlags::startPageOff, true},
        {"Kontenmanager", &ViewFlags::accountManager, false},    {"Kontenaufbau", &ViewFlags::accountTree, false},
        {"Kontenliste", &ViewFlags::accountList, false},         {"Hintergrund", &ViewFlags::backgroundOff, true},
    };
    for (const Toggle& t : toggles) {
        const QString caption = QLatin1String(t.caption);
        QAction* a = menu->addAction(caption);
        a->setObjectName(QStringLiteral("Ansicht_") + caption);
        a->setCheckable(true);
        // For inverted flags the check mark shows the opposite of the stored value. With
        // startPageOff false, Infobereich appears checked, and unchecking it stores true.
        a->setChecked(t.inverted ? !(view_.*t.flag) : view_.*t.flag);
        // t is copied into the closure, so each action keeps its own flag and inversion after the
        // loop ends.
        connect(a, &QAction::triggered, this, [this, t](bool checked) { setViewFlag(t.flag, t.inverted ? !checked : checked); });
        // Each view toggle is also kept in viewToggles_ under its caption.
        viewToggles_.insert(caption, a);
    }
    menu->addSeparator();
    QAction* colours = menu->addAction(QStringLiteral("Farbeinstellungen"));
    colours->setObjectName(QStringLiteral("Ansicht_Farbeinstellungen"));
    // The colour settings entry exists but stays hidden.
    colours->setVisible(false);
    return menu;
}

QMenu* THauptfenster::buildWindowMenu()
{
    // Creates the Fenster menu once and refills it each time it is about to show, so its entries
    // follow the open document windows. The first fill gives the menu its content before it is
    // ever shown.
    windowMenu_ = new QMenu(QStringLiteral("&Fenster"), this);
    windowMenu_->setObjectName(QStringLiteral("MM_Fenster"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &THauptfenster::fillWindowMenu);
    fillWindowMenu();
    return windowMenu_;
}

void THauptfenster::fillWindowMenu()
{
    windowMenu_->clear();
    const bool any = !mdi_->subWindowList().isEmpty();
    // Each layout command is disabled while no document window is open and calls the given slot on
    // mdi_. The slot can be a DocumentArea or a QMdiArea member.
    const auto add = [this, any](const QString& caption, const QString& name, auto slot) {
        QAction* a = windowMenu_->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(any);
        connect(a, &QAction::triggered, mdi_, slot);
    };
    add(QStringLiteral("Ü&bereinander"), QStringLiteral("Fenster_Uebereinander"), &DocumentArea::tileOneAboveAnother);
    add(QStringLiteral("N&ebeneinander"), QStringLiteral("Fenster_Nebeneinander"), &DocumentArea::tileSideBySide);
    add(QStringLiteral("Über&lappend"), QStringLiteral("Fenster_Ueberlappend"), &QMdiArea::cascadeSubWindows);
    add(QStringLiteral("Alle mi&nimieren"), QStringLiteral("Fenster_Minimieren"), &DocumentArea::minimiseAll);
    add(QStringLiteral("aktuelles Fenster s&chließen"), QStringLiteral("Fenster_Schliessen"), &QMdiArea::closeActiveSubWindow);

    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (!windows.isEmpty())
        windowMenu_->addSeparator();
    // Each open window gets a numbered entry whose number is also the mnemonic. For example, a
    // third window titled Journal shows as "&3 Journal" and is named Fenster_Liste3. The active
    // window's entry is checked.
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows.at(i);
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setObjectName(QStringLiteral("Fenster_Liste%1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        // Triggering the entry activates that window; because the menu is rebuilt on every show,
        // the list only offers windows open at that moment.
        connect(a, &QAction::triggered, mdi_, [this, w] { mdi_->setActiveSubWindow(w); });
    }
}

// Mixes entries created here (help, system info) with shared entries taken from actions_
// (Action_OnlineUpdate, Action_About).
QMenu* THauptfenster::buildHelpMenu()
{
    auto* menu = new QMenu(QStringLiteral("&Hilfe"), this);
    menu->setObjectName(QStringLiteral("MM_Hilfe"));
    QAction* help = menu->addAction(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe_Hilfe"));
    connect(help, &QAction::triggered, this, &THauptfenster::helpExecute);
    menu->addAction(actions_.value(QStringLiteral("Action_OnlineUpdate")));
    menu->addSeparator();
    QAction* info = menu->addAction(QStringLiteral("&Systeminfo..."));
    info->setObjectName(QStringLiteral("Hilfe_Systeminfo"));
    connect(info, &QAction::triggered, this, &THauptfenster::systemInfoExecute);
    menu->addAction(actions_.value(QStringLiteral("Action_About")));
    return menu;
}

} // namespace kx::gui
