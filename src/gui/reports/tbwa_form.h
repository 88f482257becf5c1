#pragma once
#include "books/companystate.h"
#include "reports/bwa.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// TBWA_Form: the business analysis. The period is chosen on the left; "Auswertung starten"
// computes the line table into the session's report values and shows the printed analysis
// page by page, one tab per page; "Drucken" hands the same job to "Druckerausgabe".
class TBWA_Form : public QWidget {
    Q_OBJECT
public:
    TBWA_Form(const CompanyState& state, UserQuestions& ui, QWidget* parent = nullptr);

    // "Auswertung starten": false when the period is refused, the computation
    // fails or is cancelled (a message has been shown then, except on cancel).
    bool evaluate();
    void print();

    // The pages of the last evaluation as shown on the tabs.
    const QList<QImage>& pages() const { return pages_; }
    // The period the controls describe; nothing (message shown) when the free range is refused.
    std::optional<EvaluationPeriod> chosenPeriod();

private:
    void buildControls();
    void periodChanged();
    // Lays out the printed analysis and puts one tab per page; the empty
    // page when there is none.
    void renderPages();
    void showEmptyPage();

    CompanyState state_;
    UserQuestions& ui_;
    std::optional<BwaSetup> setup_;
    QList<QImage> pages_;

    QRadioButton* month_ = nullptr;
    QRadioButton* quarter_ = nullptr;
    QRadioButton* year_ = nullptr;
    QRadioButton* free_ = nullptr;
    QComboBox* monthList_ = nullptr;
    QComboBox* quarterList_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* euro_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* periodText_ = nullptr;
    QTabWidget* tabs_ = nullptr;
};

} // namespace kx::gui
