/*
 * Lets the posting texts of the open year be edited in a one-column RecordGrid. The grid's
 * handlers tie its rows to the database: a new row is added and takes the new record's counter as
 * its key, while an existing row is changed, or deleted, by that key. reload fills the grid from
 * the stored list at start and whenever the grid asks for a refresh. done posts the current row
 * before any close.
 */
#include "tbuchungstexte.h"

#include "recordgrid.h"

#include "accounts/postingtexts.h"
#include "common/userquestions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kx::gui {

TBuchungstexte::TBuchungstexte(const QString& yearDir, UserQuestions& ui, QWidget* parent)
    : ConnectedWindow(yearDir, Database::Mode::CreateIfMissing, parent), ui_(ui)
{
    setObjectName(QStringLiteral("TBuchungstexte"));
    setWindowTitle(QStringLiteral("Buchungstexte"));
    setModal(true);

    RecordGrid::Handlers handlers;
    // A new row starts with one empty text.
    handlers.newRow = {QString()};
    handlers.post = [this](const RecordRowsModel::Row& row, QVariant& key) {
        const QString text = row.values.first().toString();
        if (row.isNew()) {
            const auto added = addPostingText(database(), text);
            // When no key comes back, the post is reported as Dropped rather than Refused, and no
            // error is shown.
            if (!added)
                return RecordGrid::PostOutcome::Dropped;
            key = *added;
            return RecordGrid::PostOutcome::Stored;
        }
        // A failed change shows the database's last error and refuses the post, so the row stays
        // current and in edit.
        if (!changePostingText(database(), row.key.toLongLong(), text)) {
            ui_.error(database().lastError());
            return RecordGrid::PostOutcome::Refused;
        }
        return RecordGrid::PostOutcome::Stored;
    };
    handlers.remove = [this](const RecordRowsModel::Row& row) { return deletePostingText(database(), row.key.toLongLong()); };
    // One text column, capped at 100 characters.
    grid_ = new RecordGrid({{QStringLiteral("Buchungstext"), false, 100}}, std::move(handlers), ui_, this);
    grid_->view()->setObjectName(QStringLiteral("DBGrid_Buchungstexte"));
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &RecordGrid::refreshRequested, this, &TBuchungstexte::reload);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BB_OK"));
    ok->setToolTip(QStringLiteral("zurück zum Hauptprogramm"));
    ok->setStatusTip(ok->toolTip());
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* v = new QVBoxLayout(this);
    v->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    resize(520, 420);
    reload();
}

void TBuchungstexte::reload()
{
    QList<RecordRowsModel::Row> rows;
    for (const PostingText& t : listPostingTexts(database()))
        rows.append({t.zaehler, {t.buchungstext}, {}, false});
    grid_->setRows(rows);
}

void TBuchungstexte::done(int result)
{
    // Whatever way the window closes, a text typed last is kept.
    if (!grid_->postCurrent())
        return;
    QDialog::done(result);
}

} // namespace kx::gui
