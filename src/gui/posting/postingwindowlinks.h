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
    // "Macrobuchungen": the template picker; a single template comes back
    // for the mask, a multi-line one is stored as a split posting (nullopt)
    // into area, the Art of the posting window (0 batch, 1 dialog). The cash
    // book passes its account: the picker offers "nur Konto <n>".
    std::function<std::optional<StoreRequest>(QWidget* parent, int area, qint64 account)> applyTemplate;
    // The check's window actions: the account assistant for a missing
    // account, and the open-item window over the item an invoice opens.
    std::function<void(QWidget* parent, qint64 number)> createAccount;
    std::function<std::optional<OpenItem>(QWidget* parent, const OpenItem& draft)> confirmOpenItem;
    // The main window's account list follows an account field while it is
    // typed in: by number for a number, else by name.
    std::function<void(const QString& typed)> followAccount;
    // "Buchungseingabe tauschen": flips the program's option that puts the
    // posting table below the entry mask.
    std::function<void()> toggleMaskPosition;
};

} // namespace kx::gui
