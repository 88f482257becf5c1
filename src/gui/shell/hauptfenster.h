#pragma once
#include "guiquestions.h"
#include "optionswindow.h"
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

namespace kx::gui {

class AccountManager;
class DocumentArea;
class NavigationBar;
class ShellSettings;
class StartPage;

// What the main window shows of the open company-year and what its actions
// check before they open their windows.
struct CompanyView {
    QString programTitle = QStringLiteral("ZEM-Kontorix 2009 V5.02 ");
    QString companyName;
    int year = 0;
    int payablesAccount = 0;    // SammelkontoVerbindlichkeiten
    int receivablesAccount = 0; // SammelkontoForderungen
    int federalState = -1;      // index of the tax office's federal state
    QString taxOfficeNumber;    // F_Finanznr
    bool vatActionsVisible = true; // UST_Art is not 2
    bool cashBasisAccounts = false; // AB_Art is 1
};

// THauptfenster: the frame in which the user works. Every function is one of
// its actions; an action whose window is not there yet stays disabled until
// a handler is set for it (see installHandlers).
class THauptfenster : public QMainWindow {
    Q_OBJECT
public:
    THauptfenster(QString programDir, ShellSettings* settings, QWidget* parent = nullptr);
    ~THauptfenster() override;

    DocumentArea* documentArea() const { return mdi_; }
    AccountManager* accountManager() const { return accountManager_; }
    StartPage* startPage() const { return startPage_; }
    QAction* action(const QString& name) const { return actions_.value(name); }
    QList<QAction*> mainActions() const;

    // Enables the action and makes it run handler after its condition holds.
    void setActionHandler(const QString& name, std::function<void()> handler);
    bool hasHandler(const QString& name) const { return handlers_.contains(name); }

    // Shows the open company-year: caption, action captions and visibility.
    void setCompany(const CompanyView& company);
    const CompanyView& company() const { return company_; }

    // The questions of the shell and of the runs it starts; tests replace it.
    void setQuestions(UserQuestions* questions) { questions_ = questions; }
    UserQuestions& questions() const { return *questions_; }

    const PostingWindowOptions& postingOptions() const { return postingOptions_; }
    void setPostingOptions(const PostingWindowOptions& o) { postingOptions_ = o; }

    const ViewFlags& viewFlags() const { return view_; }
    void applyViewFlags(const ViewFlags& flags);

    // Shows the "Achtung:" notice and returns false while any document window is open.
    bool requireClosedWindows();

    // Adds a document window to the document area and shows it.
    QMdiSubWindow* addDocumentWindow(QWidget* window);

Q_SIGNALS:
    // The company wizard is to open on this page after a failed check.
    void companySetupRequested(kx::CompanySetupPage page);
    // The user said Yes to the shutdown question: write the configuration now.
    void shuttingDown();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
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
    void fillWindowMenu();
    void setViewFlag(bool ViewFlags::*flag, bool value);

    // Handlers of the actions this window owns itself.
    void Action_CloseExecute();
    void Action_OptionenExecute();
    void Action_AboutExecute();
    void Action_InfoExecute();
    void Action_BuchenExecute();
    void Action_AuswertenExecute();
    void Action_HilfeExecute();
    void Action_HTree_ExpandExecute();
    void Action_HTree_CloseExecute();
    void Action_HTree_Order_NumExecute();
    void Action_HTree_Order_BezExecute();
    void helpExecute();
    void systemInfoExecute();

    QString programDir_;
    ShellSettings* settings_;
    GuiQuestions ownQuestions_;
    UserQuestions* questions_;
    CompanyView company_;
    PostingWindowOptions postingOptions_;
    ViewFlags view_;
    bool shownOnce_ = false;
    bool closingConfirmed_ = false;

    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<void()>> handlers_;
    QHash<QString, QAction*> viewToggles_;
    QMenu* windowMenu_ = nullptr;
    QToolBar* speedPanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    NavigationBar* navBar_ = nullptr;
    AccountManager* accountManager_ = nullptr;
    QLabel* actionLabel_ = nullptr;
    QStackedWidget* documentStack_ = nullptr;
    StartPage* startPage_ = nullptr;
    DocumentArea* mdi_ = nullptr;
    QTimer* activationTimer_ = nullptr;
};

} // namespace kx::gui
