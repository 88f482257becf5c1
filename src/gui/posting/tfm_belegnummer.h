#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"

#include <QDialog>

namespace kx::gui {

class RecordGrid;

// TFM_Belegnummer ("Belegnummern"): the document number ranges of the open
// year in a grid. The default range (empty prefix) is created when the table
// is empty, keeps its empty prefix and cannot be deleted.
class TFM_Belegnummer : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TFM_Belegnummer(const PostingWindowsContext& context, QWidget* parent = nullptr);

    RecordGrid* grid() const { return grid_; }

protected:
    void reject() override;

private:
    void reload(qint64 current = 0);

    PostingWindowsContext context_;
    RecordGrid* grid_;
};

} // namespace kx::gui
