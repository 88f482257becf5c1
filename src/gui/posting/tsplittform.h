#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"

#include "common/errorlist.h"
#include "posting/postingengine.h"
#include "posting/splitgroup.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace kx::gui {

class PostingRowsTable;

// TSplittform ("Splittbuchen"): one split posting, its lines stored and
// deleted through the posting engine. One account stays on the fixed side;
// total and remainder show how much of the document is still unassigned.
// `current` holds the posting window's mask: a new posting with accounts or
// text becomes the first line; a stored one (buchNr > 0) opens its group.
class TSplittform : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TSplittform(const PostingWindowsContext& context, const StoreRequest& current, QWidget* parent = nullptr);
    ~TSplittform() override;

    const SplitGroup& group() const { return *group_; }

    // "&Buchen": stores the line of the mask; true when it was stored.
    bool storeLine();
    // Deletes the line chosen in the list, after the engine's question.
    bool deleteLine();
    // "Buchungsende": the closing rules; true when the window closed.
    bool finish();
    // The open item a line will settle when it is stored; 0: none.
    qint64 pickedOpenItem() const { return picked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWidgets();
    void startNewLine();
    // An empty document number field shows the number the line's range
    // gives next; the store draws it again under the write lock.
    void showNumberProposal();
    void showLine(const StoreRequest& r);
    void copyLine();
    void chooseLine(int row);
    void fillList();
    void groupChanged();
    void showRemainder();
    void showSide();
    void showAccount(QLineEdit* field, QLabel* label, bool debit);
    void leftAccountField(QLineEdit* field);
    void pickOpenItemFor(qint64 account);
    void showEntryMode();
    void switchCurrency();
    void showEntryCurrency();
    void discountCalculator();
    void placeWindow();
    void writePlacement();
    void showHints();
    qint64 accountIn(const QLineEdit* field);
    qint64 fixedAccount();
    qint64 lineAccount();

    PostingWindowsContext context_;
    std::optional<PostingSettings> settings_;
    std::optional<SplitGroup> group_;
    PostingHooks hooks_;
    ErrorList hints_;
    std::unique_ptr<PostingEngine> engine_;
    QString currency_;
    PostingRecord base_;    // what the mask started from: a new line, the copied one or a stored line
    qint64 editing_ = 0;    // BuchNr of the stored line in the mask; 0: a new line
    int area_ = 0;          // Art of the posting window: its lines are stored into that area
    int entryCurrency_ = 0; // the posting window's entry currency ("Währung umschalten" swaps it)
    int otherCurrency_ = 0;
    qint64 picked_ = 0;     // the open item the line in the mask settles
    bool picking_ = false;
    // The user changed an account since its key was last preselected: a
    // line shown from the group, a copy or a new line keeps the key shown.
    bool keyPending_ = false;
    // Preselects the key of the accounts when keyPending_; whether it changed.
    bool preselectKey();
    bool closing_ = false;

    QRadioButton* habensplitt_;
    QRadioButton* sollsplitt_;
    QLineEdit* total_;
    QLabel* totalLabel_;
    QLabel* rest_;
    QComboBox* range_;
    QLineEdit* number_;
    QLineEdit* date_;
    QLabel* fixedLabel_;
    QLabel* lineLabel_;
    QLineEdit* fixed_;
    QLineEdit* line_;
    QLabel* fixedName_;
    QLabel* lineName_;
    QComboBox* text_;
    QLineEdit* amount_;
    QComboBox* mode_;
    QComboBox* vat_;
    QToolButton* fixedSearch_;
    QToolButton* lineSearch_;
    QToolButton* gross_;
    QToolButton* net_;
    QToolButton* tax_;
    QToolButton* currencySwitch_;
    QLabel* entryCurrencyLabel_;
    QLineEdit* cost1_;
    QLineEdit* cost2_;
    QPushButton* store_;
    PostingRowsTable* list_;
};

// The posting window's "Buchung splitten": the split window over `current`, modal.
void openSplitWindow(const PostingWindowsContext& context, QWidget* parent, const StoreRequest& current);

} // namespace kx::gui
