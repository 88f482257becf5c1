#pragma once
#include "reportdesigner.h"
#include "reportfiles.h"

#include "reportdata/designerchoices.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QTabWidget;

namespace kx::gui {

// TDruckeinstellung ("Druckerlayout definieren"): one radio button per
// project on the pages "Umsatzsteuer", "Journale", "Zahnungsverkehr" and
// "Werkzeuge"; "&Drucklayout ändern" opens the designer on the chosen one
// with sample values of its print kind.
class TDruckeinstellung : public QDialog {
    Q_OBJECT
public:
    TDruckeinstellung(const ReportContext& context, int year, UserQuestions& ui, QWidget* parent = nullptr);

    // Opens the designer on the chosen project (false: nothing chosen or
    // it cannot be read; the message has been shown).
    bool changeLayout();
    // Takes the designer instead of showing it modally (tests act on it).
    void setDesignerHook(std::function<void(ReportDesigner&)> hook) { designerHook_ = std::move(hook); }

private:
    ReportContext context_;
    UserQuestions& ui_;
    QList<DesignerChoice> choices_;
    QButtonGroup* group_ = nullptr;
    std::function<void(ReportDesigner&)> designerHook_;
};

// Opens the launcher for the open year.
void showDesignerLauncher(const CompanyState& state, UserQuestions& ui, QWidget* parent);

} // namespace kx::gui
