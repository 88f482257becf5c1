#pragma once
#include "posting/postingengine.h"

#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace kx::gui {

// The windows the posting window opens but does not own. The main window
// sets them; an action whose link is unset stays disabled.
struct PostingWindowLinks {
    // The open-item list in pick-to-settle mode; account 0 lists every item ("OP-Ausgleich").
    std::function<std::optional<qint64>(QWidget* parent, qint64 account)> pickOpenItem;
    // Before storing a payment that settles request.pickedOpenItem: the
    // settlement window fills request.settlement; false = cancelled.
    std::function<bool(QWidget* parent, StoreRequest& request)> settleOpenItem;
    // "OP-Anlegen" on a posting that has an item, and "OP-Bearbeiten".
    std::function<void(QWidget* parent, qint64 buchNr)> editOpenItem;
    // "Buchung splitten": modal; the posting window is disabled and
    // minimised meanwhile, then starts a new record.
    std::function<void(QWidget* parent, const StoreRequest& current)> openSplit;
    // "Macrobuchungen": the template picker stores the template's postings through the engine.
    std::function<void(QWidget* parent)> applyTemplate;
};

} // namespace kx::gui
