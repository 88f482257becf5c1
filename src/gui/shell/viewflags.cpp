/*
 * Reads and writes the view flags in the settings section Masken, one key per field.
 */
#include "viewflags.h"

#include "store/settingsstore.h"

namespace kx::gui {

namespace {
const QString kSection = QStringLiteral("Masken");
}

ViewFlags ViewFlags::load(const SettingsStore& s)
{
    ViewFlags f;
    // A missing key takes the default given here: 1 for the four areas shown by default and 0 for
    // the two off switches. Any non-zero stored value counts as true.
    f.navigationBar = s.readFlag(kSection, QStringLiteral("VIS_OutlookGroup"), 1) != 0;
    f.accountManager = s.readFlag(kSection, QStringLiteral("VIS_AP_Kontenmanager"), 1) != 0;
    f.accountTree = s.readFlag(kSection, QStringLiteral("VIS_AdvPanelGroup1"), 1) != 0;
    f.accountList = s.readFlag(kSection, QStringLiteral("VIS_AdvPanelGroup2"), 1) != 0;
    f.startPageOff = s.readFlag(kSection, QStringLiteral("VIS_E_PAHTML_Off"), 0) != 0;
    f.backgroundOff = s.readFlag(kSection, QStringLiteral("VIS_E_Hintergrund_Off"), 0) != 0;
    bool ok = false;
    // The group is stored as text, which is trimmed and parsed. A value that does not parse as a
    // number, such as letters, falls back to 8.
    const int group = s.readString(kSection, QStringLiteral("OutlookGroup"), QStringLiteral("8")).trimmed().toInt(&ok);
    f.openGroup = ok ? group : 8;
    return f;
}

void ViewFlags::save(SettingsStore& s) const
{
    // This only writes the values; no sync is called here.
    s.writeString(kSection, QStringLiteral("OutlookGroup"), QString::number(openGroup));
    s.writeFlag(kSection, QStringLiteral("VIS_OutlookGroup"), navigationBar);
    s.writeFlag(kSection, QStringLiteral("VIS_AP_Kontenmanager"), accountManager);
    s.writeFlag(kSection, QStringLiteral("VIS_AdvPanelGroup1"), accountTree);
    s.writeFlag(kSection, QStringLiteral("VIS_AdvPanelGroup2"), accountList);
    s.writeFlag(kSection, QStringLiteral("VIS_E_PAHTML_Off"), startPageOff);
    s.writeFlag(kSection, QStringLiteral("VIS_E_Hintergrund_Off"), backgroundOff);
}

} // namespace kx::gui
