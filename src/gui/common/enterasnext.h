#pragma once
#include <QObject>

class QWidget;

namespace kx::gui {

// Enter in a field moves to the next field, as in every entry mask of the
// program; buttons keep Enter for themselves.
class EnterAsNext : public QObject {
    Q_OBJECT
public:
    // Installs the filter on every input field below root.
    static void install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace kx::gui
