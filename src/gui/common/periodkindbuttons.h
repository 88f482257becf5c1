#pragma once
class QButtonGroup;
class QObject;
class QRadioButton;

namespace kx::gui {

// The period kinds of an evaluation window: "&Monat", "&Quartal",
// "&Buchungsjahr", "freier &Zeitraum" (RB_Monat, RB_Quartal,
// RB_Buchungsjahr, RB_Zeitraum), exclusive in one group owned by
// groupOwner, the month chosen. The caller lays them out.
struct PeriodKindButtons {
    QRadioButton* month = nullptr;
    QRadioButton* quarter = nullptr;
    QRadioButton* year = nullptr;
    QRadioButton* free = nullptr;
    QButtonGroup* group = nullptr;
};
PeriodKindButtons makePeriodKindButtons(QObject* groupOwner);

} // namespace kx::gui
