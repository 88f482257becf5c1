/*
 * Builds the modal VAT key chooser. It reads the key table of the year database once into a
 * read-only grid with one row per key, and keeps each row's key number in keys_ at the same index.
 * Each cell's text is vatKeyDisplayText applied to the value fieldOf picks by column name.
 * chosenKey reads keys_ at the grid's current row, and choose returns it after exec whether the
 * dialog was accepted or rejected.
 */
#include "tko_steuerwahl.h"

#include "accounts/vatkeys.h"
#include "vatkeycolumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {
// Field names of the columns in display order; fieldOf matches on these exact strings, so a
// renamed entry changes which value its column shows.
const QStringList kColumns = {QStringLiteral("MwSt_Satz"), QStringLiteral("Name"),         QStringLiteral("MwSt"),
                              QStringLiteral("UST-Pos"),   QStringLiteral("Steuerkonto"),  QStringLiteral("CB_Index"),
                              QStringLiteral("Datum"),     QStringLiteral("NMwSt"),        QStringLiteral("NSteuerkonto"),
                              QStringLiteral("RKosten")};

// Maps a column name to the key's value; an invalid change date gives a null QVariant and a valid
// one its ISO text (yyyy-MM-dd).
QVariant fieldOf(const VatKey& k, const QString& field)
{
    if (field == QLatin1String("MwSt_Satz"))
        return k.number;
    if (field == QLatin1String("Name"))
        return k.name;
    if (field == QLatin1String("MwSt"))
        return k.rate;
    if (field == QLatin1String("UST-Pos"))
        return k.returnLine;
    if (field == QLatin1String("Steuerkonto"))
        return k.taxAccount;
    if (field == QLatin1String("CB_Index"))
        return k.listIndex;
    if (field == QLatin1String("Datum"))
        return k.changeDate.isValid() ? QVariant(k.changeDate.toString(Qt::ISODate)) : QVariant();
    if (field == QLatin1String("NMwSt"))
        return k.newRate;
    if (field == QLatin1String("NSteuerkonto"))
        return k.newTaxAccount;
    // Every name not matched above lands here as the fromGross flag, 1 or 0; in kColumns that is
    // only RKosten.
    return k.fromGross ? 1 : 0;
}
} // namespace

TKo_Steuerwahl::TKo_Steuerwahl(Database& yearDb, int current, QWidget* parent)
    : QDialog(parent), grid_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("TKo_Steuerwahl"));
    setWindowTitle(QStringLiteral("Steuerwahlauswahl"));
    setModal(true);

    const QList<VatKey> keys = readVatKeys(yearDb);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setColumnCount(int(kColumns.size()));
    grid_->setRowCount(int(keys.size()));
    QStringList titles;
    for (const QString& c : kColumns)
        titles.append(vatKeyColumnTitle(c));
    grid_->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < keys.size(); ++r) {
        keys_.append(keys[r].number);
        for (int c = 0; c < kColumns.size(); ++c) {
            auto* item = new QTableWidgetItem(vatKeyDisplayText(kColumns[c], fieldOf(keys[r], kColumns[c])));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Column 1 is the name and stays left-aligned; all other columns are right-aligned.
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels, e.g. 14 + 6 = 20.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->resizeColumnsToContents();
    // The name column gets at least 240 pixels, even when its contents are narrower.
    grid_->setColumnWidth(1, qMax(grid_->columnWidth(1), 240));
    grid_->setAlternatingRowColors(true);
    // Enter or a double click chooses the row, as "&Auswahl" does.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(grid_, &QTableWidget::cellActivated, this, &QDialog::accept);

    auto* choose = new QPushButton(QStringLiteral("&Auswahl"), this);
    choose->setObjectName(QStringLiteral("BB_Auswahl"));
    choose->setMinimumWidth(100);
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    setTabOrder(grid_, choose);

    const int row = vatKeyListRow(keys, current);
    // An empty table has no row to select, so the current row stays -1 and chosenKey answers 0.
    if (!keys.isEmpty())
        grid_->setCurrentCell(row, 0);
    grid_->setFocus();
    // The width follows the header's total column width plus 40, but is never below 700; the
    // height is fixed at 320.
    resize(qMax(700, grid_->horizontalHeader()->length() + 40), 320);
}

int TKo_Steuerwahl::chosenKey() const
{
    const int row = grid_->currentRow();
    // Guards against there being no current row (-1), as on an empty table.
    return row >= 0 && row < keys_.size() ? keys_[row] : 0;
}

int TKo_Steuerwahl::choose(QWidget* parent, Database& yearDb, int current)
{
    TKo_Steuerwahl window(yearDb, current, parent);
    window.exec();
    return window.chosenKey();
}

} // namespace kx::gui
