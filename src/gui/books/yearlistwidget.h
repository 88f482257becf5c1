#pragma once
#include "books/fiscalyears.h"

#include <QTableWidget>

namespace kx::gui {

// The company's year records as a read-only grid ("vorhandene
// Buchungsperioden"): year and directory, one row each.
class YearListWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit YearListWidget(QWidget* parent = nullptr);
    void setYears(const QList<FiscalYear>& years, int current);
    // The year of the selected row; 0 when none.
    int selectedYear() const;
};

} // namespace kx::gui
