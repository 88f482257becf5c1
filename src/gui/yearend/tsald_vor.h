#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;

namespace kx {
class Progress;
class UserQuestions;
struct CompanyState;
} // namespace kx

namespace kx::gui {

// TSald_vor, "Saldenvorträge buchen": the carry-forward account, the equity
// account, the switch to euro and the account filter. The caller shows the
// warning of a second run before the window opens.
class TSald_vor : public QDialog {
    Q_OBJECT
public:
    TSald_vor(const CompanyState& state, UserQuestions& ui, QWidget* parent = nullptr);
    const QString& filter() const { return filter_; }
    void setFilter(const QString& f) { filter_ = f; }

private:
    void editFilter();
    void run();

    const CompanyState& state_;
    UserQuestions& ui_;
    QComboBox* carry_;
    QComboBox* equity_;
    QCheckBox* euro_;
    QString filter_;
};

} // namespace kx::gui
