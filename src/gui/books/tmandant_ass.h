#pragma once
#include "companywindowscontext.h"
#include "mandantasspages.h"

#include "books/companies.h"
#include "shell/companyform.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace kx::gui {

// TMandant_Ass: the company wizard that makes a new company or changes one.
// It collects the values of its four pages and hands them to the core, which
// writes the record, the directories, the tables and MANDANT.CFG.
class TMandant_Ass : public QDialog {
    Q_OBJECT
public:
    // mandant: the company to edit (modes 1 to 4); ignored for a new company.
    TMandant_Ass(const CompanyWindowsContext& context, WizardMode mode, int mandant, QWidget* parent = nullptr);

    int currentPage() const;
    // The outcome of "&Speichern" (ok, the new company's key and directories).
    const CompanyResult& saved() const { return result_; }

private:
    void buildButtons();
    void loadNewCompany();
    void loadExistingCompany();
    void showInput(const CompanyInput& input);
    CompanyInput collectInput() const;
    void fillCharts(const QString& selected);
    void fillCollectiveLists(const QString& accountsDir, int payables, int receivables);
    void chartChanged();
    void fiscalYearChoiceChanged();
    void goToPage(int page);
    void save();
    void openTaxOfficeSearch();

    CompanyWindowsContext ctx_;
    WizardMode mode_;
    int mandant_;
    CompanyInput loaded_;
    CompanyResult result_;
    MandantAssPages pages_;
    QTabWidget* pageControl_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kx::gui
