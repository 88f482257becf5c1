#pragma once
#include "recordrowsmodel.h"

#include <QWidget>
#include <functional>

class QTableView;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// A grid with its navigator over a small master-data table. Leaving a changed
// row posts it, as does the navigator's tick; a refused post keeps the row
// current and in edit. A new row nothing was typed into goes away silently.
class RecordGrid : public QWidget {
    Q_OBJECT
public:
    enum class PostOutcome { Stored, Dropped, Refused };
    struct Handlers {
        // Stores the row; on Stored sets key to the record's key.
        std::function<PostOutcome(const RecordRowsModel::Row& row, QVariant& key)> post;
        std::function<bool(const RecordRowsModel::Row& row)> remove;
        QVariantList newRow; // values of a new row
    };

    RecordGrid(QList<RecordRowsModel::Column> columns, Handlers handlers, UserQuestions& ui, QWidget* parent = nullptr);

    RecordRowsModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    void setRows(const QList<RecordRowsModel::Row>& rows, int current = 0);
    int currentRow() const;

    // Posts the current row when it was changed; false when the post was refused.
    bool postCurrent();
    void insertRow();
    void deleteCurrent();
    void cancelCurrent();
    void moveTo(int row);

Q_SIGNALS:
    void columnTitleClicked(int column);
    void refreshRequested();

private:
    QWidget* buildNavigator();
    void commitEditor();
    PostOutcome post(int row);
    void leaveRow(int row);

    Handlers handlers_;
    UserQuestions& ui_;
    RecordRowsModel* model_;
    QTableView* view_;
    bool settling_ = false;
};

} // namespace kx::gui
