#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"

#include "posting/postingengine.h"
#include "posting/postinglist.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace kx::gui {

class PostingRowsTable;

// The six orders of the template lists, in the order the boxes offer them.
const QList<PostingListOrder>& templateListOrders();

// TMacro_li ("Macrobuchungen (Buchungsschablonen)"): picks a template line.
// With an account (cash-book mode) "nur Konto <n>" limits the list to the
// templates with that account on either side. exec() then chosen(): the
// line's BuchNr, or -1 for "&Abbruch".
class TMacro_li : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TMacro_li(const PostingWindowsContext& context, qint64 account = 0, QWidget* parent = nullptr);

    qint64 chosen() const { return chosen_; }
    void refresh();

    void accept() override;
    void done(int result) override;

private:
    PostingWindowsContext context_;
    qint64 account_;
    PostingListFilter filter_;
    QList<PostingRecord> rows_;
    qint64 chosen_ = -1;
    QComboBox* order_;
    QLineEdit* search_;
    QCheckBox* onlyAccount_;
    PostingRowsTable* list_;
    QTimer* timer_;
};

// The posting window's "Macrobuchungen": the pick list, then the template
// applied through the engine's rules. A template of several lines is stored
// as one new split group (each line's question first, then all lines or
// none) into area, the Art of the posting window (0 batch, 1 dialog), and
// the split window opens on it; nothing is returned then. A single template
// is not stored: its request comes back for the entry mask to complete
// (date) and store. nullopt as well when the list was cancelled.
std::optional<StoreRequest> applyTemplateWindow(const PostingWindowsContext& context, QWidget* parent, int area,
                                                qint64 account = 0);

} // namespace kx::gui
