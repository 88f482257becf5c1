#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

namespace kx::gui {

// What the main window checks before an action's handler runs.
enum class ActionCondition {
    None,
    ClosedWindows,      // every document window must be closed first
    CollectiveAccounts, // both collective accounts must be set
    FederalState,       // the federal state of the tax office must be chosen
    TaxOffice,          // federal state and a four-digit tax office number
};

// One action of the main window: objectName, caption with "&" mnemonic, hint
// (status tip and tool tip), shortcut, and whether it starts hidden.
struct ActionRow {
    QString name;
    QString caption;
    QString hint;
    QKeySequence shortcut;
    ActionCondition condition = ActionCondition::None;
    bool hidden = false;
};

// Every action of the main window, in menu order; the tool bar, navigation
// bar, start page and account manager bind to these by name.
const QList<ActionRow>& mainWindowActions();

// The caption without its "&" mnemonics, as tool tips and lists show it.
QString plainCaption(const QString& caption);

} // namespace kx::gui
