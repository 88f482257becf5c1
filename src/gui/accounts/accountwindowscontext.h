#pragma once
#include "reportdata/printjob.h"

#include <QString>
#include <functional>

class QWidget;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// What the account windows need of the open company-year: each window opens
// its own connection to the year directory.
struct AccountWindowsContext {
    QString yearDir;       // J
    QString companyDir;    // M, for the currency table
    int fiscalYear = 0;
    UserQuestions* ui = nullptr;
    // Hands a project and the rows to print to the print dialog; unset where
    // the window is opened without one (printing is then off).
    std::function<void(QWidget* parent, int kind, const QString& project, const ReportDataset& rows)> print{};
};

} // namespace kx::gui
