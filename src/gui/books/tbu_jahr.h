#pragma once
#include <QDialog>

namespace kx {
struct CompanyState;
}

namespace kx::gui {

class YearListWidget;

// TBu_jahr, "Buchungsjahr wechseln": the company's years, positioned on the
// open one; "&Auswählen" accepts with the chosen year.
class TBu_jahr : public QDialog {
    Q_OBJECT
public:
    explicit TBu_jahr(const CompanyState& state, QWidget* parent = nullptr);
    int chosenYear() const { return chosen_; }

private:
    YearListWidget* years_;
    int chosen_ = 0;
};

} // namespace kx::gui
