#pragma once
#include "common/connectedwindow.h"
#include "postingwindowscontext.h"

#include "posting/postingsearch.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

namespace kx::gui {

// TBu_suche ("Buchungen suchen"): finds a posting (or template) of one kind
// by one field; the chosen row's BuchNr, -1 when none was taken.
class TBu_suche : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TBu_suche(const PostingWindowsContext& context, SearchTable table, int art, qint64 account,
              QWidget* parent = nullptr);

    qint64 chosen() const { return chosen_; }
    // Runs the search of the field box and the text field.
    void search();

private:
    void showAll();
    void run(const SqlFragment& query);
    void take();

    PostingWindowsContext ctx_;
    PostingSearch what_;
    QComboBox* field_ = nullptr;
    QLineEdit* text_ = nullptr;
    QTableView* grid_ = nullptr;
    QSqlQueryModel* model_ = nullptr;
    qint64 chosen_ = -1;
};

} // namespace kx::gui
