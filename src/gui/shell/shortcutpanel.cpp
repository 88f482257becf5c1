/*
 * Keeps a column of user shortcut buttons. Each button carries its UserShortcut as a dynamic
 * property, which bind writes and shortcutOf and shortcuts() read back. A button whose action name
 * resolves through findAction_ runs that action as its default action; any other button either
 * opens the editor or hands the work to a run action found by name. Left clicks and right-button
 * releases both set current_, which editCurrent and runCurrent then work on, and placeButtons
 * redoes the layout after every change and every resize.
 */
#include "shortcutpanel.h"

#include "actiontable.h"
#include "shortcuteditor.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace kx::gui {

namespace {
// Layout in pixels: button i, counted from 0, has its top at kPitch * (i + 1) - kButtonHeight,
// which gives 10, 60 and 110 for the first three buttons.
constexpr int kButtonHeight = 40;
constexpr int kLeft = 10;
constexpr int kPitch = 50;
const char* const kShortcutProperty = "userShortcut";

// Returns the copy that bind stored on the button; a button that was never bound yields a
// default-constructed UserShortcut.
UserShortcut shortcutOf(const QToolButton* b)
{
    return b->property(kShortcutProperty).value<UserShortcut>();
}

// A negative index means no image. kAddressShortcutImage gets the network-drive icon, and every
// other index gets the file icon.
QIcon imageFor(int imageIndex)
{
    if (imageIndex < 0)
        return {};
    return QApplication::style()->standardIcon(imageIndex == kAddressShortcutImage ? QStyle::SP_DriveNetIcon
                                                                                   : QStyle::SP_FileIcon);
}
} // namespace

ShortcutPanel::ShortcutPanel(std::function<QAction*(const QString&)> findAction,
                             std::function<QList<QAction*>()> offeredActions, QWidget* parent)
    : QWidget(parent), findAction_(std::move(findAction)), offeredActions_(std::move(offeredActions))
{
    setObjectName(QStringLiteral("PA_EigeneVerknuepfungen"));
}

QToolButton* ShortcutPanel::addShortcut()
{
    // The action and the hint are empty and the image index is -1, so the button has no icon;
    // because the hint is empty, a click on it opens the editor.
    return addButton({QStringLiteral("rechte Maustaste"), QString(), QString(), -1});
}

QToolButton* ShortcutPanel::addButton(const UserShortcut& s)
{
    auto* b = new QToolButton(this);
    // Names count from 1 by position at creation, for example SB_Verknuepfung3 for the third
    // button; they are not renumbered when a button is deleted.
    b->setObjectName(QStringLiteral("SB_Verknuepfung%1").arg(buttons_.size() + 1));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(24, 24));
    // The panel filters the button's events so that a right-button release reaches eventFilter.
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this, b] { clicked(b); });
    buttons_.append(b);
    bind(b, s);
    placeButtons();
    // A child created after its parent is shown stays hidden until it is shown explicitly.
    b->show();
    return b;
}

void ShortcutPanel::bind(QToolButton* b, const UserShortcut& s)
{
    UserShortcut stored = s;
    // An empty action name skips the lookup. A name that findAction_ cannot resolve is treated as
    // if there were none.
    QAction* action = s.action.isEmpty() ? nullptr : findAction_(s.action);
    if (action) {
        // Caption, hint and image come from the action.
        b->setDefaultAction(action);
        stored.caption = plainCaption(action->text());
        stored.hint = action->statusTip();
    } else {
        // Clearing the name makes shortcuts() save this button as a file or address shortcut from
        // now on.
        stored.action.clear();
        // A default action left from an earlier binding would keep driving the text, icon and
        // enabled state, so it is removed first. The enabling below undoes any disabled state the
        // old action left behind.
        if (b->defaultAction())
            b->removeAction(b->defaultAction());
        b->setText(s.caption);
        b->setToolTip(s.hint);
        b->setStatusTip(s.hint);
        b->setIcon(imageFor(s.imageIndex));
        b->setEnabled(true);
    }
    b->setProperty(kShortcutProperty, QVariant::fromValue(stored));
}

void ShortcutPanel::clearShortcuts()
{
    // The buttons are deleted at once, so current_ must be reset to keep it from pointing at a
    // deleted button.
    qDeleteAll(buttons_);
    buttons_.clear();
    current_ = nullptr;
    placeButtons();
}

void ShortcutPanel::setShortcuts(const QList<UserShortcut>& shortcuts)
{
    clearShortcuts();
    for (const UserShortcut& s : shortcuts)
        addButton(s);
}

QList<UserShortcut> ShortcutPanel::shortcuts() const
{
    QList<UserShortcut> out;
    for (const QToolButton* b : buttons_)
        out.append(shortcutOf(b));
    return out;
}

// A button with a bound action needs nothing here, because Qt triggers its default action. A
// button with an empty hint opens the editor; otherwise the work goes to the action named
// Action_eigAusfuehren, if findAction_ finds it.
void ShortcutPanel::clicked(QToolButton* b)
{
    current_ = b;
    const UserShortcut s = shortcutOf(b);
    if (!s.action.isEmpty())
        return; // the bound action runs by itself
    if (s.hint.isEmpty())
        editCurrent();
    else if (QAction* run = findAction_(QStringLiteral("Action_eigAusfuehren")))
        run->trigger();
}

void ShortcutPanel::runCurrent()
{
    if (!current_)
        return;
    const QString target = shortcutOf(current_).hint;
    // Targets that opensWithShell rejects are not opened. An existing local file is opened as a
    // file URL; anything else, such as an internet address, goes through QUrl::fromUserInput.
    if (!opensWithShell(target))
        return;
    QDesktopServices::openUrl(QFileInfo(target).isFile() ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target));
}

void ShortcutPanel::editCurrent()
{
    if (!current_)
        return;
    QList<TVerknuepfung::ActionChoice> choices;
    for (QAction* a : offeredActions_())
        choices.append({a->objectName(), a->text()});
    // The modal editor is offered each action from offeredActions_ by object name and text. On
    // Applied, bind resolves the chosen action name again and takes the caption and hint from that
    // action.
    TVerknuepfung editor(shortcutOf(current_), choices, this);
    editor.exec();
    if (editor.outcome() == TVerknuepfung::Applied) {
        bind(current_, editor.chosen());
    } else if (editor.outcome() == TVerknuepfung::Deleted) {
        buttons_.removeOne(current_);
        // deleteLater defers the deletion to the event loop, because this can run inside the
        // button's own clicked handler. placeButtons then closes the gap.
        current_->deleteLater();
        current_ = nullptr;
        placeButtons();
    }
}

bool ShortcutPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing the right mouse button over a shortcut opens its editor.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (auto* b = qobject_cast<QToolButton*>(watched); b && buttons_.contains(b)) {
            current_ = b;
            if (QAction* edit = findAction_(QStringLiteral("Action_Outlook_Edit")))
                edit->trigger();
            // The release is consumed even when the edit action is missing, so it never reaches
            // the button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeButtons();
}

void ShortcutPanel::placeButtons()
{
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_.at(i)->setGeometry(kLeft, kPitch * (i + 1) - kButtonHeight, qMax(40, width() - 2 * kLeft), kButtonHeight);
    setMinimumHeight(kPitch * int(buttons_.size()) + kLeft);
}

} // namespace kx::gui
