#pragma once
#include "companywindowscontext.h"

#include "books/datasession.h"

#include <QDialog>

class QStandardItemModel;
class QTableView;

namespace kx::gui {

// TMandant_be: the company chooser. Lists the companies by MandantenNr, makes,
// edits and deletes them through the wizard and the core, and opens the
// chosen one ("OK").
class TMandant_be : public QDialog {
    Q_OBJECT
public:
    explicit TMandant_be(const CompanyWindowsContext& context, QWidget* parent = nullptr);

    // Key `Mandant` of the selected row, 0 when the list is empty.
    int selectedCompany() const;
    // What opening the chosen company gave (valid after "OK" closed the chooser).
    const OpenedYear& opened() const { return opened_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildNavigator(QLayout* into);
    void reload(int select);
    void moveTo(int row);
    void confirm();
    void cancel();
    void newCompany();
    void editCompany();
    void deleteCompany();
    int runWizardForNewCompany();

    CompanyWindowsContext ctx_;
    OpenedYear opened_;
    QStandardItemModel* model_;
    QTableView* grid_;
};

} // namespace kx::gui
