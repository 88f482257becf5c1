#pragma once
#include "books/chartsources.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace kx::gui {

// "Kontenrahmenupdate": shows the delivered charts with the company's own
// chart selected and fixed; only when that is unknown may the user pick one.
// Accepted by "Kontenrahmen updaten"; the merge itself is the caller's.
class TKontenrahmenupdate : public QDialog {
    Q_OBJECT
public:
    TKontenrahmenupdate(const QList<ChartSource>& charts, const QString& companyChart, QWidget* parent = nullptr);

    QString chosenChart() const; // display name, "SKR 03"

private:
    QListWidget* list_;
    QPushButton* update_;
};

} // namespace kx::gui
