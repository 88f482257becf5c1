#pragma once
#include "common/sqlfragment.h"

#include <QList>
#include <QString>

namespace kx {

class Database;

// "No entry" on a classification level.
inline constexpr int kNoLevel = 9999;

// The place of an account or a tree node: Kontoeinteilung (Ebene0) and the
// codes of BILANZ, KO_ART and KO_UART below it, kNoLevel where unset.
struct LevelKey {
    int ebene0 = kNoLevel;
    int ebene1 = kNoLevel;
    int ebene2 = kNoLevel;
    int ebene3 = kNoLevel;

    bool operator==(const LevelKey&) const = default;
};

// The six Kontoeinteilung values name themselves differently in the tree
// ("Gewinn- und Verlustkonten") and in the account editor's list
// ("Aufwand- und Ertragskonten"); empty outside 0..5.
QString kontoeinteilungTreeText(int ebene0);
QString kontoeinteilungEditorText(int ebene0);

// The classification tree "Kontenaufbau": the root "alle Konten", the six
// Kontoeinteilung nodes and below them the rows of BILANZ, KO_ART and KO_UART
// of a year's data set. A plain structure that windows render.
class ClassificationTree {
public:
    // The main window's tree keys its root with four kNoLevel; the outline of
    // the wizard and the account list leaves the root without key and opens
    // its first level after building.
    enum class Form { MainWindow, Outline };

    struct Node {
        QString text;
        LevelKey key;
        bool hasKey = true;
        int parent = -1;       // index into nodes(); -1 for the root
        QList<int> children;   // in the order shown
    };

    // Reads the three classification tables of db in table order. Rows whose
    // parent is not in the tree are left out. A table that cannot be read
    // ends the tree there; db.failed() tells.
    static ClassificationTree build(Database& db, Form form);

    Form form() const { return form_; }
    const QList<Node>& nodes() const { return nodes_; }
    const Node& node(int index) const { return nodes_[index]; }
    static constexpr int root() { return 0; }
    // The outline shows its first level opened after building.
    bool expandsFirstLevel() const { return form_ == Form::Outline; }

    // A node an account may be put on: no children and not the root.
    bool isLeaf(int index) const;
    // Indexes of all nodes, parents before their children, siblings in order.
    QList<int> preOrder() const;
    // The node texts from below the root down to index, for a caption.
    QStringList path(int index) const;

    // The main window's account filter: every set level, deepest first,
    // joined by " AND " ("Ebene3=? AND Ebene2=? AND Ebene1=? AND Ebene0=?");
    // empty for the root.
    SqlFragment accountFilter(int index) const;
    // The account list's filter: the deepest set level only
    // (" WHERE Ebene3=?", else Ebene2, Ebene1, Ebene0); empty for a node
    // without key.
    SqlFragment deepestLevelFilter(int index) const;

private:
    int addNode(int parent, const QString& text, const LevelKey& key, bool hasKey = true);
    // First node after the root, in the order shown, that matches.
    template <typename Pred> int findFirst(Pred pred) const;

    Form form_ = Form::MainWindow;
    QList<Node> nodes_;
};

} // namespace kx
