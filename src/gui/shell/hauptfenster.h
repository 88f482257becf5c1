#pragma once
#include "accounts/accountgroups.h"
#include "accounts/accountwindowscontext.h"
#include "common/clock.h"
#include "posting/postingwindowlinks.h"
#include "posting/postingwindowscontext.h"
#include "reports/journal.h"
#include "shell/actionconditions.h"
#include "viewflags.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;
class QMdiSubWindow;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace kx {
class DataSession;
class SettingsStore;
class UserQuestions;
class Progress;
struct CheckDirectories;
struct CompanyActions;
struct CompanyState;
enum class OpenItemListKind;
struct SignOnResult;
} // namespace kx

namespace kx::gui {

class AccountManager;
class DocumentArea;
class NavigationBar;
class ShortcutPanel;
class StartPage;

// THauptfenster: the frame in which the user works. Every function is one of
// its actions; an action whose window is not there yet stays disabled until
// a handler is set for it (see installHandlers).
class THauptfenster : public QMainWindow {
    Q_OBJECT
public:
    // The session holds the company state and the connections; ui answers
    // the questions of the shell and of the session alike.
    THauptfenster(DataSession& session, UserQuestions& ui, SettingsStore& settings, QWidget* parent = nullptr);
    ~THauptfenster() override;

    DocumentArea* documentArea() const { return mdi_; }
    AccountManager* accountManager() const { return accountManager_; }
    QAction* action(const QString& name) const { return actions_.value(name); }
    QList<QAction*> mainActions() const;

    // Enables the action and makes it run handler after its condition holds.
    void setActionHandler(const QString& name, std::function<void()> handler);

    // After a company-year was opened: caption, the actions that follow the
    // company, the account manager on the year's accounts.
    void companyOpened(const CompanyActions& actions);
    // The caption alone, after the company data changed.
    void refreshCaption();

    // After a sign-on in "Benutzeranmeldung": the auditor keeps only the
    // reading actions, a user gets every action back.
    void applySignOn(const SignOnResult& result);

    // The source of "now" for the handlers (the system clock until set; the
    // clock must outlive the window).
    void setClock(const Clock& clock) { clock_ = &clock; }

    // Adds a document window to the document area and shows it.
    QMdiSubWindow* addDocumentWindow(QWidget* window);

Q_SIGNALS:
    // The company wizard is to open on this page after a failed check.
    void companySetupRequested(kx::CompanySetupPage page);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void applyViewFlags(const ViewFlags& flags);
    // Shows the "Achtung:" notice and returns false while any document window is open.
    bool requireClosedWindows();
    void createActions();
    void installHandlers();
    void buildMenus();
    QMenu* buildViewMenu();
    QMenu* buildWindowMenu();
    QMenu* buildHelpMenu();
    void buildSpeedPanel();
    void buildCentralArea();
    void runAction(const QString& name);
    bool conditionHolds(const QString& name);
    void refreshActivation();
    void showYearAccounts();
    // Runs a structure check of the open company-year with its waiting
    // window; the account list lets go of its table meanwhile.
    void runStructureCheck(const std::function<void(const CheckDirectories&, UserQuestions&, Progress&)>& check);
    void fillWindowMenu();
    void setViewFlag(bool ViewFlags::*flag, bool value);
    CompanyState& state() const;
    QString taxOfficeNumber() const;

    // Handlers of the actions this window owns itself.
    void Action_CloseExecute();
    void Action_PasswortschutzExecute();
    void showPasswordProtection();
    void Action_MainPassExecute();
    void Action_OptionenExecute();
    void Action_DBVersionscheckExecute();
    void Action_DBTabellenCheckExecute();
    void Action_KontenrahmenAktuellExecute();
    void Action_AboutExecute();
    void Action_InfoExecute();
    void Action_BuchenExecute();
    void Action_AuswertenExecute();
    void Action_HilfeExecute();
    void Action_HTree_ExpandExecute();
    void Action_HTree_CloseExecute();
    void Action_HTree_Order_NumExecute();
    void Action_HTree_Order_BezExecute();
    void Action_Outlook_NewExecute();
    void Action_Outlook_ClearExecute();
    void Action_Outlook_LoadExecute();
    void Action_Outlook_SaveExecute();
    void Action_Outlook_EditExecute();
    void Action_eigAusfuehrenExecute();
    void Action_SteuersaetzeExecute();
    void helpExecute();
    void systemInfoExecute();

    // Chart of accounts (hauptfenster_accounts.cpp).
    AccountWindowsContext accountWindowsContext() const;
    void openAccountEditor(AccountGroup group);
    void Action_KontenCFG_alleExecute();
    void Action_KontenCFG_SachExecute();
    void Action_KontenCFG_DebitorenExecute();
    void Action_KontenCFG_KreditorenExecute();
    void Action_KontenlisteExecute();
    // Cost centres, cost units and posting texts (hauptfenster_masterdata.cpp).
    void Action_KostenstellenExecute();
    void Action_KostentraegerExecute();
    void Action_BuchungstexteExecute();
    // Fiscal years (hauptfenster_years.cpp).
    void Action_Buchungsjahr_wechselnExecute();
    void Action_Buchungsjahr_AnlegenExecute();
    void Action_MonatsabschlussExecute();
    void Action_Kontenabgleich_NextYearExecute();
    void Action_Salden_NextYearExecute();
    void Action_SaldenNeuBerechnenExecute();
    // Posting windows and open items (hauptfenster_posting.cpp).
    PostingWindowsContext postingWindowsContext() const;
    PostingWindowLinks postingWindowLinks() const;
    void openPostingWindow(int mode, qint64 cashAccount = 0, const QString& cashText = {});
    void openOpenItemList(OpenItemListKind kind);
    void Action_StapelbuchenExecute();
    void Action_DialogExecute();
    void Action_KassenbuchExecute();
    void Action_StapelAusbuchenExecute();
    void Action_MacrosExecute();
    void Action_BelegnummernExecute();
    void Action_OP_AllExecute();
    void Action_OP_DebExecute();
    void Action_OP_KredExecute();
    // Journals (hauptfenster_journals.cpp).
    void openJournal(JournalMode mode, JournalScope scope);
    void Action_BuchungsjournalExecute();
    void Action_KontenjournalExecute();
    void Action_StapelBuchungsjournalExecute();
    void Action_StapelKontenjournalExecute();
    void Action_DialogBuchungsjournalExecute();
    void Action_DialogKontenjournalExecute();
    void Action_AusKostenstellenExecute();
    void Action_AusKostentraegerExecute();
    void Action_ZMMeldungExecute(); // hauptfenster_zm.cpp
    void Action_USTExecute();          // hauptfenster_vat.cpp
    void Action_USTDauerfristExecute(); // hauptfenster_vat.cpp
    // Balance list (hauptfenster_balancelist.cpp).
    void openBalanceList(int group);
    void Action_SaldenlisteExecute();
    void Action_Saldenliste_SachkontenExecute();
    void Action_Saldenliste_DebitorenExecute();
    void Action_Saldenliste_KreditorenExecute();
    // The statements (hauptfenster_statements.cpp): balance sheet, profit and
    // loss, cash-basis result by the company's kind of accounts.
    void Action_BilanzExecute();
    void Action_EARExecute();
    void openProfitAndLoss(int mode);
    // Evaluations: the BWA (hauptfenster_bwa.cpp).
    void Action_BWAExecute();
    // The charts (hauptfenster_charts.cpp).
    void openChartWindow(int start);
    void Action_Grafik_SaldenExecute();
    void Action_Grafik_GVExecute();
    void Action_Grafik_EinnahmenExecute();
    void Action_Grafik_AusgabenExecute();
    void Action_Grafik_ForderungenExecute();
    void Action_Grafik_VerbindlichkeitenExecute();
    // Account statements (hauptfenster_statements.cpp).
    void openStatements(int selection);
    void Action_Auszug_AlleExecute();
    void Action_KontoauszugExecute();
    void Action_Auszug_SachkontenExecute();
    void Action_Auszug_DebitorenExecute();
    void Action_Auszug_KreditorenExecute();
    // Opens another year of the open company, or the open one anew; true when opened.
    bool openYear(int year);
    void offerBalanceRecomputation();

    DataSession& session_;
    UserQuestions& ui_;
    SettingsStore& settings_;
    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;
    ViewFlags view_;
    bool shownOnce_ = false;
    bool closingConfirmed_ = false;
    // The splitter keeps the user's division once it was restored or moved;
    // until then the account manager takes its share of every new width.
    bool splitterPlaced_ = false;

    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<void()>> handlers_;
    QHash<QString, QAction*> viewToggles_;
    QMenu* windowMenu_ = nullptr;
    QToolBar* speedPanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    NavigationBar* navBar_ = nullptr;
    ShortcutPanel* shortcuts_ = nullptr;
    AccountManager* accountManager_ = nullptr;
    QLabel* actionLabel_ = nullptr;
    QStackedWidget* documentStack_ = nullptr;
    StartPage* startPage_ = nullptr;
    DocumentArea* mdi_ = nullptr;
    QTimer* activationTimer_ = nullptr;
};

} // namespace kx::gui
