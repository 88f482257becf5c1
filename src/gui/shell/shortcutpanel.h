#pragma once
#include "shell/usershortcuts.h"

#include <QWidget>
#include <functional>

class QAction;
class QToolButton;

namespace kx::gui {

// The group "eigene Verknüpfungen": one flat button per shortcut, 40 pixels
// high, 10 pixels from the left, 50 pixels apart. A button bound to an action
// runs it; a file or address button opens its target.
class ShortcutPanel : public QWidget {
    Q_OBJECT
public:
    ShortcutPanel(std::function<QAction*(const QString&)> findAction,
                  std::function<QList<QAction*>()> offeredActions, QWidget* parent = nullptr);

    // A new, unset button ("rechte Maustaste").
    QToolButton* addShortcut();
    void clearShortcuts();
    // Replaces the buttons by the stored ones; a stored action that no longer
    // exists leaves a file or address button with the stored caption and hint.
    void setShortcuts(const QList<UserShortcut>& shortcuts);
    QList<UserShortcut> shortcuts() const;
    QList<QToolButton*> buttons() const { return buttons_; }

    // The editor for the current button (the one last clicked or pressed).
    void editCurrent();
    // Opens the current file or address button's target.
    void runCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* addButton(const UserShortcut& s);
    void bind(QToolButton* b, const UserShortcut& s);
    void clicked(QToolButton* b);
    void placeButtons();

    std::function<QAction*(const QString&)> findAction_;
    std::function<QList<QAction*>()> offeredActions_;
    QList<QToolButton*> buttons_;
    QToolButton* current_ = nullptr;
};

} // namespace kx::gui
