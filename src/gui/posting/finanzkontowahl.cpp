/*
 * Lists the year's cash accounts, read once in the constructor, in a read-only three-column grid.
 * OK, a double click and Enter in the grid all go through take, which records the current row's
 * account and accepts the dialog. Abbruch rejects and leaves chosen empty. After the dialog
 * closes, callers read chosen and cashText.
 */
#include "finanzkontowahl.h"

#include "books/companystate.h"
#include "common/userquestions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Enter in the grid takes the row, as the OK button does.
class EnterTakes : public QObject {
public:
    // Consumes only Return and Enter key presses on the object it watches and runs take in their
    // place; every other event passes on. The filter is a child of the dialog, not of the grid.
    EnterTakes(QObject* parent, std::function<void()> take) : QObject(parent), take_(std::move(take)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        take_();
        return true;
    }

private:
    std::function<void()> take_;
};

} // namespace

Finanzkontowahl::Finanzkontowahl(const PostingWindowsContext& context, QWidget* parent)
    : ConnectedWindow(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(context)
{
    setObjectName(QStringLiteral("Finanzkontowahl"));
    setWindowTitle(QStringLiteral("Buchen auf Finanzkonto"));
    auto* text = new QLabel(QStringLiteral("wählen Sie ein Finanzkonto aus, auf das Sie buchen möchten?"), this);
    text->setObjectName(QStringLiteral("Label1"));
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setToolTip(QStringLiteral("Auswahl der Finanzkonten"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"), QStringLiteral("Belegnummer")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    QString error;
    // A failed read reports the error and leaves the list empty; the dialog still opens with no
    // rows, and OK then does nothing.
    if (auto list = listCashAccounts(database(), &error))
        accounts_ = *list;
    else
        ctx_.ui.error(error);
    grid_->setRowCount(int(accounts_.size()));
    for (int r = 0; r < accounts_.size(); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(QString::number(accounts_[r].number)));
        grid_->setItem(r, 1, new QTableWidgetItem(accounts_[r].name));
        grid_->setItem(r, 2, new QTableWidgetItem(accounts_[r].range));
    }
    // Selecting row 0 also makes it the current row, so pressing OK or Enter at once takes the
    // first account.
    if (!accounts_.isEmpty())
        grid_->selectRow(0);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BT_OK"));
    // As the default button, OK is also triggered by Return pressed outside the grid.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BT_Abbruch"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(text);
    v->addWidget(grid_, 1);
    v->addLayout(buttons);
    resize(520, 340);
    connect(ok, &QPushButton::clicked, this, &Finanzkontowahl::take);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::doubleClicked, this, &Finanzkontowahl::take);
    grid_->installEventFilter(new EnterTakes(this, [this] { take(); }));
    grid_->setFocus();
}

// Empty when no account was taken, as after Abbruch.
QString Finanzkontowahl::cashText() const
{
    return chosen_ ? cashBookText(chosen_->name, chosen_->range) : QString();
}

// The row is checked because OK, Enter or a double click can come with no current row, as in an
// empty list; the dialog then stays open and chosen stays unset.
void Finanzkontowahl::take()
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= accounts_.size())
        return;
    chosen_ = accounts_[row];
    accept();
}

} // namespace kx::gui
