/*
 * Creates the four period radio buttons without a parent and joins them in one exclusive
 * QButtonGroup; they get a parent only when the caller puts them into a layout.
 */
#include "periodkindbuttons.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace kx::gui {

PeriodKindButtons makePeriodKindButtons(QObject* groupOwner)
{
    PeriodKindButtons b;
    const auto button = [](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    b.month = button("RB_Monat", QStringLiteral("&Monat"));
    b.quarter = button("RB_Quartal", QStringLiteral("&Quartal"));
    b.year = button("RB_Buchungsjahr", QStringLiteral("&Buchungsjahr"));
    b.free = button("RB_Zeitraum", QStringLiteral("freier &Zeitraum"));
    b.group = new QButtonGroup(groupOwner);
    for (QRadioButton* r : {b.month, b.quarter, b.year, b.free})
        b.group->addButton(r);
    // A QButtonGroup is exclusive by default, so checking any other button clears the month.
    b.month->setChecked(true);
    return b;
}

} // namespace kx::gui
