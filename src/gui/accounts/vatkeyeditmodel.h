#pragma once
#include <QAbstractTableModel>

namespace kx {
class VatKeyEditor;
}

namespace kx::gui {

// The key editor's grid on the core's VatKeyEditor: what is typed goes to
// the editor, which keeps the rules.
class VatKeyEditModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VatKeyEditModel(VatKeyEditor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    VatKeyEditor& editor() { return editor_; }
    // Shows the editor's rows anew after rows moved, came or went.
    void refresh();

private:
    bool isLogical(int column) const;

    VatKeyEditor& editor_;
};

} // namespace kx::gui
