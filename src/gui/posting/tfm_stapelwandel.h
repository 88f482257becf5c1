#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"

#include "posting/postinglist.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace kx::gui {

class PostingRowsTable;

// TFM_Stapelwandel ("Stapelbuchungen übernehmen"): the batch postings (Art 0)
// in the posting windows' orders and searches; one posting or the whole list
// as shown becomes final (Art 1). Nothing else of a posting changes and no
// balance moves. A document window of the main window.
class TFM_Stapelwandel : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    TFM_Stapelwandel(const PostingWindowsContext& context, QWidget* parent = nullptr);

    // Reads the list again (the timer does so 300 ms after every change).
    void refresh();
    // "diese Buchung übernehmen" and "alle Buchungen in den Dialog übernehmen",
    // each after its question; the count transferred.
    int transferCurrent();
    int transferAll();

    const PostingListFilter& filter() const { return filter_; }
    const QList<PostingRecord>& rows() const { return rows_; }

private:
    void orderChanged();

    PostingWindowsContext context_;
    PostingListFilter filter_;
    QList<PostingRecord> rows_;
    QComboBox* order_;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QDateEdit* from_;
    QDateEdit* to_;
    PostingRowsTable* list_;
    QTimer* timer_;
};

} // namespace kx::gui
