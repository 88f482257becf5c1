#pragma once
#include <QDialog>

class QComboBox;

namespace kx {
class Clock;
class Progress;
class UserQuestions;
struct CompanyState;
} // namespace kx

namespace kx::gui {

class YearListWidget;

// TBuja_n, "neues Buchungsjahr anlegen": the existing years and the year to
// create; "&Anlegen" creates it and accepts, a refusal keeps the window open.
class TBuja_n : public QDialog {
    Q_OBJECT
public:
    TBuja_n(const CompanyState& state, UserQuestions& ui, Progress& progress, const Clock& clock,
            QWidget* parent = nullptr);

private:
    void create();

    const CompanyState& state_;
    UserQuestions& ui_;
    Progress& progress_;
    YearListWidget* years_;
    QComboBox* year_;
};

} // namespace kx::gui
