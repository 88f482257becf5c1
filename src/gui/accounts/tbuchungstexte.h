#pragma once
#include "common/connectedwindow.h"

#include <QDialog>

namespace kx {
class UserQuestions;
} // namespace kx

namespace kx::gui {

class RecordGrid;

// TBuchungstexte: the frequent posting texts of the open year, added, changed
// and deleted directly in the grid.
class TBuchungstexte : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TBuchungstexte(const QString& yearDir, UserQuestions& ui, QWidget* parent = nullptr);

    RecordGrid* grid() const { return grid_; }

    void done(int result) override;

private:
    void reload();

    UserQuestions& ui_;
    RecordGrid* grid_;
};

} // namespace kx::gui
