#pragma once
#include "report/tdruckerausgabe.h"
#include "common/dates.h"
#include "reports/evaluationperiod.h"
#include "reports/statementdata.h"
#include "common/flowlayout.h"
#include "reports/statementreport.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QHBoxLayout;

namespace kx {
struct CompanyState;
class UserQuestions;
struct ReportValues;
} // namespace kx

namespace kx::gui {

// What the statement windows work with: the open company-year, the
// questions, the program-wide report values they fill, and the print dialog
// (tests replace it).
struct StatementWindowsContext {
    const CompanyState& state;
    UserQuestions& ui;
    ReportValues& values;
    std::function<void(QWidget* parent, int kind, const QString& project, TDruckerausgabe::JobBuilder)> print;
    // A form of several card projects through one print dialog; empty: the
    // dialog of the open year (showFormPrintDialog).
    std::function<void(QWidget* parent, int kind, const QStringList& pages)> printForm = {};
};

// The part the balance sheet and the profit-and-loss window share: the
// options (depth, which accounts, "Auswertung in Euro"), the start and print
// buttons, the total and the text statement in a fixed-pitch view.
class StatementForm : public QWidget {
    Q_OBJECT
public:
    StatementForm(const StatementWindowsContext& context, const QString& objectName, QWidget* parent);

    StatementOptions options() const;
    QStringList shownLines() const { return lines_; }

protected:
    // Computes the period balances (period empty: the whole year, every
    // posting) with the waiting window and reads the statement data; the
    // report values get "ZEITRAUM", "AUSWERTUNG" and the company. Nothing
    // when it failed (message shown) or was cancelled.
    std::optional<StatementData> compute(const std::optional<DateRange>& period, const QString& periodText);
    void showLines(const QStringList& lines);
    // What a print job of this window reads: the open year and its values.
    ReportContext reportContext() const;
    // Prints the statement last evaluated as report pages through the print
    // dialog.
    void printStatement(StatementReportKind kind);
    // The amount and the currency of the last evaluation.
    QString totalText(Amount amount) const;
    virtual void evaluate() = 0;
    virtual void print() = 0;

    const StatementWindowsContext context_;
    QVBoxLayout* main_;
    FlowLayout* optionsRow_;
    QRadioButton* depth3_;
    QRadioButton* depth2_;
    QRadioButton* depth1_;
    QRadioButton* allAccounts_;
    QRadioButton* postedAccounts_;
    QCheckBox* euro_;
    QPushButton* evaluate_;
    QPushButton* print_;
    QLabel* total_;
    QPlainTextEdit* memo_;
    QStringList lines_;
    QString currency_;
    // What the last evaluation computed, for the print.
    std::optional<StatementData> data_;
    EvaluationPeriod period_;
    StatementOptions shownOptions_;

private:
    void depthChanged();
};

} // namespace kx::gui
