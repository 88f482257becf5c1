#pragma once
#include <QStringList>
#include <functional>
#include <QToolBox>

class QAction;

namespace kx::gui {

// AdvNavBar1: the groups of buttons on the left of the main window. The
// group "eigene Verknüpfungen" holds the user's own shortcuts and offers
// their actions on the right mouse button.
class NavigationBar : public QToolBox {
    Q_OBJECT
public:
    struct Group {
        QString caption;
        QStringList actions;
    };
    // The groups in order; index 8, "Buchen", is open by default.
    static const QList<Group>& groups();
    static constexpr int kShortcutGroup = 1;

    // findAction gives the main window's action for a name; shortcuts is the
    // content of the group "eigene Verknüpfungen".
    NavigationBar(const std::function<QAction*(const QString&)>& findAction, QWidget* shortcuts,
                  QWidget* parent = nullptr);


private:
    QWidget* makeGroupPage(const Group& group, const std::function<QAction*(const QString&)>& findAction);

    QWidget* shortcutPage_ = nullptr;
};

} // namespace kx::gui
