#pragma once
#include "common/connectedwindow.h"
#include "posting/postingwindowscontext.h"

#include "common/dates.h"
#include "reportdata/printjob.h"
#include "reports/evaluationperiod.h"
#include "reports/journal.h"
#include "reports/recapitulative.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace kx::gui {

class JournalModel;

// TKonto_Journal: the journals of the open year for a period. Mode 0 lists
// every posting, mode 1 the postings of one account with its debit, credit
// and balance, modes 2 and 3 those of one cost centre or cost unit; the
// scope limits them to batch or dialog postings. Mode 4 lists the quarter's
// intra-Community supplies for the recapitulative statement and writes its
// XML and CSV files.
class TKonto_Journal : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    TKonto_Journal(const PostingWindowsContext& context, JournalMode mode, JournalScope scope,
                   QWidget* parent = nullptr);

    // The list as shown: its totals and the statement behind its rows.
    const JournalList& list() const { return list_; }
    int rowCount() const { return rows_.size(); }
    // The posting of a listed row (read with its page); none when it is gone.
    std::optional<PostingRecord> postingAt(int row);
    JournalFilter filter() const;
    int currentRow() const;
    void setCurrentRow(int row);

    // Rebuilds the list, keeping the current posting when it is still listed.
    void rebuild();
    // F8 / F9: the search of the search field; F9 also marks what it found.
    bool search(bool markFound);
    // F11 / F12 on the current posting.
    void mark(bool on);
    void print();
    void exportPdf();
    void findPosting();
    // F7: the current posting in the second grid for a direct change;
    // "w&eiter" stores it through the posting engine and rebuilds the list.
    void editCurrent();
    bool storeEdit();
    void cancelEdit();

    // The file "PDF-Export" writes to (tests answer it; empty cancels).
    void setFileChooser(std::function<QString(const QString& format)> chooser) { chooseFile_ = std::move(chooser); }

    // Mode 4: the listed supplies with their partners' ids and lines.
    const QList<RecapRow>& recapRows() const { return recapRows_; }
    // Mode 4: "XML-Ausgabe zur Onlineübertragung" and "CSV-Ausgabe für
    // ELSTER Formular"; false when nothing was written (cancelled or failed).
    bool saveRecapXml();
    bool saveRecapCsv();
    // The file the two outputs write to (title, filter; tests answer it; empty cancels).
    void setSaveChooser(std::function<QString(const QString& title, const QString& filter)> chooser)
    {
        chooseSave_ = std::move(chooser);
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void restoreState();
    void accountChanged();
    void periodChanged();
    EvaluationPeriod currentPeriod() const;
    QString section() const;
    QString reportAccountText() const;
    bool printable(const JournalFilter& f) const;
    // What "Drucken" and "PDF-Export" print: the kind, the project and the
    // job of the shown rows (the session values set); nothing when there is
    // nothing to print.
    struct PrintRequest {
        int kind = 0;
        QString project;
        std::function<std::optional<PrintJob>(QString* error)> build;
    };
    std::optional<PrintRequest> printRequest();
    void showTotals();

    PostingWindowsContext ctx_;
    JournalMode mode_;
    JournalScope scope_;
    DateRange year_;
    JournalList list_;
    PostingPages rows_;
    std::optional<JournalAccountInfo> account_;
    bool shownOnce_ = false;
    std::function<QString(const QString&)> chooseFile_;
    std::function<QString(const QString&, const QString&)> chooseSave_;
    QList<RecapRow> recapRows_;
    QCheckBox* corrected_ = nullptr;
    QPushButton* xmlButton_ = nullptr;
    QPushButton* csvButton_ = nullptr;
    QLabel* periodText_ = nullptr;
    bool saveRecap(bool xml);
    void rebuildRecap();
    void selectPostingAgain(qint64 buchNr);

    QLineEdit* accountField_ = nullptr;
    QLabel* accountName_ = nullptr;
    QComboBox* costList_ = nullptr;
    QRadioButton* monthChoice_ = nullptr;
    QRadioButton* quarterChoice_ = nullptr;
    QRadioButton* yearChoice_ = nullptr;
    QRadioButton* rangeChoice_ = nullptr;
    QComboBox* months_ = nullptr;
    QComboBox* quarters_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* order1_ = nullptr;
    QComboBox* order2_ = nullptr;
    QTableView* grid_ = nullptr;
    JournalModel* model_ = nullptr;
    QLabel* totals_[3] = {nullptr, nullptr, nullptr};
    QLabel* totalValues_[3] = {nullptr, nullptr, nullptr};
    QComboBox* searchColumn_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QCheckBox* searchAll_ = nullptr;
    QLabel* searchState_ = nullptr;
    QWidget* editPart_ = nullptr;
    QTableWidget* editGrid_ = nullptr;
    std::optional<PostingRecord> editing_;
};

// The window's caption for a mode and scope ("Stapel-Kontenjournal").
QString journalCaption(JournalMode mode, JournalScope scope);

} // namespace kx::gui
