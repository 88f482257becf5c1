#pragma once
#include "postingwindowscontext.h"

#include "common/connectedwindow.h"
#include "posting/openitemcreation.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kx::gui {

// TOp_Anlegen "offenen Posten anlegen": the terms of one open item. In
// create mode it edits the item the check prepared, and the engine stores it
// with the posting; in edit mode it writes the stored item itself.
class TOp_Anlegen : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    // Create mode over the prepared item (address terms already applied).
    TOp_Anlegen(const PostingWindowsContext& ctx, const OpenItem& draft, QWidget* parent = nullptr);
    // What startOpenItemWindow decided: create, edit or a settled item (read only).
    TOp_Anlegen(const PostingWindowsContext& ctx, const OpenItemWindowStart& start, QWidget* parent = nullptr);

    // The item as "Speichern" left it (stored in edit mode).
    const OpenItem& item() const { return item_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void show(const OpenItem& item);
    void takeFields();
    void save();

    PostingWindowsContext ctx_;
    OpenItem item_;
    bool edit_ = false;
    bool readOnly_ = false;
    QLabel* notice_ = nullptr;
    QLabel* konto_ = nullptr;
    QLabel* beleg_ = nullptr;
    QLabel* datum_ = nullptr;
    QLineEdit* bezeichnung_ = nullptr;
    QLineEdit* betrag_ = nullptr;
    QLineEdit* skonto1_ = nullptr;
    QDateEdit* termin1_ = nullptr;
    QLineEdit* skonto2_ = nullptr;
    QDateEdit* termin2_ = nullptr;
    QDateEdit* termin3_ = nullptr;
    QPlainTextEdit* bemerkung_ = nullptr;
    QPushButton* speichern_ = nullptr;
    QPushButton* abbruch_ = nullptr;
};

// For PostingHooks::confirmOpenItem: the window over the prepared item;
// nullopt for "&Abbruch" (the posting is stored all the same).
std::optional<OpenItem> confirmOpenItemWindow(const PostingWindowsContext& ctx, QWidget* parent, const OpenItem& draft);

// "OP-Bearbeiten" of the posting window: the window in edit mode for the
// item the stored posting buchNr created. A posting without one, or whose
// item is gone, shows "Achtung: Der OP wurde nicht gefunden!".
void editOpenItemOfPosting(const PostingWindowsContext& ctx, QWidget* parent, qint64 buchNr);

} // namespace kx::gui
