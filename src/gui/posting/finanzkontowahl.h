#pragma once
#include "common/connectedwindow.h"
#include "postingwindowscontext.h"

#include "posting/entrymask.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace kx::gui {

// "Buchen auf Finanzkonto": picks the financial account the cash book is
// kept for. The main window then opens TBuchen in cash-book mode with
// chosen()->number and cashBookText(name, range).
class Finanzkontowahl : public ConnectedWindow<QDialog> {
    Q_OBJECT
public:
    explicit Finanzkontowahl(const PostingWindowsContext& context, QWidget* parent = nullptr);

    const std::optional<CashAccount>& chosen() const { return chosen_; }
    // The text TBuchen takes in cash-book mode: name, "~#~", range.
    QString cashText() const;

private:
    void take();

    PostingWindowsContext ctx_;
    QList<CashAccount> accounts_;
    QTableWidget* grid_ = nullptr;
    std::optional<CashAccount> chosen_;
};

} // namespace kx::gui
