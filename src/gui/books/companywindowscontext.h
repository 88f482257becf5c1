#pragma once

namespace kx {
class Clock;
class DataSession;
class SettingsStore;
class UserQuestions;
} // namespace kx

namespace kx::gui {

// What the company chooser and the company wizard need from the running
// program: the data session with the company state, the question dialog,
// the clock and the workstation settings.
struct CompanyWindowsContext {
    DataSession& session;
    UserQuestions& ui;
    const Clock& clock;
    SettingsStore& settings;
    // The wizard's passwords are editable only while the password-protection
    // action is enabled.
    bool passwordsEditable = false;
};

} // namespace kx::gui
