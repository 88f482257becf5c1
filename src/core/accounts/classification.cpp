/*
 * Builds the account classification tree from a year's BILANZ, KO_ART and KO_UART tables and turns
 * a chosen node into SQL filters. Nodes live in one flat list and refer to each other by index:
 * addNode links parent and child, preOrder gives the order shown, and findFirst searches that
 * order for the parent of each table row. Each node's LevelKey carries the codes of every level
 * above it, so the two filter methods need only the node itself.
 */
#include "classification.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace kx {

namespace {

// Indexed by the Ebene0 value 0..5; both arrays keep the same order.
const char* const kTreeTexts[] = {"Gewinn- und Verlustkonten", "Bilanz-Aktivkonten", "Bilanz-Passivkonten",
                                  "Saldenvortragskonten",      "Debitoren (Kunden)", "Kreditoren (Lieferanten)"};
const char* const kEditorTexts[] = {"Aufwand- und Ertragskonten", "Bilanz-Aktivkonten",  "Bilanz-Passivkonten",
                                    "Kontos ohne Zuordnung",      "Debitor (Kunde)",     "Kreditor (Lieferant)"};

// parentCode is the code of the row's parent on the level above, ownCode the row's own code on its
// level.
struct ClassRow {
    int parentCode;
    int ownCode;
    QString text;
};

// Reads one classification table in table order; an empty numeric field reads 0.
// Empty when the table cannot be read (db.failed()).
std::optional<QList<ClassRow>> readRows(Database& db, const QString& table, const QString& parentField, const QString& codeField,
                         const QString& textField)
{
    QList<ClassRow> rows;
    int p = -1, c = -1, t = -1;
    // Column positions are looked up once, on the first row; if any of the three names is missing
    // the callback stops at once and no row is kept.
    if (!db.forEachRow(QStringLiteral("SELECT * FROM ") + quoteName(table), [&](const QSqlQuery& q) {
            if (rows.isEmpty()) {
                const QSqlRecord rec = q.record();
                p = rec.indexOf(parentField), c = rec.indexOf(codeField), t = rec.indexOf(textField);
            }
            if (p < 0 || c < 0 || t < 0)
                return false;
            rows.append({q.value(p).toInt(), q.value(c).toInt(), q.value(t).toString()});
            return true;
        }))
        return std::nullopt;
    return rows;
}

} // namespace

QString kontoeinteilungTreeText(int ebene0)
{
    return ebene0 >= 0 && ebene0 <= 5 ? QString::fromUtf8(kTreeTexts[ebene0]) : QString();
}

QString kontoeinteilungEditorText(int ebene0)
{
    return ebene0 >= 0 && ebene0 <= 5 ? QString::fromUtf8(kEditorTexts[ebene0]) : QString();
}

int ClassificationTree::addNode(int parent, const QString& text, const LevelKey& key, bool hasKey)
{
    nodes_.append({text, key, hasKey, parent, {}});
    const int index = int(nodes_.size()) - 1;
    // Only the root is added with parent -1; children keep the order they are added in, which is
    // table order.
    if (parent >= 0)
        nodes_[parent].children.append(index);
    return index;
}

QList<int> ClassificationTree::preOrder() const
{
    QList<int> order;
    if (nodes_.isEmpty())
        return order;
    // Children are pushed in reverse so the first child is popped first. Example: root 0 with
    // children 1 and 2, node 1 with child 3, gives 0, 1, 3, 2.
    QList<int> stack{root()};
    while (!stack.isEmpty()) {
        const int n = stack.takeLast();
        order.append(n);
        const auto& ch = nodes_[n].children;
        for (auto it = ch.crbegin(); it != ch.crend(); ++it)
            stack.append(*it);
    }
    return order;
}

template <typename Pred> int ClassificationTree::findFirst(Pred pred) const
{
    // The root is never a match; -1 when no node matches. The order is built anew on each call.
    for (int n : preOrder())
        if (n != root() && pred(nodes_[n].key))
            return n;
    return -1;
}

ClassificationTree ClassificationTree::build(Database& db, Form form)
{
    ClassificationTree tree;
    tree.form_ = form;
    // The root carries a key only in the main window form, all four levels kNoLevel; every other
    // node has one.
    tree.addNode(-1, QStringLiteral("alle Konten"), LevelKey{}, form == Form::MainWindow);
    for (int e0 = 0; e0 <= 5; ++e0)
        tree.addNode(root(), kontoeinteilungTreeText(e0), LevelKey{e0, kNoLevel, kNoLevel, kNoLevel});

    // Each level's rows come grouped by parent: the parent is looked up when
    // the parent code changes and reused for the rows that follow.
    auto attach = [&tree](const QList<ClassRow>& rows, auto matchesParent, auto childKey) {
        // Empty rather than a code, so the first row always triggers a lookup whatever its parent
        // code is.
        std::optional<int> previousCode;
        int parent = -1;
        for (const ClassRow& row : rows) {
            if (previousCode != row.parentCode) {
                previousCode = row.parentCode;
                parent = tree.findFirst([&](const LevelKey& k) { return matchesParent(k, row.parentCode); });
            }
            // A row whose parent is not found is dropped. When a parent code occurs on more than
            // one node, only the first in shown order receives the rows.
            if (parent >= 0)
                tree.addNode(parent, row.text, childKey(tree.nodes_[parent].key, row));
        }
    };

    // A table that cannot be read ends the tree there, with db.failed() set for the caller.
    const auto balance =
        readRows(db, QStringLiteral("BILANZ"), QStringLiteral("Art"), QStringLiteral("Bilanzpos"), QStringLiteral("Bilanztext"));
    if (!balance)
        return tree;
    // BILANZ rows hang under the Kontoeinteilung node whose Ebene0 equals Art; the child key adds
    // Bilanzpos as Ebene1.
    attach(*balance,
           [](const LevelKey& k, int art) { return k.ebene0 == art && k.ebene1 == kNoLevel; },
           [](const LevelKey& p, const ClassRow& r) { return LevelKey{p.ebene0, r.ownCode, kNoLevel, kNoLevel}; });
    const auto kinds =
        readRows(db, QStringLiteral("KO_ART"), QStringLiteral("Art"), QStringLiteral("Kontenart"), QStringLiteral("Art des Kontos"));
    if (!kinds)
        return tree;
    // KO_ART rows hang under the first BILANZ node whose code equals Art, keeping that node's
    // Ebene0.
    attach(*kinds,
           [](const LevelKey& k, int art) { return k.ebene1 == art && k.ebene2 == kNoLevel; },
           [](const LevelKey& p, const ClassRow& r) { return LevelKey{p.ebene0, r.parentCode, r.ownCode, kNoLevel}; });
    const auto subKinds = readRows(db, QStringLiteral("KO_UART"), QStringLiteral("Kontenart"), QStringLiteral("Unterordnung"),
                                   QStringLiteral("Unterordnungstext"));
    if (!subKinds)
        return tree;
    attach(*subKinds,
           [](const LevelKey& k, int kind) { return k.ebene2 == kind && k.ebene3 == kNoLevel; },
           [](const LevelKey& p, const ClassRow& r) { return LevelKey{p.ebene0, p.ebene1, r.parentCode, r.ownCode}; });
    return tree;
}

bool ClassificationTree::isLeaf(int index) const
{
    // The root never counts as a leaf, even when nothing was read below it.
    return index != root() && nodes_[index].children.isEmpty();
}

QStringList ClassificationTree::path(int index) const
{
    QStringList texts;
    // Stops at the root, which is left out; for the root itself the list is empty.
    for (int n = index; n > root(); n = nodes_[n].parent)
        texts.prepend(nodes_[n].text);
    return texts;
}

SqlFragment ClassificationTree::accountFilter(int index) const
{
    const Node& n = nodes_[index];
    SqlFragment filter;
    if (!n.hasKey)
        return filter;
    const std::pair<const char*, int> levels[] = {
        {"Ebene3=?", n.key.ebene3}, {"Ebene2=?", n.key.ebene2}, {"Ebene1=?", n.key.ebene1}, {"Ebene0=?", n.key.ebene0}};
    // Unset levels are skipped. Example: key {1, 10, kNoLevel, kNoLevel} gives "Ebene1=? AND
    // Ebene0=?" with binds 10, 1. The main window's root has a key but no set level, so its filter
    // is empty too.
    for (const auto& [fragment, value] : levels) {
        if (value >= kNoLevel)
            continue;
        if (!filter.sql.isEmpty())
            filter.sql += QStringLiteral(" AND ");
        filter.sql += QLatin1String(fragment);
        filter.binds.append(value);
    }
    return filter;
}

SqlFragment ClassificationTree::deepestLevelFilter(int index) const
{
    const Node& n = nodes_[index];
    if (!n.hasKey)
        return {};
    const std::pair<const char*, int> levels[] = {{" WHERE Ebene3=?", n.key.ebene3},
                                                  {" WHERE Ebene2=?", n.key.ebene2},
                                                  {" WHERE Ebene1=?", n.key.ebene1},
                                                  {" WHERE Ebene0=?", n.key.ebene0}};
    // The deepest set level wins: the same key gives " WHERE Ebene1=?" with bind 10.
    for (const auto& [fragment, value] : levels)
        if (value < kNoLevel)
            return {QLatin1String(fragment), {value}};
    return {};
}

} // namespace kx
