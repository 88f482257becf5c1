#pragma once
#include <QList>
#include <QString>
#include <array>

namespace kx::gui {

// One node of the classification tree as the account manager shows it: its
// text and the four classification codes Ebene0..Ebene3 (9999 above its level).
struct AccountTreeNode {
    QString text;
    std::array<int, 4> levels{9999, 9999, 9999, 9999};
    QList<AccountTreeNode> children;
};

} // namespace kx::gui
