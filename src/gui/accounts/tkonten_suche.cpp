/*
 * A modal account picker on the year database. Each change of the search text reruns the grid's
 * number search over all account groups. Enter, a double click or the Auswählen button take the
 * grid's current account, store its number as text and accept the dialog. run hands that text back
 * only on acceptance and an empty string otherwise. A new account can be created through the
 * wizard, prefilled with the search text, and is then selected in the full list.
 */
#include "tkonten_suche.h"

#include "accountsearchgrid.h"
#include "tkontoassi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TKonten_suche::TKonten_suche(const AccountWindowsContext& context, QWidget* parent)
    : ConnectedWindow(context.yearDir, Database::Mode::ExistingOnly, parent), ctx_(context)
{
    setObjectName(QStringLiteral("TKonten_suche"));
    setWindowTitle(QStringLiteral("Konto suchen"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ED_Suche"));
    grid_ = new AccountSearchGrid(database(), this);
    grid_->setObjectName(QStringLiteral("DBGrid_Konten"));

    auto* all = new QPushButton(QStringLiteral("alle Konten in der Liste ausgeben"), this);
    all->setObjectName(QStringLiteral("BB_AlleKonten"));
    auto* choose = new QPushButton(QStringLiteral("&Auswählen"), this);
    choose->setObjectName(QStringLiteral("BB_Auswaehlen"));
    choose->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    auto* create = new QPushButton(QStringLiteral("&neues Konto anlegen"), this);
    create->setObjectName(QStringLiteral("BB_NeuesKonto"));

    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { grid_->search(AccountGroup::All, AccountSearchMode::ByNumber, text); });
    connect(search_, &QLineEdit::returnPressed, this, &TKonten_suche::choose);
    connect(grid_, &QTableView::doubleClicked, this, &TKonten_suche::choose);
    connect(all, &QPushButton::clicked, this, &TKonten_suche::listAll);
    connect(choose, &QPushButton::clicked, this, &TKonten_suche::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, &TKonten_suche::newAccount);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Suchbegriff:"), this));
    top->addWidget(search_, 1);
    top->addWidget(all);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(520, 480);
    // The grid starts with every account, before any text has been typed.
    listAll();
    search_->setFocus();
}


QString TKonten_suche::run(const AccountWindowsContext& context, QWidget* parent)
{
    TKonten_suche dialog(context, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
}

void TKonten_suche::listAll()
{
    grid_->search(AccountGroup::All, AccountSearchMode::ByNumber, QString());
}

void TKonten_suche::choose()
{
    const qint64 number = grid_->currentNumber();
    // Zero or a negative number means there is no usable row, and the dialog stays open.
    if (number <= 0)
        return;
    chosen_ = QString::number(number);
    accept();
}

void TKonten_suche::newAccount()
{
    // An empty answer from the wizard leaves the list as it is.
    const QString created = TKontoAssi::run(ctx_, search_->text(), this);
    if (created.isEmpty())
        return;
    // Lists every account so the new one is in the grid to be selected.
    listAll();
    grid_->selectNumber(created.toLongLong());
}

} // namespace kx::gui
