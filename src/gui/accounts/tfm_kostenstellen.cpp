/*
 * Edits the cost centres of one kind in a three-column RecordGrid: number, name and an active
 * flag. Each post goes through storeCostCentre with the row's previous number, and the number just
 * stored becomes the row's new key. The sort order is read from the saved window placement,
 * changed by clicking a column title, and written back with the placement on close. reload keeps
 * the previously current number selected when it still finds it. Closing and re-sorting both post
 * the current row first and stop when that post is refused.
 */
#include "tfm_kostenstellen.h"

#include "recordgrid.h"

#include "common/userquestions.h"
#include "common/windowplacing.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Placement of the window, shared by both kinds.
const QString kPlacementSection = QStringLiteral("WINPOS\\KOSTENSTELLEN");
const PlacementDefaults kPlacementDefaults{748, 473, 600, 330, QStringLiteral("Nummer")};

// Column positions, in the same order as the column list given to the grid.
enum Column { NummerColumn, NameColumn, AktivColumn };

CostCentre recordOf(const RecordRowsModel::Row& row)
{
    // The number is trimmed, so " 100 " is stored as "100"; a null active value becomes an empty
    // optional.
    return {row.values[NummerColumn].toString().trimmed(), row.values[NameColumn].toString(),
            row.values[AktivColumn].isNull() ? std::optional<bool>() : row.values[AktivColumn].toBool()};
}

} // namespace

TFM_Kostenstellen::TFM_Kostenstellen(const QString& yearDir, CostKind kind, SettingsStore& settings, UserQuestions& ui,
                                     QWidget* parent)
    : ConnectedWindow(yearDir, Database::Mode::CreateIfMissing, parent), kind_(kind), settings_(settings), ui_(ui)
{
    setObjectName(QStringLiteral("TFM_Kostenstellen"));
    setWindowTitle(costKindCaption(kind));

    RecordGrid::Handlers handlers;
    // A new row has an empty number and name and starts out active.
    handlers.newRow = {QString(), QString(), true};
    handlers.post = [this](const RecordRowsModel::Row& row, QVariant& key) {
        const CostCentre record = recordOf(row);
        // row.key is the number the record was last stored under, and it is empty for a new row.
        switch (storeCostCentre(database(), kind_, row.key.toString(), record, ui_)) {
        case CostCentreStore::Stored:
            // The trimmed number becomes the key, so later posts and reloads go by the record's
            // new number.
            key = record.nummer;
            return RecordGrid::PostOutcome::Stored;
        // Cancelled drops the post without a message, Failed shows the database error, and Refused
        // refuses with no message from here.
        case CostCentreStore::Cancelled:
            return RecordGrid::PostOutcome::Dropped;
        case CostCentreStore::Failed:
            ui_.error(database().lastError());
            return RecordGrid::PostOutcome::Refused;
        case CostCentreStore::Refused:
            break;
        }
        return RecordGrid::PostOutcome::Refused;
    };
    handlers.remove = [this](const RecordRowsModel::Row& row) { return deleteCostCentre(database(), row.key.toString()); };
    // The number is capped at 20 characters and the name at 60; Aktiv is a check-box column with
    // no length.
    grid_ = new RecordGrid({{QStringLiteral("Nummer"), false, 20}, {QStringLiteral("Kostenstelle"), false, 60}, {QStringLiteral("Aktiv"), true}},
                           std::move(handlers), ui_, this);
    grid_->view()->setObjectName(QStringLiteral("DBGrid_Kostenstellen"));
    grid_->view()->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    grid_->view()->setColumnWidth(NummerColumn, 140);
    grid_->view()->setColumnWidth(AktivColumn, 60);
    connect(grid_, &RecordGrid::columnTitleClicked, this, &TFM_Kostenstellen::orderByColumn);
    // A refresh keeps the current record selected by its key; with no current row it reloads with
    // an empty key and lands on row 0.
    connect(grid_, &RecordGrid::refreshRequested, this, [this] {
        const int row = grid_->currentRow();
        reload(row >= 0 ? grid_->model()->row(row).key.toString() : QString());
    });

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BB_OK"));
    ok->setAutoDefault(false);
    // In the document area the frame closes, and with it this window.
    connect(ok, &QPushButton::clicked, this, [this] { frame()->close(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    v->addLayout(buttons);

    const WindowPlacement placement =
        readWindowPlacement(settings_, kPlacementSection, kPlacementDefaults);
    // The saved sort name sets the order that reload uses and that the header's sort indicator
    // shows.
    order_ = costCentreOrderFromName(placement.sort);
    placeWindow(this, placement);
    reload();
}

QWidget* TFM_Kostenstellen::frame() const
{
    // Inside the document area the sub-window frame carries the placement.
    return parentWidget() ? parentWidget() : const_cast<TFM_Kostenstellen*>(this);
}

void TFM_Kostenstellen::closeEvent(QCloseEvent* e)
{
    // A refused post ignores the close, so the window stays open on the row in edit, and the
    // placement is written only when the close goes ahead.
    if (!grid_->postCurrent()) {
        e->ignore();
        return;
    }
    writeWindowPlacement(settings_, kPlacementSection, currentPlacement(this, costCentreOrderName(order_)));
    QWidget::closeEvent(e);
}

void TFM_Kostenstellen::reload(const QString& current)
{
    QList<RecordRowsModel::Row> rows;
    int currentRow = 0;
    for (const CostCentre& c : listCostCentres(database(), kind_, order_)) {
        // Finds the row of the previously current number; if that number is gone, row 0 stays
        // current.
        if (c.nummer == current)
            currentRow = static_cast<int>(rows.size());
        // A null Aktiv from the database shows as checked.
        rows.append({c.nummer, {c.nummer, c.kostenstelle, c.aktiv.value_or(true)}, {}, false});
    }
    grid_->setRows(rows, currentRow);
    grid_->view()->horizontalHeader()->setSortIndicatorShown(true);
    // Only the Kostenstelle order marks the name column; every other order marks the number
    // column, always ascending.
    grid_->view()->horizontalHeader()->setSortIndicator(order_ == CostCentreOrder::Kostenstelle ? NameColumn : NummerColumn,
                                                        Qt::AscendingOrder);
}

void TFM_Kostenstellen::orderByColumn(int column)
{
    // The current row is posted first; a refused post leaves the order unchanged.
    if (!grid_->postCurrent())
        return;
    // The clicked column's field name picks the order; a column out of range gives a default
    // Column with an empty field.
    order_ = costCentreOrderForColumn(grid_->model()->columns().value(column).field);
    const int row = grid_->currentRow();
    reload(row >= 0 ? grid_->model()->row(row).key.toString() : QString());
}

} // namespace kx::gui
