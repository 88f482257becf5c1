#pragma once
#include "shell/usershortcuts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kx::gui {

// "Verknüpfung einstellen": binds a shortcut button to an action of the main
// window, a file or an internet address; or deletes it.
class TVerknuepfung : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Cancelled, Applied, Deleted };
    struct ActionChoice {
        QString name;
        QString caption; // with its "&"
    };

    TVerknuepfung(const UserShortcut& current, const QList<ActionChoice>& actions, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    // The shortcut as chosen; for an action only its name is set here.
    UserShortcut chosen() const { return chosen_; }

    // How the action list shows an action: name + "--> " + caption without "&".
    static QString actionEntry(const ActionChoice& a);

private:
    void apply();
    void chooseFile();

    QList<ActionChoice> actions_;
    QRadioButton* actionKind_;
    QRadioButton* fileKind_;
    QRadioButton* addressKind_;
    QComboBox* actionList_;
    QLineEdit* file_;
    QLineEdit* address_;
    Outcome outcome_ = Cancelled;
    UserShortcut chosen_;
};

} // namespace kx::gui
