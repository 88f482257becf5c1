#pragma once
#include "postingwindowscontext.h"

class QLineEdit;
class QToolButton;
class QWidget;

namespace kx::gui {

// The account fields of the split and template masks share two aids of the
// posting window: the "zeige Kontenliste" button beside a field, and an
// account number dragged from a list (text/plain digits) onto the field.

// Lets field take a dropped account number; any other drop is refused, so
// a dragged name cannot end up in an account field.
void acceptAccountDrops(QLineEdit* field);

// The "..." button beside field: the account search ("Konto suchen") puts
// the chosen number into field and gives it the focus. It takes no focus
// itself, so pressing it does not count as leaving the field.
QToolButton* accountSearchButton(const PostingWindowsContext& context, QLineEdit* field, const char* objectName,
                                 QWidget* parent);

} // namespace kx::gui
