#pragma once

namespace kx {
class SettingsStore;
}

namespace kx::gui {

// Which areas of the main window the user has shown or switched off, and the
// navigation bar's open group; kept in the settings section "Masken".
struct ViewFlags {
    bool navigationBar = true;  // VIS_OutlookGroup
    bool accountManager = true; // VIS_AP_Kontenmanager
    bool accountTree = true;    // VIS_AdvPanelGroup1
    bool accountList = true;    // VIS_AdvPanelGroup2
    bool startPageOff = false;  // VIS_E_PAHTML_Off
    bool backgroundOff = false; // VIS_E_Hintergrund_Off
    int openGroup = 8;          // OutlookGroup

    static ViewFlags load(const SettingsStore& settings);
    void save(SettingsStore& settings) const;
};

} // namespace kx::gui
