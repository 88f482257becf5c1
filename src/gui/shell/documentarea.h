#pragma once
#include <QMdiArea>

namespace kx::gui {

// The document area: holds the document windows; while it is empty and the
// picture is not switched off it shows the background gradient with the logo.
// A window whose minimum is wider or higher than the area (a small screen
// beside the account manager) is reached with the area's scroll bars.
class DocumentArea : public QMdiArea {
    Q_OBJECT
public:
    explicit DocumentArea(QWidget* parent = nullptr);

    void setBackgroundOff(bool off);

    bool isEmpty() const { return subWindowList().isEmpty(); }

    // Adds and shows a document window (it is deleted when closed, and its
    // frame with it). A window with a stored placement places itself
    // (placeWindow); any other gets the size it set, or its size hint, as
    // far as the area has room. Either way the frame lies inside the area,
    // and a window whose layout needs more room scrolls its content.
    QMdiSubWindow* addDocumentWindow(QWidget* window);

    // "Übereinander": full width, one below the other; "Nebeneinander":
    // full height, side by side; "Alle minimieren".
    void tileOneAboveAnother();
    void tileSideBySide();
    void minimiseAll();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool backgroundOff_ = false;
};

} // namespace kx::gui
