#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace kx::gui {

// The rows of a small master-data grid with their edit state: a row that was
// changed stays "in edit" until it is posted, a refused post keeps it so.
class RecordRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        bool checkBox = false;
        int maxLength = 0; // the field's size; 0: unlimited
    };
    struct Row {
        QVariant key; // invalid for a new row
        QVariantList values;
        QVariantList original;
        bool dirty = false;
        bool isNew() const { return !key.isValid(); }
    };

    RecordRowsModel(QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<Column>& columns() const { return columns_; }
    void setRows(const QList<Row>& rows);
    Row& row(int r) { return rows_[r]; }
    // A blank row with these values, appended; returns its number.
    int appendNew(const QVariantList& values);
    // Back to the stored values; a new row goes away.
    void revert(int r);
    // After a store: the stored values become the row's own.
    void markStored(int r, const QVariant& key);
    void removeRowAt(int r);

private:
    QList<Column> columns_;
    QList<Row> rows_;
};

} // namespace kx::gui
