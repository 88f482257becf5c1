/*
 * A modal dialog that edits the VAT keys of one year in a grid. The grid reads and writes through
 * VatKeyEditModel, which passes every cell to a VatKeyEditor; the editor holds the rows and knows
 * which row, if any, is in edit. Each button, key and cursor move follows the same path: commit
 * any open cell editor, call the editor (post, insertRow, removeRow, cancel, reload or close),
 * then reset the model and put the cursor back through afterReset. The moving_ flag mutes
 * rowChanged while the window moves the cursor itself, so only moves made by the user post the row
 * in edit.
 */
#include "tmwst_ein.h"

#include "accounts/vatkeyeditor.h"
#include "common/userquestions.h"
#include "vatkeycolumns.h"
#include "vatkeyeditmodel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

// Does nothing unless a cell editor is open. It takes the focused widget when that widget lies
// under the viewport. Otherwise it uses the last visible direct child of the viewport. It then
// writes the typed text to the model and closes the editor.
void VatKeyGrid::commitTyping()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open cell editor lives on the viewport; handing it back commits
    // what was typed.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor)) {
        editor = nullptr;
        // No focused cell editor was found, so the open editor is taken to be a visible child of
        // the viewport.
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
    }
    if (editor) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell, so committing never fires
        // currentChanged and rowChanged.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The editor is built over this window's own database connection. It exists before the body runs,
// because the model below holds a reference to it.
TMwSt_Ein::TMwSt_Ein(const QString& yearDir, RecordLocks& locks, UserQuestions& ui, QWidget* parent)
    : ConnectedWindow(yearDir, Database::Mode::ExistingOnly, parent), ui_(ui),
      editor_(std::make_unique<VatKeyEditor>(database(), locks, ui))
{
    setObjectName(QStringLiteral("TMwSt_Ein"));
    setWindowTitle(QStringLiteral("Umsatzsteuersätze"));
    setModal(true);

    model_ = new VatKeyEditModel(*editor_, this);
    grid_ = new VatKeyGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setToolTip(QStringLiteral("MwSt-Prozentsätze eingeben"));
    grid_->setStatusTip(grid_->toolTip());
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key press starts editing a cell. eventFilter uses isTyping() to leave Insert, Delete and
    // Escape to the open cell editor.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    grid_->setAlternatingRowColors(true);
    // Each row is 6 px taller than one line of the grid's font.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setFixedWidth(22);
    grid_->horizontalHeader()->setMinimumSectionSize(60);
    grid_->resizeColumnsToContents();
    // Hides columns by field name; isInternalVatKeyField only matches CB_Index, in any case.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, isInternalVatKeyField(editor_->fields().value(c).name));
    // When a Name field exists, its column is at least 240 px wide, or wider if
    // resizeColumnsToContents made it so. fieldIndex returns a negative number when the field is
    // missing, and the widening is then skipped.
    const int nameColumn = editor_->fieldIndex(QStringLiteral("Name"));
    if (nameColumn >= 0)
        grid_->setColumnWidth(nameColumn, qMax(grid_->columnWidth(nameColumn), 240));
    grid_->installEventFilter(this);
    // Every change of the current cell, whether from the user or from goToRow, reaches rowChanged.
    // That is where leaving the row in edit posts it.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMwSt_Ein::rowChanged);

    auto* moves = new QWidget(this);
    moves->setObjectName(QStringLiteral("DBNavigator1"));
    auto* movesRow = new QHBoxLayout(moves);
    movesRow->setContentsMargins(0, 0, 0, 0);
    movesRow->setSpacing(1);
    // The step codes are -2 for the first row, -1 for the previous row, 1 for the next row and 2
    // for the last row.
    const QList<std::pair<QToolButton*, int>> moveButtons = {
        {navButton(QStringLiteral("nbFirst"), QStringLiteral("|◀"), QStringLiteral("Erster Datensatz")), -2},
        {navButton(QStringLiteral("nbPrior"), QStringLiteral("◀"), QStringLiteral("Vorheriger Datensatz")), -1},
        {navButton(QStringLiteral("nbNext"), QStringLiteral("▶"), QStringLiteral("Nächster Datensatz")), 1},
        {navButton(QStringLiteral("nbLast"), QStringLiteral("▶|"), QStringLiteral("Letzter Datensatz")), 2}};
    for (const auto& [button, step] : moveButtons) {
        movesRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, step = step] {
            const int current = grid_->currentIndex().row();
            const int last = model_->rowCount() - 1;
            // Example: current row 3 of rows 0 to 5. A step of -1 goes to row 2. A step of 1 on
            // row 5 stays at 5 through qBound. With no rows, last is -1 and the target is 0, which
            // goToRow ignores.
            goToRow(step == -2 ? 0 : step == 2 ? last : qBound(0, current + step, last));
        });
    }

    auto* edits = new QWidget(this);
    edits->setObjectName(QStringLiteral("DBNavigator2"));
    auto* editsRow = new QHBoxLayout(edits);
    editsRow->setContentsMargins(0, 0, 0, 0);
    editsRow->setSpacing(1);
    // Each edit button is paired with the member function its click calls.
    const QList<std::pair<QToolButton*, void (TMwSt_Ein::*)()>> editButtons = {
        {navButton(QStringLiteral("nbInsert"), QStringLiteral("+"), QStringLiteral("Datensatz einfügen")), &TMwSt_Ein::insertKey},
        {navButton(QStringLiteral("nbDelete"), QStringLiteral("−"), QStringLiteral("Datensatz löschen")), &TMwSt_Ein::deleteKey},
        {navButton(QStringLiteral("nbPost"), QStringLiteral("✓"), QStringLiteral("Daten übernehmen")), &TMwSt_Ein::postKey},
        {navButton(QStringLiteral("nbCancel"), QStringLiteral("✗"), QStringLiteral("Bearbeitung abbrechen")), &TMwSt_Ein::cancelKey},
        {navButton(QStringLiteral("nbRefresh"), QStringLiteral("↻"), QStringLiteral("Daten aktualisieren")), &TMwSt_Ein::refreshKeys}};
    for (const auto& [button, slot] : editButtons) {
        editsRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BB_OK"));
    ok->setToolTip(QStringLiteral("zurück zum Hauptprogramm"));
    // Without auto-default, OK does not become the dialog's default button, so Return in the grid
    // does not close the dialog.
    ok->setAutoDefault(false);
    ok->setMinimumWidth(100);
    // accept() goes through the overridden done(), which may keep the window open.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(moves);
    top->addSpacing(12);
    top->addWidget(edits);
    top->addStretch(1);
    top->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);

    setTabOrder(grid_, ok);
    grid_->setFocus();
    // Puts the cursor on the first row, if there is one, so the buttons and keys have a current
    // cell to work on.
    goToRow(0);
    resize(1000, 380);
}

TMwSt_Ein::~TMwSt_Ein()
{
    // The grid still paints while the dialog hides, after the editor is gone.
    grid_->setModel(nullptr);
}

// NoFocus keeps focus in an open cell editor when a button is clicked. This lets commitTyping find
// that editor as the focus widget.
QToolButton* TMwSt_Ein::navButton(const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(28, 24);
    return b;
}

// Row numbers outside the model are ignored. The current column is kept, or column 0 when there is
// no current cell.
void TMwSt_Ein::goToRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const int column = qMax(0, grid_->currentIndex().column());
    grid_->setCurrentIndex(model_->index(row, column));
}

// A model reset moves the current index, so moving_ is raised to keep rowChanged from posting
// during it. The row is then clamped to the last one. For example, row 7 when 7 rows remain
// becomes row 6; with no rows left the target is -1 and nothing happens.
void TMwSt_Ein::afterReset(int row)
{
    moving_ = true;
    model_->refresh();
    moving_ = false;
    goToRow(qMin(row, model_->rowCount() - 1));
}

// Leaving a row in edit writes it, as the grid of a table does; a refused
// row keeps the cursor.
void TMwSt_Ein::rowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Returns at once for the window's own moves, when no row is in edit, when the current cell is
    // invalid, or when the cursor stays inside the row in edit.
    const int editing = editor_->editRow();
    if (moving_ || editing < 0 || !current.isValid() || current.row() == editing)
        return;
    const int target = current.row();
    // The target's key is read before posting. After the post the target row is found again by
    // that key, not by its old index.
    const QVariant targetKey = editor_->value(target, editor_->fieldIndex(QStringLiteral("MwSt_Satz")));
    const std::optional<int> posted = editor_->post();
    // The post was refused. The cursor goes back to the previous cell, or to the row in edit at
    // column 0, under moving_ so this handler is not entered again.
    if (!posted) {
        moving_ = true;
        grid_->setCurrentIndex(previous.isValid() ? previous : model_->index(editing, 0));
        moving_ = false;
        return;
    }
    // The last row whose key matches wins. If no row carries the key, the old row number is used.
    int row = target;
    for (int r = 0; r < editor_->rowCount(); ++r)
        if (editor_->value(r, editor_->fieldIndex(QStringLiteral("MwSt_Satz"))) == targetKey)
            row = r;
    afterReset(row);
}

void TMwSt_Ein::insertKey()
{
    // Typed text reaches the editor before the row is inserted.
    grid_->commitTyping();
    // Inserts at the current row, or at row 0 when there is no current cell.
    const int at = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    moving_ = true;
    const int row = editor_->insertRow(at);
    model_->refresh();
    moving_ = false;
    // A negative row means the insert was refused, and the cursor stays where it was. Otherwise
    // the new row gets the current column, but never column 0.
    if (row >= 0)
        grid_->setCurrentIndex(model_->index(row, qMax(1, grid_->currentIndex().column())));
}

void TMwSt_Ein::deleteKey()
{
    grid_->commitTyping();
    const int row = grid_->currentIndex().row();
    // Without a current cell, or when the user does not confirm, nothing is deleted.
    if (row < 0 || !ui_.askYesNo(QStringLiteral("Bestätigung"), QStringLiteral("Datensatz löschen?")))
        return;
    // The view is reset when the row was removed, or when removal failed but no row is left in
    // edit. The cursor keeps the same row number, clamped by afterReset.
    if (editor_->removeRow(row) || editor_->editRow() < 0)
        afterReset(row);
}

void TMwSt_Ein::postKey()
{
    grid_->commitTyping();
    // Only a post that returns a row of zero or more resets the view and moves to that row. An
    // empty result or a negative row leaves the grid as it is.
    if (const std::optional<int> row = editor_->post(); row && *row >= 0)
        afterReset(*row);
}

void TMwSt_Ein::cancelKey()
{
    // No commitTyping here, so text still in an open cell editor is dropped along with the row's
    // changes.
    const int row = grid_->currentIndex().row();
    editor_->cancel();
    afterReset(row);
}

void TMwSt_Ein::refreshKeys()
{
    // The key list is reloaded only when no row is left in edit after posting. A refused post
    // keeps the user's changes on screen.
    postKey();
    if (editor_->editRow() < 0) {
        editor_->reload();
        afterReset(grid_->currentIndex().row());
    }
}

// The result argument is ignored. When the window does close, it always closes as Accepted.
void TMwSt_Ein::done(int)
{
    grid_->commitTyping();
    // close() returns a row when the window must stay open. The view is reset either way, and the
    // cursor goes to that row or keeps the current one.
    const std::optional<int> stay = editor_->close();
    afterReset(stay.value_or(grid_->currentIndex().row()));
    if (stay) {
        grid_->setFocus();
        return;
    }
    QDialog::done(QDialog::Accepted);
}

// The grid's own keys: Insert adds a key, Ctrl+Delete deletes one, Escape
// in a row in edit drops its changes.
bool TMwSt_Ein::eventFilter(QObject* watched, QEvent* e)
{
    // Only when no cell editor is open, so these keys still work as text keys while typing.
    // Ctrl+Delete deletes a key; plain Delete does not.
    if (watched == grid_ && e->type() == QEvent::KeyPress && !grid_->isTyping()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Insert) {
            insertKey();
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() & Qt::ControlModifier) {
            deleteKey();
            return true;
        }
        if (k->key() == Qt::Key_Escape && editor_->editRow() >= 0) {
            cancelKey();
            return true;
        }
    }
    // All other events go on to the grid's normal handling.
    return QDialog::eventFilter(watched, e);
}

} // namespace kx::gui
