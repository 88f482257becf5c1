#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QStackedWidget;
class QTextBrowser;

namespace kx::gui {

// PA_HTML: the start page shown while no document window is open. Four pages
// chosen by the button row "Info", "Buchen", "Auswerten", "Service".
class StartPage : public QWidget {
    Q_OBJECT
public:
    enum Page { InfoPage = 0, BuchenPage = 1, AuswertenPage = 2, ServicePage = 3 };

    StartPage(const std::function<QAction*(const QString&)>& findAction, QWidget* parent = nullptr);

    // The local start page and the service page: files of the program
    // directory, else the copies delivered with the installation.
    void loadPages(const QString& programDir, const QString& shareDir);

    void showPage(Page page);
    int currentPage() const;

private:
    QWidget* makeGroupPage(const QList<QPair<QString, QStringList>>& groups,
                           const std::function<QAction*(const QString&)>& findAction);

    QStackedWidget* pages_;
    QTextBrowser* info_;
    QTextBrowser* service_;
    QWidget* onlineGroup_;
};

} // namespace kx::gui
