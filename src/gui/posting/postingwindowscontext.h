#pragma once

namespace kx {
class Clock;
struct CompanyState;
class SettingsStore;
class UserQuestions;
} // namespace kx

namespace kx::gui {

// What the posting windows need of the open company-year. Each window opens
// its own connection to state.Jahrverzeichnis and reads the engine's
// settings (readPostingSettings) when it opens.
struct PostingWindowsContext {
    const CompanyState& state;
    UserQuestions& ui;
    const Clock& clock;
    SettingsStore& settings; // window placement and the program's options
};

} // namespace kx::gui
