#pragma once
#include "posting/postingwindowscontext.h"

#include "common/connectedwindow.h"
#include "common/dates.h"
#include "posting/postingsettings.h"
#include "reports/balancelist.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kx::gui {

// TSaldenliste "Saldenliste": every account's carry-forward into a period,
// the period's debit and credit and the balance, for a range of account
// numbers; printed with SALDEN.LST. A document window.
class TSaldenliste : public ConnectedWindow<QWidget> {
    Q_OBJECT
public:
    // group: 0 all accounts, 1 general ledger, 2 debtors, 3 creditors.
    TSaldenliste(const PostingWindowsContext& ctx, int group, QWidget* parent = nullptr);

    // "&Auswertung starten": the period balances, then the list.
    void evaluate();
    // Re-reads the list on the balances last computed.
    void reloadList();
    // "Drucken".
    void print();

    // What the list shows now, and the rows it read.
    BalanceListRequest request() const;
    const QList<BalanceListRow>& rows() const { return rows_; }
    std::optional<EvaluationPeriod> period() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void applyPreselection();
    void restorePlacement();
    void updatePeriodWidgets();
    QString currencyShort(int zaehler) const;
    QWidget* frame();

    PostingWindowsContext ctx_;
    std::optional<PostingSettings> settings_;
    DateRange year_;
    QList<BalanceListRow> rows_;
    bool computed_ = false;

    QComboBox* preselection_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QRadioButton* month_ = nullptr;
    QRadioButton* quarter_ = nullptr;
    QRadioButton* wholeYear_ = nullptr;
    QRadioButton* freeRange_ = nullptr;
    QComboBox* monthChoice_ = nullptr;
    QComboBox* quarterChoice_ = nullptr;
    QDateEdit* freeFrom_ = nullptr;
    QDateEdit* freeTo_ = nullptr;
    QComboBox* order_ = nullptr;
    QCheckBox* onlyBalance_ = nullptr;
    QCheckBox* withCarry_ = nullptr;
    QCheckBox* euro_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* print_ = nullptr;
};

} // namespace kx::gui
