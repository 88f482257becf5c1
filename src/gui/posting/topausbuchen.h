#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"
#include "posting/openitemsettlement.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace kx {
struct StoreRequest;
}

namespace kx::gui {

// "Offenen-Posten Ausbuchen": one round of a settlement. The page "OP_Liste"
// takes an overpayment, the page "Skonto" a short payment; the choice and the
// inputs come back as the round's SettlementOptions.
class TOpAusbuchen : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TOpAusbuchen(const PostingWindowsContext& ctx, const SettlementRound& round, QWidget* parent = nullptr);

    SettlementOptions options() const;

private:
    QWidget* buildItemGroup();
    QWidget* buildPostingGroup();
    QWidget* buildListPage();
    QWidget* buildDiscountPage();
    QRadioButton* choiceButton(SettlementChoice choice, const char* name, QWidget* parent);
    void choiceChanged();
    void select();
    void takeBack();
    void showSelection();
    void selectAccount(qint64 account);

    PostingWindowsContext ctx_;
    SettlementRound round_;
    std::optional<PostingRecord> creating_;
    QList<OpenItem> others_;   // "alle Offene-Posten des Kontos"
    QList<OpenItem> selected_; // the picked item first
    QButtonGroup* choices_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* lists_ = nullptr;
    QTableWidget* otherGrid_ = nullptr;
    QTableWidget* selectedGrid_ = nullptr;
    QLabel* listOpen_ = nullptr;
    QLabel* credit_ = nullptr;
    QTableWidget* accounts_ = nullptr;
    QSpinBox* days_ = nullptr;
    QLabel* dueDate_ = nullptr;
};

// The settlement link of the posting window, called before it stores a
// payment that settles request.pickedOpenItem: every round the core's
// decision needs is shown in TOpAusbuchen while the engine's store runs,
// with the figures of the checked payment, and the options chosen are kept
// in request.settlement. "Abbruch" cancels the store (StoreStatus::Cancelled,
// nothing written). False when the request cannot be settled at all (no item
// picked is fine: true, nothing to do).
bool runSettlementWindow(const PostingWindowsContext& ctx, QWidget* parent, StoreRequest& request);

} // namespace kx::gui
