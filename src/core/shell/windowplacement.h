#pragma once
#include <QString>

namespace kx {

class SettingsStore;

// Where a document window stood when it was last closed, kept in the user
// settings section "WINPOS\" + window name with LEFT, TOP, WIDTH, HEIGHT,
// WINDOWSTATE and the list order SORT.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    QString sort;
    bool minimised = false;
};

// Which switches open a window maximised. The posting windows follow the
// user: any one of the program option "immer im maximaler Größe darstellen",
// the window's own WINDOWSTATE and the shared WinMax of section FENSTER
// maximises them. The other windows open maximised only when their own
// WINDOWSTATE and WinMax are both set.
enum class MaximiseRule {
    AnySwitch,
    BothSwitches,
};

// The designed size, the smallest size a stored one is raised to, the
// default order and the window's rule for opening maximised.
struct PlacementDefaults {
    int width = 0;
    int height = 0;
    int minWidth = 0;
    int minHeight = 0;
    QString sort;
    MaximiseRule rule = MaximiseRule::BothSwitches;
};

// alwaysMaximised is the program option; only windows of MaximiseRule::AnySwitch heed it.
WindowPlacement readWindowPlacement(const SettingsStore& settings, const QString& section,
                                    const PlacementDefaults& defaults, bool alwaysMaximised = false);

// Writes WINDOWSTATE ("1" maximised, else "0") and SORT; LEFT, TOP, WIDTH and
// HEIGHT only for a window in normal state, so a maximised or minimised
// window keeps the last normal geometry stored. WinMax of section FENSTER
// takes the closing window's maximised state: document windows share it, so
// the next window opens the way the user left the last one.
void writeWindowPlacement(SettingsStore& settings, const QString& section, const WindowPlacement& placement);

} // namespace kx
