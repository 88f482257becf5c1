/*
 * Implements the dialog that sets what one user shortcut button does: run an action from the given
 * list, open a file, or open an internet address. The constructor preselects the kind from the
 * current shortcut. Umsetzen builds a new UserShortcut from the checked kind and accepts only when
 * its input is usable, Löschen accepts with outcome Deleted, and Abbruch rejects. chosen_ starts
 * as the current shortcut and only apply replaces it.
 */
#include "shortcuteditor.h"

#include "actiontable.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

QString TVerknuepfung::actionEntry(const ActionChoice& a)
{
    // The entry text is the name, then "--> ", then the caption as plainCaption gives it.
    return a.name + QStringLiteral("--> ") + plainCaption(a.caption);
}

TVerknuepfung::TVerknuepfung(const UserShortcut& current, const QList<ActionChoice>& actions, QWidget* parent)
    : QDialog(parent), actions_(actions), actionKind_(new QRadioButton(QStringLiteral("Aktion ausführen:"))),
      fileKind_(new QRadioButton(QStringLiteral("Dateiverknüpfung:"))),
      addressKind_(new QRadioButton(QStringLiteral("Internetlink:"))), actionList_(new QComboBox),
      file_(new QLineEdit), address_(new QLineEdit), chosen_(current)
{
    setObjectName(QStringLiteral("TVerknuepfung"));
    setWindowTitle(QStringLiteral("Verknüpfung einstellen"));
    actionKind_->setObjectName(QStringLiteral("RB_Aktion"));
    fileKind_->setObjectName(QStringLiteral("RB_Datei"));
    addressKind_->setObjectName(QStringLiteral("RB_Internet"));
    actionList_->setObjectName(QStringLiteral("CB_Aktion"));
    file_->setObjectName(QStringLiteral("ED_Datei"));
    address_->setObjectName(QStringLiteral("ED_Internet"));
    // Each entry carries the action name as its data, which findData and currentData use to match
    // it.
    for (const ActionChoice& a : actions)
        actionList_->addItem(actionEntry(a), a.name);

    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("SP_Datei"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TVerknuepfung::chooseFile);

    auto* grid = new QGridLayout;
    grid->addWidget(actionKind_, 0, 0);
    grid->addWidget(actionList_, 0, 1, 1, 2);
    grid->addWidget(fileKind_, 1, 0);
    grid->addWidget(file_, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(addressKind_, 2, 0);
    grid->addWidget(address_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* apply = new QPushButton(QStringLiteral("&Umsetzen"));
    apply->setObjectName(QStringLiteral("BB_Umsetzen"));
    apply->setDefault(true);
    auto* remove = new QPushButton(QStringLiteral("&Löschen"));
    remove->setObjectName(QStringLiteral("BB_Loeschen"));
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    connect(apply, &QPushButton::clicked, this, &TVerknuepfung::apply);
    connect(remove, &QPushButton::clicked, this, [this] {
        // Löschen accepts as well, so the outcome, not the dialog result, tells deletion apart
        // from applying.
        outcome_ = Deleted;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(apply);
    row->addWidget(remove);
    row->addWidget(cancel);

    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addStretch(1);
    box->addLayout(row);
    setMinimumWidth(520);

    // Shows what the button does now.
    if (!current.action.isEmpty()) {
        actionKind_->setChecked(true);
        // findData gives -1 for an action name that is not in the list, leaving no entry chosen;
        // apply then returns without accepting.
        actionList_->setCurrentIndex(actionList_->findData(current.action));
    } else if (isInternetAddress(current.hint)) {
        addressKind_->setChecked(true);
        address_->setText(current.hint);
    } else {
        // A hint that is not an internet address is taken as a file. An empty hint means nothing
        // is set, and the dialog falls back to the action kind.
        fileKind_->setChecked(!current.hint.isEmpty());
        actionKind_->setChecked(current.hint.isEmpty());
        file_->setText(current.hint);
    }
}

void TVerknuepfung::chooseFile()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Verknüpfung auswählen"), file_->text());
    if (f.isEmpty())
        return;
    file_->setText(f);
    // Picking a file also switches the kind to file, so Umsetzen uses it.
    fileKind_->setChecked(true);
}

void TVerknuepfung::apply()
{
    UserShortcut s;
    if (actionKind_->isChecked()) {
        // Each kind returns early on unusable input, which leaves the dialog open and chosen_
        // unchanged.
        if (actionList_->currentIndex() < 0)
            return;
        // An action shortcut sets only action; hint, caption and image stay as a default-built
        // UserShortcut has them.
        s.action = actionList_->currentData().toString();
    } else if (fileKind_->isChecked()) {
        if (file_->text().trimmed().isEmpty())
            return;
        s.hint = file_->text().trimmed();
        // The caption is the file name without its folder: /a/b/report.pdf gives report.pdf.
        s.caption = QFileInfo(s.hint).fileName();
        s.imageIndex = kFileShortcutImage;
    } else if (addressKind_->isChecked()) {
        const QString a = address_->text().trimmed();
        if (!isInternetAddress(a))
            return;
        s.hint = a;
        s.caption = a;
        s.imageIndex = kAddressShortcutImage;
    } else {
        return;
    }
    chosen_ = s;
    outcome_ = Applied;
    accept();
}

} // namespace kx::gui
