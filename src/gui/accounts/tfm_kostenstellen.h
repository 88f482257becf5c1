#pragma once
#include "common/connectedwindow.h"
#include "accounts/costcentres.h"

#include <QWidget>

namespace kx {
class SettingsStore;
class UserQuestions;
} // namespace kx

namespace kx::gui {

class RecordGrid;

// TFM_Kostenstellen: the cost centres (kind 0) or cost units (kind 1) of the
// open year in an editable grid; a document window.
class TFM_Kostenstellen : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    TFM_Kostenstellen(const QString& yearDir, CostKind kind, SettingsStore& settings, UserQuestions& ui,
                      QWidget* parent = nullptr);

    CostKind kind() const { return kind_; }
    CostCentreOrder order() const { return order_; }
    RecordGrid* grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void reload(const QString& current = {});
    void orderByColumn(int column);
    QWidget* frame() const;

    CostKind kind_;
    SettingsStore& settings_;
    UserQuestions& ui_;
    CostCentreOrder order_ = CostCentreOrder::Nummer;
    RecordGrid* grid_;
};

} // namespace kx::gui
