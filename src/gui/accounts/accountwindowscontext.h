#pragma once
#include <QString>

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
};

} // namespace kx::gui
