#pragma once
#include <QDialog>

class QTableWidget;

namespace kx {
class Database;
}

namespace kx::gui {

// TKo_Steuerwahl, "Steuerwahlauswahl": picks a VAT key for an account. It
// opens on the given key (on the first when there is none) and answers the
// key of the row it stands on when it closes, however it is closed.
class TKo_Steuerwahl : public QDialog {
    Q_OBJECT
public:
    TKo_Steuerwahl(Database& yearDb, int current, QWidget* parent = nullptr);

    int chosenKey() const;

    // Shows the selector modally; 0 for an empty key table.
    static int choose(QWidget* parent, Database& yearDb, int current);

private:
    QTableWidget* grid_;
    QList<int> keys_;
};

} // namespace kx::gui
