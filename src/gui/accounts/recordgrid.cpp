/*
 * Provides an editable grid over a RecordRowsModel, with a navigator bar of record buttons above
 * it. Rows are written through the handlers: post() sends a dirty row to handlers_.post and marks
 * it stored, drops it, or leaves it as it is. leaveRow() runs whenever the current row changes and
 * moves the cursor back to the row if posting was refused. The settling_ flag is raised around
 * every move the grid makes itself, so that such moves do not post a row.
 */
#include "recordgrid.h"

#include "common/userquestions.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Text cells take no more than their field holds.
class SizedTextDelegate : public QStyledItemDelegate {
public:
    // Limits a text editor to the column's maxLength; a length of 0 or less leaves it unlimited.
    SizedTextDelegate(const RecordRowsModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && model_->columns()[index.column()].maxLength > 0)
            line->setMaxLength(model_->columns()[index.column()].maxLength);
        return editor;
    }

private:
    const RecordRowsModel* model_;
};

} // namespace

RecordGrid::RecordGrid(QList<RecordRowsModel::Column> columns, Handlers handlers, UserQuestions& ui, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), ui_(ui), model_(new RecordRowsModel(std::move(columns), this)),
      view_(new QTableView(this))
{
    view_->setObjectName(QStringLiteral("DBGrid"));
    view_->setModel(model_);
    view_->setItemDelegate(new SizedTextDelegate(model_, view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing into a selected cell starts editing it.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    // Connected after setModel: the view commits an open editor before we look at the row.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                // An invalid previous index means there was no current row before, so there is
                // nothing to post.
                if (previous.isValid() && !settling_)
                    leaveRow(previous.row());
            });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordGrid::columnTitleClicked);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildNavigator());
    v->addWidget(view_, 1);
}

QWidget* RecordGrid::buildNavigator()
{
    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("DBNavigator"));
    auto* h = new QHBoxLayout(nav);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    struct Step {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* text;
        const char* hint;
        std::function<void()> run;
    };
    // SP_CustomBase marks the buttons that show a text instead of a standard icon.
    const QList<Step> steps = {
        {"nbFirst", QStyle::SP_MediaSkipBackward, "", "Erster Datensatz", [this] { moveTo(0); }},
        {"nbPrior", QStyle::SP_MediaSeekBackward, "", "Vorheriger Datensatz", [this] { moveTo(currentRow() - 1); }},
        {"nbNext", QStyle::SP_MediaSeekForward, "", "Nächster Datensatz", [this] { moveTo(currentRow() + 1); }},
        {"nbLast", QStyle::SP_MediaSkipForward, "", "Letzter Datensatz", [this] { moveTo(model_->rowCount() - 1); }},
        {"nbInsert", QStyle::SP_CustomBase, "+", "Datensatz einfügen", [this] { insertRow(); }},
        {"nbDelete", QStyle::SP_CustomBase, "−", "Datensatz löschen", [this] { deleteCurrent(); }},
        {"nbPost", QStyle::SP_DialogApplyButton, "", "Daten übernehmen", [this] { postCurrent(); }},
        {"nbCancel", QStyle::SP_DialogCancelButton, "", "Bearbeitung abbrechen", [this] { cancelCurrent(); }},
        {"nbRefresh", QStyle::SP_BrowserReload, "", "Daten aktualisieren", [this] {
             // The refresh is requested only when the current row was posted or dropped; a refused
             // row keeps its edits and no refresh happens.
             if (postCurrent())
                 Q_EMIT refreshRequested();
         }},
    };
    for (const Step& s : steps) {
        auto* b = new QToolButton(nav);
        b->setObjectName(QLatin1String(s.name));
        if (s.icon == QStyle::SP_CustomBase)
            b->setText(QString::fromUtf8(s.text));
        else
            b->setIcon(style()->standardIcon(s.icon));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setFixedSize(26, 24);
        // The function is copied so that the connection owns it after the local steps list is
        // destroyed.
        const auto run = s.run;
        connect(b, &QToolButton::clicked, this, [run] { run(); });
        h->addWidget(b);
    }
    h->addStretch(1);
    return nav;
}

void RecordGrid::setRows(const QList<RecordRowsModel::Row>& rows, int current)
{
    // Replacing the rows can move the current index, and that move must not post a row that is no
    // longer there.
    settling_ = true;
    model_->setRows(rows);
    settling_ = false;
    moveTo(current);
}

int RecordGrid::currentRow() const
{
    return view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
}

void RecordGrid::moveTo(int row)
{
    if (model_->rowCount() == 0)
        return;
    // Out-of-range rows are clamped. With 5 rows, moveTo(7) goes to row 4, and nbPrior on row 0
    // calls moveTo(-1), which stays on 0.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // The current column is kept; with no current index the column is -1, and max() turns it into
    // 0.
    const int column = std::max(view_->currentIndex().column(), 0);
    view_->setCurrentIndex(model_->index(row, column));
}

RecordGrid::PostOutcome RecordGrid::post(int row)
{
    RecordRowsModel::Row& r = model_->row(row);
    // A clean row needs no write. A new clean row had nothing entered, so it is reverted instead
    // of being kept.
    if (!r.dirty) {
        if (r.isNew())
            model_->revert(row); // nothing was entered into it
        return PostOutcome::Dropped;
    }
    QVariant key = r.key;
    // The handler may change key, for example to a new row's generated key, which markStored()
    // then records.
    const PostOutcome outcome = handlers_.post(r, key);
    if (outcome == PostOutcome::Stored)
        model_->markStored(row, key);
    else if (outcome == PostOutcome::Dropped)
        model_->revert(row);
    return outcome;
}

void RecordGrid::leaveRow(int row)
{
    // The row may be gone already, for example after a removal. Only a refused post sends the
    // cursor back.
    if (row >= model_->rowCount() || post(row) != PostOutcome::Refused)
        return;
    settling_ = true;
    // Moving back to the refused row would itself fire currentRowChanged; settling_ keeps that
    // move from posting again.
    view_->setCurrentIndex(model_->index(row, std::max(view_->currentIndex().column(), 0)));
    settling_ = false;
}

bool RecordGrid::postCurrent()
{
    commitEditor();
    const int row = currentRow();
    // When there is no current row, there is nothing to post, and that counts as success.
    return row < 0 || post(row) != PostOutcome::Refused;
}

void RecordGrid::commitEditor()
{
    // The delegate commits on Enter only later from the event loop; what was typed counts now.
    const QModelIndex index = view_->currentIndex();
    if (QWidget* editor = index.isValid() ? view_->indexWidget(index) : nullptr)
        view_->itemDelegateForIndex(index)->setModelData(editor, model_, index);
}

void RecordGrid::insertRow()
{
    // A new row is added only after the current row was posted or dropped, so a refused row keeps
    // the cursor.
    if (!postCurrent())
        return;
    const int row = model_->appendNew(handlers_.newRow);
    // The row just left was posted above, so the jump to the new row must not post it a second
    // time.
    settling_ = true;
    view_->setCurrentIndex(model_->index(row, 0));
    settling_ = false;
    view_->edit(model_->index(row, 0));
}

void RecordGrid::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // A new row that was never stored is just discarded, without asking the user.
    if (model_->row(row).isNew()) {
        model_->revert(row);
        return;
    }
    if (!ui_.askYesNo(QStringLiteral("Bestätigen"), QStringLiteral("Datensatz löschen?")))
        return;
    // The row leaves the grid only when the handler removed it; settling_ keeps the resulting move
    // of the current index from posting.
    if (handlers_.remove(model_->row(row))) {
        settling_ = true;
        model_->removeRowAt(row);
        settling_ = false;
    }
}

void RecordGrid::cancelCurrent()
{
    const int row = currentRow();
    if (row >= 0) {
        // settling_ keeps any current-row change caused by the revert from posting a row.
        settling_ = true;
        model_->revert(row);
        settling_ = false;
    }
}

} // namespace kx::gui
