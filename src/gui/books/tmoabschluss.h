#pragma once
#include "books/monthclosing.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;

namespace kx {
class UserQuestions;
struct CompanyState;
} // namespace kx

namespace kx::gui {

// TMoabschluss, "Monatsabschluss": the open year's record with its twelve
// month flags. The record stays locked while the window is open;
// "&Übernehmen" writes the flags, "&Abbruch" discards the changes.
class TMoabschluss : public QDialog {
    Q_OBJECT
public:
    TMoabschluss(const CompanyState& state, RecordLocks& locks, UserQuestions& ui, QWidget* parent = nullptr);
    // False when the record could not be opened (the window then shows nothing to edit).
    bool isReady() const { return hold_.closing.has_value(); }

private:
    void apply();

    QString companyDir_;
    UserQuestions& ui_;
    MonthClosingHold hold_;
    std::array<QCheckBox*, 12> boxes_{};
};

} // namespace kx::gui
