/*
 * Holds the program's single notice; announce only emits the changed signal.
 */
#include "bookschanges.h"

namespace kx::gui {

void BooksChanges::announce(Kinds kinds, const QObject* source)
{
    Q_EMIT changed(kinds, source);
}

BooksChanges& booksChanges()
{
    static BooksChanges notice;
    return notice;
}

} // namespace kx::gui
