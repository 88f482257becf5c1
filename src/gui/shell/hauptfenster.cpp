/*
 * Builds the main window and routes every action through one place. The constructor creates all
 * actions from the action table disabled, then the central splitter, menus, speed panel and
 * handlers; setActionHandler enables an action, and runAction runs it only once conditionHolds
 * passes, otherwise companySetupRequested names the missing wizard page. refreshActivation, driven
 * by a timer and by window activation, switches between start page and document area and shows the
 * active window's title. The first showEvent restores view flags, splitter division and shortcuts
 * from the settings; closeEvent asks the session, then writes them back.
 */
#include "hauptfenster.h"
#include "shell/companyactions.h"

#include "accountmanager.h"
#include "actionicons.h"
#include "actiontable.h"
#include "documentarea.h"
#include "navigationbar.h"
#include "shortcutpanel.h"
#include "books/companies.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "startpage.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QSet>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kx::gui {

THauptfenster::THauptfenster(DataSession& session, UserQuestions& ui, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui), settings_(settings)
{
    setObjectName(QStringLiteral("THauptfenster"));
    setWindowTitle(CompanyState::Programmtitel());
    // Actions must exist first: buildSpeedPanel reads actions_ directly and would add nothing
    // useful for a name not yet inserted.
    createActions();
    buildCentralArea();
    buildMenus();
    buildSpeedPanel();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Runs last because setActionHandler ignores names that have no action yet.
    installHandlers();

    // Start page and action label follow the document windows.
    activationTimer_ = new QTimer(this);
    activationTimer_->setObjectName(QStringLiteral("Ti_Aktivierung"));
    // Polled every 250 ms besides the activation signal; refreshActivation only sets the stack
    // page and label text, so frequent calls do no harm.
    activationTimer_->setInterval(250);
    connect(activationTimer_, &QTimer::timeout, this, &THauptfenster::refreshActivation);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &THauptfenster::refreshActivation);
    activationTimer_->start();
    // Called once at once so the start page shows before the first tick.
    refreshActivation();
}

THauptfenster::~THauptfenster() = default;

CompanyState& THauptfenster::state() const
{
    return session_.state();
}

QString THauptfenster::taxOfficeNumber() const
{
    const std::optional<QSqlRecord> company = findCompany(state().Programmverzeichnis, state().AktMandant);
    // No company record gives an empty number, which requireTaxOfficeNumber then judges.
    return company ? company->value(QStringLiteral("F_Finanznr")).toString() : QString();
}

void THauptfenster::createActions()
{
    for (const ActionRow& row : mainWindowActions()) {
        auto* a = new QAction(row.caption, this);
        a->setObjectName(row.name);
        a->setStatusTip(row.hint);
        a->setToolTip(row.hint);
        a->setIcon(actionIcon(row.name, row.caption));
        if (!row.shortcut.isEmpty())
            a->setShortcut(row.shortcut);
        // Hidden rows still get an action, so lookups by name and handlers work; companyOpened
        // shows some of them per company.
        a->setVisible(!row.hidden);
        // Disabled until a handler for its window is set.
        a->setEnabled(false);
        // The name is captured by value, so each action reaches its own handler through runAction.
        connect(a, &QAction::triggered, this, [this, name = row.name] { runAction(name); });
        actions_.insert(row.name, a);
    }
}

QList<QAction*> THauptfenster::mainActions() const
{
    QList<QAction*> out;
    for (const ActionRow& row : mainWindowActions())
        out.append(actions_.value(row.name));
    return out;
}

void THauptfenster::setActionHandler(const QString& name, std::function<void()> handler)
{
    QAction* a = actions_.value(name);
    if (!a)
        return;
    // A second handler for the same name replaces the first.
    handlers_.insert(name, std::move(handler));
    a->setEnabled(true);
}

void THauptfenster::runAction(const QString& name)
{
    const auto h = handlers_.constFind(name);
    // The condition is checked on every trigger, not once when the handler is set.
    if (h == handlers_.constEnd() || !conditionHolds(name))
        return;
    (*h)();
}

bool THauptfenster::conditionHolds(const QString& name)
{
    ActionCondition condition = ActionCondition::None;
    // The loop does not stop at the first match, so with a repeated name the last row wins; a name
    // missing from the table counts as None.
    for (const ActionRow& row : mainWindowActions())
        if (row.name == name)
            condition = row.condition;

    CompanySetupPage missing = CompanySetupPage::None;
    switch (condition) {
    case ActionCondition::None:
        return true;
    case ActionCondition::ClosedWindows:
        return requireClosedWindows();
    case ActionCondition::CollectiveAccounts:
        missing = requireCollectiveAccounts(ui_, state().SammelkontoVerbindlichkeiten, state().SammelkontoForderungen);
        break;
    case ActionCondition::FederalState:
        missing = requireFederalState(ui_, state().land);
        break;
    case ActionCondition::TaxOffice:
        // The federal state is checked first; only when it is set is the tax office number looked
        // at, so the wizard opens on the first page that is missing.
        missing = requireFederalState(ui_, state().land);
        if (missing == CompanySetupPage::None)
            missing = requireTaxOfficeNumber(ui_, taxOfficeNumber());
        break;
    }
    if (missing == CompanySetupPage::None)
        return true;
    // The action is not run; the wizard is asked to open instead.
    Q_EMIT companySetupRequested(missing);
    return false;
}

bool THauptfenster::requireClosedWindows()
{
    // Counts every sub window, minimised ones included.
    return kx::requireClosedWindows(ui_, int(mdi_->subWindowList().size()));
}

void THauptfenster::buildSpeedPanel()
{
    speedPanel_ = addToolBar(QStringLiteral("SpeedPanel"));
    speedPanel_->setObjectName(QStringLiteral("SpeedPanel"));
    speedPanel_->setMovable(false);
    speedPanel_->setIconSize(QSize(24, 24));
    static const char* const buttons[] = {
        "Action_Mandant", "Action_Stapelbuchen", "Action_Kassenbuch", "Action_Dialog", "Action_StapelAusbuchen",
        "Action_Monatsabschluss", "Action_Buchungsjournal", "Action_Kontenjournal", "Action_Saldenliste",
        "Action_SaldenNeuBerechnen", "Action_OP_Deb", "Action_OP_Kred", "Action_Grafik_Salden", "Action_Grafik_GV",
        "Action_Ueberweisung", "Action_Lastschrift", "Action_Macros", "Action_Belegnummern"};
    // Separators between the areas of work: company, posting, journals and
    // balances, open items, charts, payments, settings.
    static const QSet<QString> groupEnds = {QStringLiteral("Action_Mandant"), QStringLiteral("Action_Monatsabschluss"),
                                           QStringLiteral("Action_SaldenNeuBerechnen"), QStringLiteral("Action_OP_Kred"),
                                           QStringLiteral("Action_Grafik_GV"), QStringLiteral("Action_Lastschrift")};
    // The array's order is the button order; a separator follows each group's last button.
    for (const char* name : buttons) {
        const QString n = QLatin1String(name);
        speedPanel_->addAction(actions_.value(n));
        if (groupEnds.contains(n))
            speedPanel_->addSeparator();
    }
}

void THauptfenster::buildCentralArea()
{
    const auto find = [this](const QString& name) { return actions_.value(name); };
    // The offered list is built when the panel calls it, so it reflects the actions' state at that
    // moment.
    shortcuts_ = new ShortcutPanel(find, [this] {
        // The editor offers every action that is visible and enabled.
        QList<QAction*> offered;
        for (QAction* a : mainActions())
            if (a->isVisible() && a->isEnabled())
                offered.append(a);
        return offered;
    });
    navBar_ = new NavigationBar(find, shortcuts_);
    accountManager_ = new AccountManager(find);
    startPage_ = new StartPage(find);
    mdi_ = new DocumentArea;

    actionLabel_ = new QLabel;
    actionLabel_->setObjectName(QStringLiteral("LB_Action"));
    QFont f = actionLabel_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    actionLabel_->setFont(f);
    actionLabel_->setContentsMargins(8, 4, 8, 4);
    // Font height plus the 4+4 margins keeps the label's height even while its text is empty.
    actionLabel_->setMinimumHeight(QFontMetrics(f).height() + 8);

    documentStack_ = new QStackedWidget;
    documentStack_->setObjectName(QStringLiteral("DocumentStack"));
    documentStack_->addWidget(startPage_);
    // The start page is the stack's first page, the document area its second.
    documentStack_->addWidget(mdi_);

    auto* right = new QWidget;
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    rightBox->addWidget(actionLabel_);
    rightBox->addWidget(documentStack_, 1);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->addWidget(navBar_);
    splitter_->addWidget(accountManager_);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    // Starting sizes only; showEvent replaces them with the stored state or divideSplitter.
    splitter_->setSizes({220, 300, 800});
    // Any drag by the user stops the automatic division on resize.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitterPlaced_ = true; });
    setCentralWidget(splitter_);

    startPage_->loadPages(state().Programmverzeichnis, session_.shareDirectory());
}

namespace {

const QString kMainWindowSection = QStringLiteral("Hauptfenster");
const QString kSplitterKey = QStringLiteral("Splitter1");

// Navigation bar as it is, the account manager a quarter of the width (so
// that names are not cut on wide screens), the document area the rest.
void divideSplitter(QSplitter& splitter, int width)
{
    const QList<int> now = splitter.sizes();
    const int navigation = now.value(0, 220);
    // Example: width 1600 gives 400; width 1000 gives 250, raised to 300; width 3000 gives 750,
    // cut to 640. With width 1000 and navigation 220 the document area gets 480, never below 200.
    const int manager = std::clamp(width / 4, 300, 640);
    splitter.setSizes({navigation, manager, std::max(width - navigation - manager, 200)});
}

} // namespace

void THauptfenster::refreshActivation()
{
    const bool noDocuments = mdi_->subWindowList().isEmpty();
    const bool showStart = noDocuments && !view_.startPageOff;
    documentStack_->setCurrentWidget(showStart ? static_cast<QWidget*>(startPage_) : mdi_);
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // When no window is active, for instance while the main window lacks focus, the current
    // window's title stays in the label.
    if (!active && !noDocuments)
        active = mdi_->currentSubWindow();
    actionLabel_->setText(active ? active->windowTitle() : QString());
}

QMdiSubWindow* THauptfenster::addDocumentWindow(QWidget* window)
{
    QMdiSubWindow* sub = mdi_->addDocumentWindow(window);
    // Refreshed at once so the start page gives way without waiting for the timer.
    refreshActivation();
    return sub;
}

void THauptfenster::refreshCaption()
{
    setWindowTitle(state().caption());
}

void THauptfenster::companyOpened(const CompanyActions& actions)
{
    refreshCaption();
    showPasswordProtection();
    // The maker's other programs read P and J from here.
    session_.writeProgramSettings();
    // A hidden QAction also disappears from every menu and toolbar it is in.
    actions_.value(QStringLiteral("Action_UST"))->setVisible(actions.vatReturnVisible);
    actions_.value(QStringLiteral("Action_USTDauerfrist"))->setVisible(actions.vatReturnVisible);
    actions_.value(QStringLiteral("Action_ZMMeldung"))->setVisible(actions.recapitulativeVisible);
    QAction* balance = actions_.value(QStringLiteral("Action_Bilanz"));
    balance->setText(actions.balanceSheetCaption);
    balance->setStatusTip(actions.balanceSheetHint);
    balance->setToolTip(actions.balanceSheetHint);
    QAction* profit = actions_.value(QStringLiteral("Action_EAR"));
    profit->setText(actions.profitLossCaption);
    profit->setStatusTip(actions.profitLossHint);
    profit->setToolTip(actions.profitLossHint);
    profit->setData(actions.profitLossTag);

    showYearAccounts();
}

void THauptfenster::showYearAccounts()
{
    // Without a year database the account manager keeps its previous tree and database.
    if (Database* year = session_.openYearDatabase()) {
        accountManager_->setTree(ClassificationTree::build(*year, ClassificationTree::Form::MainWindow));
        accountManager_->setDatabase(year);
    }
}

void THauptfenster::applyViewFlags(const ViewFlags& flags)
{
    view_ = flags;
    navBar_->setVisible(flags.navigationBar);
    accountManager_->setVisible(flags.accountManager);
    accountManager_->setTreeVisible(flags.accountTree);
    accountManager_->setListVisible(flags.accountList);
    mdi_->setBackgroundOff(flags.backgroundOff);
    // A stored group outside the bar's groups is ignored and the current group stays.
    if (flags.openGroup >= 0 && flags.openGroup < navBar_->count())
        navBar_->setCurrentIndex(flags.openGroup);
    viewToggles_.value(QStringLiteral("Navigationsleiste"))->setChecked(flags.navigationBar);
    // Two toggles are inverted: "Infobereich" and "Hintergrund" are checked while the start page
    // and the background picture are on.
    viewToggles_.value(QStringLiteral("Infobereich"))->setChecked(!flags.startPageOff);
    viewToggles_.value(QStringLiteral("Kontenmanager"))->setChecked(flags.accountManager);
    viewToggles_.value(QStringLiteral("Kontenaufbau"))->setChecked(flags.accountTree);
    viewToggles_.value(QStringLiteral("Kontenliste"))->setChecked(flags.accountList);
    viewToggles_.value(QStringLiteral("Hintergrund"))->setChecked(!flags.backgroundOff);
    // startPageOff decides whether the empty area shows the start page, so the stack is refreshed.
    refreshActivation();
}

void THauptfenster::setViewFlag(bool ViewFlags::*flag, bool value)
{
    ViewFlags f = view_;
    // The current group is kept, so applying the flags does not jump back to the stored group.
    f.openGroup = navBar_->currentIndex();
    // Example: setViewFlag(&ViewFlags::accountTree, false) changes only accountTree and applies
    // all flags again.
    f.*flag = value;
    applyViewFlags(f);
}

void THauptfenster::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only the first show loads the settings; later shows, such as after minimising, skip this.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    applyViewFlags(ViewFlags::load(settings_));
    const QByteArray division =
        QByteArray::fromBase64(settings_.readString(kMainWindowSection, kSplitterKey).toLatin1());
    // An empty or unusable stored state leaves splitterPlaced_ false, so the division follows
    // every width change.
    splitterPlaced_ = !division.isEmpty() && splitter_->restoreState(division);
    if (!splitterPlaced_)
        divideSplitter(*splitter_, width());
    showPasswordProtection();
    shortcuts_->setShortcuts(loadUserShortcuts(settings_));
    session_.writeProgramSettings();
    startPage_->showPage(StartPage::InfoPage);
}

void THauptfenster::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!splitterPlaced_)
        divideSplitter(*splitter_, width());
}

void THauptfenster::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        refreshActivation();
}

void THauptfenster::closeEvent(QCloseEvent* e)
{
    // Once confirmed, later close events skip the question and the start configuration.
    if (!closingConfirmed_) {
        if (!session_.confirmShutdown()) {
            // A refused shutdown ignores the event and the window stays open.
            e->ignore();
            return;
        }
        closingConfirmed_ = true;
        // A configuration that cannot be written does not keep the program running.
        session_.writeStartConfiguration();
    }
    session_.writeProgramSettings();
    ViewFlags f = view_;
    // The navigation bar's current group is saved, not the one loaded at start.
    f.openGroup = navBar_->currentIndex();
    f.save(settings_);
    // Stored as Base64 text, which showEvent decodes with fromBase64.
    settings_.writeString(kMainWindowSection, kSplitterKey, QString::fromLatin1(splitter_->saveState().toBase64()));
    settings_.sync();
    // Stopped so no refresh runs while the window is torn down.
    activationTimer_->stop();
    e->accept();
}

} // namespace kx::gui
