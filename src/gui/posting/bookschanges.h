#pragma once
#include <QObject>

namespace kx::gui {

// What a window changed in the open year's books. A window that stores,
// changes or deletes postings, settles or edits open items or changes
// accounts announces it once after its write; every window that lists any
// of these reads its list again. The windows of the program share one
// notice (booksChanges()), so a list never shows a state another window
// has already changed.
class BooksChanges : public QObject {
    Q_OBJECT
public:
    enum Kind {
        Postings = 0x1,  // stored, changed, deleted or transferred postings
        OpenItems = 0x2, // created, settled, edited or removed open items
        Accounts = 0x4,  // accounts and their balances
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // source: the announcing window; it has already shown its own change
    // and ignores the notice.
    void announce(Kinds kinds, const QObject* source);

Q_SIGNALS:
    void changed(kx::gui::BooksChanges::Kinds kinds, const QObject* source);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BooksChanges::Kinds)

// The program's one notice.
BooksChanges& booksChanges();

// Calls refresh on receiver whenever another window announces a change of
// one of kinds; the connection ends with receiver.
template <class Receiver, class Refresh>
void followBooksChanges(Receiver* receiver, BooksChanges::Kinds kinds, Refresh refresh)
{
    QObject::connect(&booksChanges(), &BooksChanges::changed, receiver,
                     [receiver, kinds, refresh](BooksChanges::Kinds changed, const QObject* source) {
                         if (source != receiver && changed.testAnyFlags(kinds))
                             refresh();
                     });
}

} // namespace kx::gui
