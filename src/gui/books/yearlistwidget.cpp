/*
 * A read-only table of fiscal years with single-row selection; setYears fills it and preselects
 * the current year, and selectedYear reads the choice back.
 */
#include "yearlistwidget.h"

#include <QHeaderView>

namespace kx::gui {

YearListWidget::YearListWidget(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Buchungsjahr"), QStringLiteral("Verzeichnis")});
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void YearListWidget::setYears(const QList<FiscalYear>& years, int current)
{
    setRowCount(int(years.size()));
    for (int i = 0; i < years.size(); ++i) {
        auto* year = new QTableWidgetItem(QString::number(years[i].Buchungsjahr));
        // The year is kept as an int in UserRole, so selectedYear needs no parsing of the cell
        // text.
        year->setData(Qt::UserRole, years[i].Buchungsjahr);
        setItem(i, 0, year);
        setItem(i, 1, new QTableWidgetItem(years[i].Verzeichnis));
        // When no row holds current, this loop selects nothing.
        if (years[i].Buchungsjahr == current)
            selectRow(i);
    }
}

int YearListWidget::selectedYear() const
{
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : item(rows.first().row(), 0)->data(Qt::UserRole).toInt();
}

} // namespace kx::gui
