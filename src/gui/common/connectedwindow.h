#pragma once
#include "store/database.h"

#include <QObject>
#include <utility>

namespace kx::gui {

// A window with its own connection to one directory's database. Its widgets,
// among them grids whose models hold queries on the connection, are destroyed
// before the connection is closed; the window itself needs no destructor.
template <class Window>
class ConnectedWindow : public Window {
public:
    template <class... WindowArgs>
    ConnectedWindow(const QString& dir, Database::Mode mode, WindowArgs&&... windowArgs)
        : Window(std::forward<WindowArgs>(windowArgs)...), database_(dir, mode)
    {
    }
    ~ConnectedWindow() override
    {
        while (!this->children().isEmpty())
            delete this->children().constFirst();
    }

protected:
    Database& database() { return database_; }

private:
    Database database_;
};

} // namespace kx::gui
