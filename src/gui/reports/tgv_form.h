#pragma once
#include "statementform.h"

#include "reports/evaluationperiod.h"
#include "reports/profitandloss.h"

class QComboBox;
class QDateEdit;
class QScrollArea;
class QTabBar;

namespace kx::gui {

// TGV_Form: the profit-and-loss statement (mode 0, "Gewinn- und Verlust -
// Rechnung"), or for cash-basis companies ("Einnahme - Ausgabe - Rechnung")
// the cash-basis result as text (mode 4) or as the official form's pages
// (mode 5), each for a month, a quarter, the fiscal year or a free range.
class TGV_Form : public StatementForm {
    Q_OBJECT
public:
    TGV_Form(const StatementWindowsContext& context, ProfitAndLossMode mode, QWidget* parent = nullptr);

    ProfitAndLossMode mode() const { return mode_; }
    // The chosen period; nothing (message shown) for a wrong free range.
    std::optional<EvaluationPeriod> period() const;
    // The rendered form pages (mode 5).
    const QStringList& pageImages() const { return images_; }

    void evaluate() override;
    void print() override;

private:
    void periodChoiceChanged();
    void showPage(int index);
    void renderForm();
    void showDeveloperList();

    ProfitAndLossMode mode_;
    DateRange year_;
    QComboBox* periodChoice_;
    QComboBox* month_;
    QComboBox* quarter_;
    QDateEdit* from_;
    QDateEdit* to_;
    QTabBar* pages_ = nullptr;
    QScrollArea* pageArea_ = nullptr;
    QLabel* page_ = nullptr;
    QStringList images_;
};

} // namespace kx::gui
