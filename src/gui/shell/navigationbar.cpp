/*
 * Builds the left-hand tool box from a fixed table of groups. Each group becomes a page of buttons
 * that use the main window's named actions as their default actions, so text, icon and enabling
 * follow the action, and a connection mirrors its visibility. The shortcut group's page also holds
 * the caller's shortcut widget and a right-button menu of the shortcut actions. Names that
 * findAction does not resolve are skipped, so a missing action leaves no button.
 */
#include "navigationbar.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

const QList<NavigationBar::Group>& NavigationBar::groups()
{
    // Built once, on the first call. The order fixes the page indices, so kShortcutGroup (1) and
    // the default page 8 depend on it. The shortcut group lists no actions; its content comes from
    // the constructor.
    static const QList<Group> g = {
        {QStringLiteral("Einstellungen"),
         {QStringLiteral("Action_Macros"), QStringLiteral("Action_Buchungstexte"), QStringLiteral("Action_Belegnummern"),
          QStringLiteral("Action_KontenCFG_alle"), QStringLiteral("Action_Ausdruckseinstellungen"),
          QStringLiteral("Action_Optionen"), QStringLiteral("Action_Firmendaten")}},
        {QStringLiteral("eigene Verknüpfungen"), {}},
        {QStringLiteral("Buchungsjournale"),
         {QStringLiteral("Action_Buchungsjournal"), QStringLiteral("Action_Kontenjournal"),
          QStringLiteral("Action_StapelBuchungsjournal"), QStringLiteral("Action_StapelKontenjournal"),
          QStringLiteral("Action_DialogBuchungsjournal"), QStringLiteral("Action_DialogKontenjournal")}},
        {QStringLiteral("Saldenlisten"),
         {QStringLiteral("Action_Saldenliste"), QStringLiteral("Action_Saldenliste_Sachkonten"),
          QStringLiteral("Action_Saldenliste_Debitoren"), QStringLiteral("Action_Saldenliste_Kreditoren"),
          QStringLiteral("Action_Kontenliste")}},
        {QStringLiteral("Kontoauszüge"),
         {QStringLiteral("Action_Auszug_Alle"), QStringLiteral("Action_Auszug_Sachkonten"),
          QStringLiteral("Action_Auszug_Debitoren"), QStringLiteral("Action_Auszug_Kreditoren")}},
        {QStringLiteral("Auswertungen"),
         {QStringLiteral("Action_Bilanz"), QStringLiteral("Action_BWA"), QStringLiteral("Action_EAR"),
          QStringLiteral("Action_UST"), QStringLiteral("Action_ZMMeldung")}},
        {QStringLiteral("grafische Auswertungen"),
         {QStringLiteral("Action_Grafik_Salden"), QStringLiteral("Action_Grafik_GV"),
          QStringLiteral("Action_Grafik_Einnahmen"), QStringLiteral("Action_Grafik_Ausgaben"),
          QStringLiteral("Action_Grafik_Forderungen"), QStringLiteral("Action_Grafik_Verbindlichkeiten")}},
        {QStringLiteral("Werkzeuge"),
         {QStringLiteral("Action_OP_Deb"), QStringLiteral("Action_OP_Kred"), QStringLiteral("Action_WRechner"),
          QStringLiteral("Action_SaldenNeuBerechnen"), QStringLiteral("Action_KontenrahmenAktuell")}},
        {QStringLiteral("Buchen"),
         {QStringLiteral("Action_Stapelbuchen"), QStringLiteral("Action_Kassenbuch"), QStringLiteral("Action_Dialog"),
          QStringLiteral("Action_StapelAusbuchen")}},
    };
    return g;
}

NavigationBar::NavigationBar(const std::function<QAction*(const QString&)>& findAction, QWidget* shortcuts,
                             QWidget* parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("AdvNavBar1"));
    setMinimumWidth(210);
    const QList<Group>& all = groups();
    for (int i = 0; i < all.size(); ++i) {
        QWidget* page = makeGroupPage(all.at(i), findAction);
        // Pages are numbered from 1, so index 0 becomes AdvNavBarPanel1.
        page->setObjectName(QStringLiteral("AdvNavBarPanel%1").arg(i + 1));
        addItem(page, all.at(i).caption);
        if (i == kShortcutGroup) {
            shortcutPage_ = page;
            // The shortcut widget goes in at the top, above the stretch; the cast relies on
            // makeGroupPage giving each page a QVBoxLayout.
            static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, shortcuts);
        }
    }
    // The user's own shortcuts are managed on the right mouse button.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_Outlook"));
    // Actions that are not found are left out of the menu.
    for (const char* name : {"Action_Outlook_New", "Action_Outlook_Clear", "Action_Outlook_Load", "Action_Outlook_Save"})
        if (QAction* a = findAction(QLatin1String(name)))
            menu->addAction(a);
    // shortcutPage_ has been set in the loop because kShortcutGroup lies within the group table;
    // the menu opens only on that page.
    shortcutPage_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(shortcutPage_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(shortcutPage_->mapToGlobal(at)); });
    // Captions that do not fit are cut, never scrolled sideways.
    for (QScrollArea* area : findChildren<QScrollArea*>())
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Opens the "Buchen" page, the ninth group.
    setCurrentIndex(8);
}

QWidget* NavigationBar::makeGroupPage(const Group& group, const std::function<QAction*(const QString&)>& findAction)
{
    auto* page = new QWidget;
    page->setBackgroundRole(QPalette::Base);
    page->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(6, 6, 6, 6);
    box->setSpacing(2);
    for (const QString& name : group.actions) {
        QAction* a = findAction(name);
        if (!a)
            continue;
        auto* b = new QToolButton(page);
        b->setObjectName(QStringLiteral("NB_") + name);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        // The ignored width lets the button narrow below its caption; with horizontal scroll bars
        // off, long captions are cut.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The button takes the action's visibility now and again on each visibleChanged, so hiding
        // an action for a role also hides its button.
        b->setVisible(a->isVisible());
        connect(a, &QAction::visibleChanged, b, [b, a] { b->setVisible(a->isVisible()); });
        box->addWidget(b);
    }
    // The stretch keeps the buttons packed at the top of the page.
    box->addStretch(1);
    return page;
}

} // namespace kx::gui
