#pragma once
#include "access/signon.h"

namespace kx {
class DataSession;
class UserQuestions;
} // namespace kx

namespace kx::gui {

class THauptfenster;
class TFM_Pass;

// The sign-on of the running program: when a protected company is opened,
// the last sign-on is tried first and "Benutzeranmeldung" asked only when it
// does not open this company; a successful sign-on in the window sets the
// main window's actions for its role. Cancelling leaves the company closed
// (the company flow then ends the program).
class SignOnShell {
public:
    SignOnShell(DataSession& session, UserQuestions& ui, THauptfenster& main);
    ~SignOnShell();
    SignOnShell(const SignOnShell&) = delete;
    SignOnShell& operator=(const SignOnShell&) = delete;

    TFM_Pass* window() const { return window_; }

private:
    bool signOnAtOpening();

    DataSession& session_;
    THauptfenster& main_;
    SignOn signOn_;
    TFM_Pass* window_;
};

} // namespace kx::gui
