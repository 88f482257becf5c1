/*
 * Builds the start page: a row of page buttons above a stack of four pages whose order matches the
 * Page values, since showPage uses the value as the stack index. The two middle pages are grids of
 * action buttons made by makeGroupPage. The first and last pages are text browsers that loadPages
 * fills from local HTML files, and the last one sits under an online group. Every button takes its
 * text, icon and behaviour from an action that findAction resolves; names it cannot resolve are
 * skipped.
 */
#include "startpage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kx::gui {

namespace {
// Creates a button that mirrors the action as its default action and is named after the action
// with the prefix SP_.
QToolButton* pageButton(QAction* a, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SP_") + a->objectName());
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(20, 20));
    b->setMinimumWidth(120);
    return b;
}

// Returns the first path that exists, checked in the given order, or an empty string when none
// does.
QString firstExisting(const QStringList& candidates)
{
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return c;
    return {};
}
} // namespace

StartPage::StartPage(const std::function<QAction*(const QString&)>& findAction, QWidget* parent)
    : QWidget(parent), pages_(new QStackedWidget(this)), info_(new QTextBrowser), service_(new QTextBrowser),
      onlineGroup_(new QGroupBox(QStringLiteral("Online")))
{
    setObjectName(QStringLiteral("PA_HTML"));
    pages_->setObjectName(QStringLiteral("PC_HTML"));
    info_->setObjectName(QStringLiteral("WB_Info"));
    info_->setOpenExternalLinks(true);
    service_->setObjectName(QStringLiteral("WB_Service"));
    service_->setOpenExternalLinks(true);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // Only actions that findAction resolves get a button, so the row can hold fewer than four.
    for (const char* name : {"Action_Info", "Action_Buchen", "Action_Auswerten", "Action_Hilfe"})
        if (QAction* a = findAction(QLatin1String(name)))
            row->addWidget(pageButton(a, this));
    row->addStretch(1);

    // Stack index 0 is InfoPage. The following additions give indexes 1, 2 and 3 in the order of
    // the Page enum, which showPage relies on.
    pages_->addWidget(info_);
    pages_->addWidget(makeGroupPage(
        {{QStringLiteral("Buchen"),
          {QStringLiteral("Action_Stapelbuchen"), QStringLiteral("Action_Kassenbuch"), QStringLiteral("Action_Dialog"),
           QStringLiteral("Action_StapelAusbuchen"), QStringLiteral("Action_Monatsabschluss"), QStringLiteral("Action_Macros")}},
         {QStringLiteral("Einstellungen"),
          {QStringLiteral("Action_Mandant"), QStringLiteral("Action_Buchungsjahr_wechseln"),
           QStringLiteral("Action_KontenCFG_alle"), QStringLiteral("Action_Firmendaten"),
           QStringLiteral("Action_Buchungstexte"), QStringLiteral("Action_Belegnummern")}}},
        findAction));
    pages_->addWidget(makeGroupPage(
        {{QStringLiteral("Werkzeuge"),
          {QStringLiteral("Action_Aufgabenplaner"), QStringLiteral("Action_OP_Deb"), QStringLiteral("Action_OP_Kred"),
           QStringLiteral("Action_Grafik_Salden"), QStringLiteral("Action_Kontenjournal"),
           QStringLiteral("Action_Buchungsjournal")}},
         {QStringLiteral("Auswerten"),
          {QStringLiteral("Action_Bilanz"), QStringLiteral("Action_BWA"), QStringLiteral("Action_EAR"),
           QStringLiteral("Action_Kontenliste"), QStringLiteral("Action_ZMMeldung"), QStringLiteral("Action_UST")}}},
        findAction));

    // Service: the online group above the maker's information page.
    auto* service = new QWidget;
    onlineGroup_->setObjectName(QStringLiteral("GB_Online"));
    auto* online = new QHBoxLayout(onlineGroup_);
    // The update button appears only if its action exists; the stretch after it keeps whatever is
    // in the group on the left.
    if (QAction* update = findAction(QStringLiteral("Action_OnlineUpdate"))) {
        auto* b = new QToolButton(onlineGroup_);
        b->setObjectName(QStringLiteral("SP_Action_OnlineUpdate"));
        b->setDefaultAction(update);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        online->addWidget(b);
    }
    online->addStretch(1);
    auto* serviceBox = new QVBoxLayout(service);
    serviceBox->setContentsMargins(0, 0, 0, 0);
    serviceBox->addWidget(onlineGroup_);
    serviceBox->addWidget(service_, 1);
    pages_->addWidget(service);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addLayout(row);
    box->addWidget(pages_, 1);
    // Starts on the info page, which also hides the online group.
    showPage(InfoPage);
}

QWidget* StartPage::makeGroupPage(const QList<QPair<QString, QStringList>>& groups,
                                  const std::function<QAction*(const QString&)>& findAction)
{
    auto* page = new QWidget;
    page->setBackgroundRole(QPalette::Base);
    page->setAutoFillBackground(true);
    // Stretches on both sides keep the groups centred whatever the width.
    auto* across = new QHBoxLayout;
    across->addStretch(1);
    // Each group is a two-column grid filled row by row: position i goes to row i / 2 and column i
    // % 2, so six actions fill three rows. i counts only the buttons actually placed, so a missing
    // action leaves no gap.
    for (const auto& [caption, actions] : groups) {
        auto* group = new QGroupBox(caption, page);
        group->setObjectName(QStringLiteral("GB_") + caption);
        auto* grid = new QGridLayout(group);
        grid->setSpacing(8);
        int i = 0;
        for (const QString& name : actions) {
            QAction* a = findAction(name);
            if (!a)
                continue;
            auto* b = new QToolButton(group);
            b->setObjectName(QStringLiteral("SP_") + caption + QLatin1Char('_') + name);
            b->setDefaultAction(a);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(32, 32));
            b->setAutoRaise(true);
            b->setFixedSize(170, 68);
            // The button follows the action's visibility now and on every later change. The
            // connection uses the button as its context, so it ends when the button is destroyed.
            b->setVisible(a->isVisible());
            connect(a, &QAction::visibleChanged, b, [b, a] { b->setVisible(a->isVisible()); });
            grid->addWidget(b, i / 2, i % 2);
            ++i;
        }
        across->addWidget(group);
        across->addSpacing(24);
    }
    across->addStretch(1);
    auto* down = new QVBoxLayout(page);
    down->addSpacing(30);
    down->addLayout(across);
    down->addStretch(1);
    // A narrow window scrolls the groups instead of growing the main window.
    auto* scroll = new QScrollArea;
    // The scroll area takes ownership of the page. Making it resizable lets the page grow to the
    // viewport, so the stretches can centre the groups.
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

void StartPage::loadPages(const QString& programDir, const QString& shareDir)
{
    // The program directory's copy wins. For example, with no startseite.html there, the one under
    // shareDir/startpage is used.
    const QString start = firstExisting({QDir(programDir).filePath(QStringLiteral("startseite.html")),
                                         QDir(shareDir).filePath(QStringLiteral("startpage/startseite.html"))});
    const QString service = firstExisting({QDir(programDir).filePath(QStringLiteral("service.html")),
                                           QDir(shareDir).filePath(QStringLiteral("startpage/service.html"))});
    // A page found in neither place is left as it was.
    if (!start.isEmpty())
        info_->setSource(QUrl::fromLocalFile(start));
    if (!service.isEmpty())
        service_->setSource(QUrl::fromLocalFile(service));
}

void StartPage::showPage(Page page)
{
    pages_->setCurrentIndex(page);
    onlineGroup_->setVisible(page == ServicePage);
}

int StartPage::currentPage() const
{
    // Returns the stack index, which equals a Page value because the pages were added in enum
    // order.
    return pages_->currentIndex();
}

} // namespace kx::gui
