#pragma once
#include <QDialog>
#include <memory>

namespace kx {
class Database;
class UserQuestions;
} // namespace kx

namespace kx::gui {

class RecordGrid;

// TBuchungstexte: the frequent posting texts of the open year, added, changed
// and deleted directly in the grid.
class TBuchungstexte : public QDialog {
    Q_OBJECT
public:
    TBuchungstexte(const QString& yearDir, UserQuestions& ui, QWidget* parent = nullptr);
    ~TBuchungstexte() override;

    RecordGrid* grid() const { return grid_; }

    void done(int result) override;

private:
    void reload();

    UserQuestions& ui_;
    std::unique_ptr<Database> db_;
    RecordGrid* grid_;
};

} // namespace kx::gui
