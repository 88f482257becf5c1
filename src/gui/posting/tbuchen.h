#pragma once
#include "common/connectedwindow.h"
#include "postingwindowlinks.h"
#include "postingwindowscontext.h"

#include "accounts/vatkeys.h"
#include "posting/entrymask.h"
#include "posting/postinglist.h"
#include "posting/postingsettings.h"

#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace kx::gui {

class PostingListModel;

// TBuchen: the posting window ("Stapelbuchen", "Dialogbuchen", or the cash
// book "Einnahme/Ausgabe Buchen für ..."): the entry mask and the list of
// postings of the same kind. Every store and delete goes through the
// PostingEngine.
class TBuchen : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    enum Mode { Batch = 0, Dialog = 1, CashBook = 3 };

    // cashText: in cash-book mode the account name, "~#~" and the document range.
    TBuchen(const PostingWindowsContext& context, int mode, qint64 cashAccount = 0, const QString& cashText = {},
            QWidget* parent = nullptr);

    void setLinks(const PostingWindowLinks& links);

    int mode() const { return mode_; }
    // BuchNr of the posting the mask shows; 0 while a new one is typed.
    qint64 currentBuchNr() const { return current_ ? current_->buchNr : 0; }
    PostingListModel* listModel() const { return list_; }
    // The list's filter is applied at once (the 300 ms timer fires now).
    void applyListFilter();
    // Forgets the remembered last entry of the program (tests start clean).
    static void forgetLastEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMask();
    void buildList();
    void buildActions();
    void applyModeLayout();
    void placeMask();
    void readPlacement();
    void writePlacement();
    void fillChoices();

    // The entry mask.
    void startNewRecord();
    void showPosting(qint64 buchNr);
    // True when the posting was stored.
    bool store();
    // A change of the stored posting the mask shows is stored before an
    // action takes another posting into the mask (copy, split); a change of
    // a split line is left to the split window and dropped, as on leaving
    // it in the list. False when the change could not be stored.
    bool storePendingChange();
    // What the mask shows, to tell a changed stored posting from the one shown.
    QStringList maskSnapshot() const;
    void discard();
    void enterPressed(QWidget* w);
    void accountTyped(bool debit);
    void leftDebit();
    void leftCredit();
    void leftCash();
    // The leave logic of an account field: the key the accounts preselect
    // (only with selectKey) and the open items to settle.
    void evaluateDebit(bool selectKey);
    void evaluateCredit(bool selectKey);
    void evaluateCash(bool selectKey);
    // The accounts the mask shows, taken as if typed and left.
    void evaluateShownAccounts(bool selectKey);
    // Runs the leave logic of every account field the user changed since it
    // last ran; true when that changed what the mask shows.
    bool runPendingLeaves();
    // What the mask shows of the fields the leave logic may change.
    QStringList shownByLeaves() const;
    // A typed account name that names no account or several is refused
    // with its message before anything is stored.
    bool refuseTypedNames();
    void forgetPendingLeaves();
    void pickOpenItemFor(qint64 account);
    void selectEntryMode(EntryMode mode);
    void switchCurrency();
    void updatePreview();
    void updateCashBalance();
    void setCashExpense(bool expense);
    StoreRequest requestFromMask();
    qint64 accountNumberIn(QLineEdit* field);
    void showAccountSearch(bool debit);

    // Actions.
    void proposeNumber();
    void copyPosting();
    void reversePosting();
    void searchPosting();
    void discountCalculator();
    void splitPosting();
    void applyTemplate();
    void followAccount(const QString& typed);
    void fillMaskFrom(const StoreRequest& r, bool fromTemplate = false);
    void settleAnyOpenItem();
    void createOpenItem();
    void editOpenItem();
    void removeOpenItem();
    void deleteListPosting();
    void swapMaskPosition();
    void moveList(int step);
    qint64 listBuchNr() const;
    void listRowChanged();
    void refreshList();
    // Another window changed the books: the list and the balances beside
    // the account fields are read again.
    void booksChangedElsewhere();
    // Tells the other windows that this one wrote postings.
    void announcePostings();
    void updateActions();

    PostingWindowsContext ctx_;
    int mode_ = Batch;
    qint64 cashAccount_ = 0;
    QString cashRange_;
    PostingWindowLinks links_;
    PostingSettings settings_;
    QList<VatKey> keys_;
    std::optional<PostingRecord> current_; // the stored posting the mask shows
    QStringList shownSnapshot_;            // maskSnapshot() right after it was shown
    EntryMode entryMode_ = EntryMode::Gross;
    int entryCurrency_ = 0;
    int otherCurrency_ = 0;
    qint64 pickedOpenItem_ = 0;
    bool lastExpense_ = false;
    bool storedSinceOpen_ = false;
    bool maskBelow_ = false;
    bool loading_ = false;
    // An account field the user changed (typed, dropped, chose in the
    // search) whose leave logic has not run since. A field filled by the
    // window (a stored posting, a copy, a reversal, a template) is not
    // pending: its key is the one shown, and leaving the field keeps it.
    bool debitPending_ = false;
    bool creditPending_ = false;
    bool cashPending_ = false;

    QWidget* mask_ = nullptr;
    QComboBox* cbNummer_ = nullptr;
    QLineEdit* belegnummer_ = nullptr;
    QLineEdit* datum_ = nullptr;
    QLineEdit* kasse_ = nullptr;
    QComboBox* cbArt_ = nullptr;
    QLineEdit* soll_ = nullptr;
    QLineEdit* haben_ = nullptr;
    QComboBox* text_ = nullptr;
    QLineEdit* betrag_ = nullptr;
    QComboBox* brNe_ = nullptr;
    QComboBox* mwst_ = nullptr;
    QWidget* kostenPanel_ = nullptr;
    QComboBox* kosten1_ = nullptr;
    QComboBox* kosten2_ = nullptr;
    QPushButton* buchen_ = nullptr;
    QPushButton* verwerfen_ = nullptr;
    QPushButton* opAusgleich_ = nullptr;
    QPushButton* splitten_ = nullptr;
    QPushButton* neu_ = nullptr;
    QToolButton* brutto_ = nullptr;
    QToolButton* netto_ = nullptr;
    QToolButton* steuer_ = nullptr;
    QToolButton* kontenSoll_ = nullptr;
    QToolButton* kontenHaben_ = nullptr;
    QLabel* lbSollCaption_ = nullptr;
    QLabel* lbHabenCaption_ = nullptr;
    QLabel* lbSoll_ = nullptr;
    QLabel* lbHaben_ = nullptr;
    QLabel* sollSaldo_ = nullptr;
    QLabel* habenSaldo_ = nullptr;
    QLabel* sollSaldo2_ = nullptr;
    QLabel* habenSaldo2_ = nullptr;
    QLabel* lbText_ = nullptr;
    QLabel* lbBetrag_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* betrag2_ = nullptr;
    QLabel* lbBetrag2_ = nullptr;
    QLabel* lbDiffer_ = nullptr;

    QWidget* listPanel_ = nullptr;
    QComboBox* cbSort_ = nullptr;
    QLineEdit* suchen_ = nullptr;
    QDateEdit* von_ = nullptr;
    QDateEdit* bis_ = nullptr;
    QLabel* lbSuche_ = nullptr;
    QTimer* filterTimer_ = nullptr;
    QTableView* grid_ = nullptr;
    PostingListModel* list_ = nullptr;
    QVBoxLayout* layout_ = nullptr;

    QHash<QString, QAction*> actions_;
};

} // namespace kx::gui
