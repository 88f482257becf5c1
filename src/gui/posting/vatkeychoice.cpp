/*
 * Selects in a key combo box the VAT key that the two accounts preselect. If that key is not in
 * the list, findData gives -1, which is clamped to the first item. Returns whether the shown
 * selection moved.
 */
#include "vatkeychoice.h"

#include "posting/keypreselection.h"

#include <QComboBox>
#include <algorithm>

namespace kx::gui {

bool showPreselectedKey(QComboBox* keys, Database& year, bool withoutVat, qint64 soll, qint64 haben)
{
    if (!soll && !haben)
        return false;
    const int before = keys->currentIndex();
    keys->setCurrentIndex(std::max(0, keys->findData(preselectedVatKey(year, withoutVat, soll, haben))));
    return keys->currentIndex() != before;
}

} // namespace kx::gui
