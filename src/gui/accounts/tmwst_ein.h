#pragma once
#include "common/connectedwindow.h"

#include <QDialog>
#include <QTableView>
#include <memory>

class QToolButton;

namespace kx {
class RecordLocks;
class UserQuestions;
class VatKeyEditor;
} // namespace kx

namespace kx::gui {

class VatKeyEditModel;

// The key grid: a typed cell is handed to the model before the window acts.
class VatKeyGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void commitTyping();
    bool isTyping() const { return state() == QAbstractItemView::EditingState; }
};

// TMwSt_Ein, "Umsatzsteuersätze": the VAT keys of the open year in a grid
// with two record navigators and "OK". A row is written when the user
// leaves it; closing checks the tax accounts and renumbers the list
// positions, and stays open on a key whose tax account is missing. The
// window has its own connection to the year directory.
class TMwSt_Ein : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    TMwSt_Ein(const QString& yearDir, RecordLocks& locks, UserQuestions& ui, QWidget* parent = nullptr);
    ~TMwSt_Ein() override;

    // Every way of closing (OK, Escape, the window's close box) ends here.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QToolButton* navButton(const QString& name, const QString& text, const QString& hint);
    void goToRow(int row);
    void rowChanged(const QModelIndex& current, const QModelIndex& previous);
    void insertKey();
    void deleteKey();
    void postKey();
    void cancelKey();
    void refreshKeys();
    void afterReset(int row);

    UserQuestions& ui_;
    std::unique_ptr<VatKeyEditor> editor_;
    VatKeyEditModel* model_;
    VatKeyGrid* grid_;
    bool moving_ = false;
};

} // namespace kx::gui
