/*
 * Dialog that edits the document number ranges in a RecordGrid: each row holds a range name, its
 * last number and a deactivated flag, with the counter as the row key. The grid's handlers send a
 * posted row to storeNumberRange and a deleted row to deleteNumberRange. Done accepts the change,
 * Refused keeps the row as edited, and Failed shows the error. On opening, ensureDefaultRange runs
 * before the first reload. After every successful store the rows are reloaded with the stored
 * range current, and closing first posts the current row, staying open if that is refused.
 */
#include "tfm_belegnummer.h"

#include "accounts/recordgrid.h"

#include "books/companystate.h"
#include "common/userquestions.h"
#include "posting/numberranges.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The order matches the grid's three columns and each row's values.
enum Column { BelegColumn, NummerColumn, DeAktivColumn };

NumberRange rangeOf(const RecordRowsModel::Row& row, const QVariantList& values)
{
    NumberRange r;
    // A row without a key (a new one) gets counter 0. The name is trimmed, and a number that is
    // not numeric becomes 0, e.g. " 12 " gives 12 and "abc" gives 0.
    r.zaehler = row.key.isValid() ? row.key.toLongLong() : 0;
    r.beleg = values[BelegColumn].toString().trimmed();
    r.nummer = values[NummerColumn].toString().trimmed().toLongLong();
    r.deAktiv = values[DeAktivColumn].toBool();
    return r;
}

} // namespace

TFM_Belegnummer::TFM_Belegnummer(const PostingWindowsContext& context, QWidget* parent)
    : ConnectedWindow<QDialog>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), context_(context)
{
    setObjectName(QStringLiteral("TFM_Belegnummer"));
    setWindowTitle(QStringLiteral("Belegnummern"));

    RecordGrid::Handlers handlers;
    // A new row starts with an empty name, last number 0 and active.
    handlers.newRow = {QString(), QStringLiteral("0"), false};
    handlers.post = [this](const RecordRowsModel::Row& row, QVariant& key) {
        NumberRange r = rangeOf(row, row.values);
        // The record as the grid showed it: a counter advanced by a posting
        // meanwhile is not set back.
        const std::optional<NumberRange> shown =
            row.isNew() || row.original.size() != row.values.size() ? std::nullopt
                                                                   : std::optional(rangeOf(row, row.original));
        QString error;
        switch (storeNumberRange(database(), r, context_.ui, &error, shown)) {
        case RangeEdit::Done:
            // The row's key becomes the range's counter after the store.
            key = r.zaehler;
            // The default range may have had its prefix cleared again.
            QMetaObject::invokeMethod(this, [this, k = r.zaehler] { reload(k); }, Qt::QueuedConnection);
            return RecordGrid::PostOutcome::Stored;
        case RangeEdit::Refused:
            return RecordGrid::PostOutcome::Refused;
        case RangeEdit::Failed:
            context_.ui.error(error);
            break;
        }
        // A failure counts as refused once the error has been shown.
        return RecordGrid::PostOutcome::Refused;
    };
    handlers.remove = [this](const RecordRowsModel::Row& row) {
        QString error;
        switch (deleteNumberRange(database(), row.key.toLongLong(), context_.ui, &error)) {
        case RangeEdit::Done:
            return true;
        case RangeEdit::Refused:
            return false;
        case RangeEdit::Failed:
            context_.ui.error(error);
            break;
        }
        return false;
    };
    grid_ = new RecordGrid({{QStringLiteral("Belegnummernkreis"), false, 0},
                            {QStringLiteral("letzte Nummer"), false, 0},
                            {QStringLiteral("deaktiviert"), true}},
                           std::move(handlers), context_.ui, this);
    grid_->view()->setObjectName(QStringLiteral("DBGrid1"));
    grid_->view()->horizontalHeader()->setSectionResizeMode(BelegColumn, QHeaderView::Stretch);
    grid_->view()->setColumnWidth(NummerColumn, 120);
    grid_->view()->setColumnWidth(DeAktivColumn, 90);
    connect(grid_, &RecordGrid::refreshRequested, this, [this] { reload(); });

    auto* text = new QLabel(QStringLiteral("Legen Sie direkt in der Tabelle die Belegnummernkreise fest:"), this);
    text->setObjectName(QStringLiteral("Label1"));

    struct Action {
        const char* name;
        const char* caption;
        std::function<void()> run;
    };
    const QList<Action> actions = {
        {"BT_Einfuegen", "&Einfügen", [this] { grid_->insertRow(); }},
        {"BT_Loeschen", "&Löschen", [this] { grid_->deleteCurrent(); }},
        {"BT_Speichern", "&Speichern", [this] { grid_->postCurrent(); }},
        {"BT_Rueckgaengig", "&Rückgängig", [this] { grid_->cancelCurrent(); }},
        {"BT_Schliessen", "Schließen", [this] { reject(); }},
    };
    auto* buttons = new QHBoxLayout;
    for (const Action& a : actions) {
        auto* b = new QPushButton(QString::fromUtf8(a.caption), this);
        b->setObjectName(QLatin1String(a.name));
        // No button takes Enter on its own; only Schließen is the default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, a.run);
        // Schließen is pushed to the right by a stretch.
        if (QLatin1String(a.name) == QLatin1String("BT_Schliessen")) {
            buttons->addStretch(1);
            b->setDefault(true);
        }
        buttons->addWidget(b);
    }

    auto* v = new QVBoxLayout(this);
    v->addWidget(text);
    v->addWidget(grid_, 1);
    v->addLayout(buttons);
    resize(520, 380);

    QString error;
    // A failed default range shows the error, but the window still loads its rows.
    if (!ensureDefaultRange(database(), &error))
        context_.ui.error(error);
    reload();
}

void TFM_Belegnummer::reload(qint64 current)
{
    QString error;
    const auto ranges = listNumberRanges(database(), &error);
    if (!ranges) {
        context_.ui.error(error);
        return;
    }
    QList<RecordRowsModel::Row> rows;
    // The row whose counter equals current becomes current; when none matches, it is row 0.
    int currentRow = 0;
    for (const NumberRange& r : *ranges) {
        if (r.zaehler == current)
            currentRow = int(rows.size());
        rows.append({r.zaehler, {r.beleg, QString::number(r.nummer), r.deAktiv}, {}, false});
    }
    grid_->setRows(rows, currentRow);
}

void TFM_Belegnummer::reject()
{
    // A changed row is stored on closing, as on leaving it; a refusal keeps the window open.
    if (!grid_->postCurrent())
        return;
    QDialog::reject();
}

} // namespace kx::gui
