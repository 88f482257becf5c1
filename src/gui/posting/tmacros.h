#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"

#include "posting/postinglist.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kx::gui {

class PostingRowsTable;

// TMacros ("Macrobuchungen"): maintains the booking templates in MACRO. Like
// the batch posting window without date, question, check, open items and
// balances; the number field chooses the range the posting will draw from.
// Lines form a template of several lines through a common Splittnummer typed
// in its field. A document window of the main window.
class TMacros : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    TMacros(const PostingWindowsContext& context, QWidget* parent = nullptr);

    // "&Buchen": stores the line of the mask (a new one or the chosen line).
    bool storeLine();
    // Deletes the line chosen in the list, after the question.
    bool deleteLine();
    void newLine();
    void refresh();
    // "Buchung suchen": the search dialog over MACRO; the list moves to the line found.
    void searchLine();
    // Shows the template line with that BuchNr in the mask and selects it in
    // the list (the search is cleared when it hides the line).
    bool showTemplateLine(qint64 buchNr);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void chooseLine(int row);
    // The key the accounts preselect, once the user changed an account;
    // true when that changed the key shown.
    bool preselectKey();

    PostingWindowsContext context_;
    int bookCurrency_ = 0;
    qint64 editing_ = 0;
    // An account the user changed whose key preselection has not run; a
    // chosen line keeps its own key until then.
    bool keyPending_ = false;
    QPushButton* store_ = nullptr;
    PostingListFilter filter_;
    QList<PostingRecord> rows_;
    QComboBox* range_;
    QLineEdit* debit_;
    QLineEdit* credit_;
    QComboBox* text_;
    QLineEdit* amount_;
    QComboBox* mode_;
    QComboBox* vat_;
    QLineEdit* cost1_;
    QLineEdit* cost2_;
    QLineEdit* group_;
    QComboBox* order_;
    QLineEdit* search_;
    PostingRowsTable* list_;
    QTimer* timer_;
};

} // namespace kx::gui
