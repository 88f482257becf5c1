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
};

// The designed size, the smallest size a stored one is raised to, and the default order.
struct PlacementDefaults {
    int width = 0;
    int height = 0;
    int minWidth = 0;
    int minHeight = 0;
    QString sort;
};

// Maximised only when WINDOWSTATE of the section and WinMax of section FENSTER are both set.
WindowPlacement readWindowPlacement(const SettingsStore& settings, const QString& section,
                                    const PlacementDefaults& defaults);
// A maximised window keeps its last normal geometry.
void writeWindowPlacement(SettingsStore& settings, const QString& section, const WindowPlacement& placement);

} // namespace kx
