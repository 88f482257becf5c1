#pragma once
#include <QtGlobal>

class QComboBox;

namespace kx {
class Database;
}

namespace kx::gui {

// Shows in a key list (items carrying the key numbers) the key that the
// accounts preselect; whether the shown key changed. Without an account
// the list stays as it is.
bool showPreselectedKey(QComboBox* keys, Database& year, bool withoutVat, qint64 soll, qint64 haben);

} // namespace kx::gui
