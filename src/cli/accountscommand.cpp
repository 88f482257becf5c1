/*
 * Implements the "accounts" command. It reads fixed columns of the open year's KONTEN rows for one
 * account group and prints them either as a flat list or placed under the nodes of the
 * classification tree. In tree mode each account is matched against the tree's nodes in pre-order,
 * taking the first keyed, non-root node whose four levels equal the account's. The tree is then
 * written recursively, either as nested JSON or as indented text that shows each node's --class
 * value. Accounts that match no node are left out of the tree output.
 */
#include "context.h"

#include "accounts/accountgroups.h"
#include "accounts/accountrecord.h"
#include "accounts/classification.h"

#include <QJsonArray>
#include <QMultiHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace kx::cli {

namespace {

// These columns set both the SQL read and the list's column order. Tree output also needs Ebene0
// to Ebene3, Kontonummer and Kontobezeichnung to be among them.
const QStringList kColumns = {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"),
                              QStringLiteral("Ebene0"),      QStringLiteral("Ebene1"),
                              QStringLiteral("Ebene2"),      QStringLiteral("Ebene3"),
                              QStringLiteral("Steuersatz"),  QStringLiteral("UST-POS"),
                              QStringLiteral("Saldo"),       QStringLiteral("B_Saldo")};

// Null level columns become kNoLevel, so they can equal a node's unset levels. Levels missing from
// the fields keep LevelKey's defaults.
LevelKey levelOf(const Fields& account)
{
    LevelKey k;
    for (const auto& [name, value] : account) {
        const int v = value.isNull() ? kNoLevel : value.toInt();
        if (name == QLatin1String("Ebene0"))
            k.ebene0 = v;
        else if (name == QLatin1String("Ebene1"))
            k.ebene1 = v;
        else if (name == QLatin1String("Ebene2"))
            k.ebene2 = v;
        else if (name == QLatin1String("Ebene3"))
            k.ebene3 = v;
    }
    return k;
}

// A linear search; it returns a null QVariant when the field is absent.
QVariant valueOf(const Fields& f, const QString& name)
{
    for (const auto& [n, v] : f)
        if (n == name)
            return v;
    return {};
}

// A place in the classification as account add --class takes it:
// "Ebene0,Ebene1,Ebene2,Ebene3", 9999 for an unset level.
QString classOption(const LevelKey& k)
{
    // For example, levels 1, 9999, 9999, 9999 give "1,9999,9999,9999", the same text the add
    // subcommand of account accepts for --class.
    return QStringLiteral("%1,%2,%3,%4").arg(k.ebene0).arg(k.ebene1).arg(k.ebene2).arg(k.ebene3);
}

// The classification tree with each account below the node of its levels.
void printTree(const Context& c, const ClassificationTree& tree, const QList<Fields>& accounts)
{
    // Maps a node index to the indexes of its accounts in the accounts list.
    QMultiHash<int, int> accountsOfNode;
    for (int a = 0; a < accounts.size(); ++a) {
        const LevelKey k = levelOf(accounts[a]);
        // The break means an account whose key several nodes share goes only under the first of
        // them in pre-order. The cost is accounts × nodes.
        for (int n : tree.preOrder())
            if (tree.node(n).hasKey && n != ClassificationTree::root() && tree.node(n).key == k) {
                accountsOfNode.insert(n, a);
                break;
            }
    }
    auto accountsAt = [&](int n) {
        // QMultiHash returns the values of one key newest first, so sorting restores the order of
        // the accounts list.
        QList<int> list = accountsOfNode.values(n);
        std::sort(list.begin(), list.end());
        return list;
    };
    if (c.out().json()) {
        // A std::function lets the lambda call itself for the children.
        std::function<QJsonObject(int)> nodeJson = [&](int n) {
            const auto& node = tree.node(n);
            QJsonObject o{{QStringLiteral("Text"), node.text}};
            // The root's key is written in JSON when it has one, while the text form leaves out
            // the root's --class.
            if (node.hasKey) {
                o.insert(QStringLiteral("Klasse"), classOption(node.key));
                o.insert(QStringLiteral("Ebene0"), node.key.ebene0);
                o.insert(QStringLiteral("Ebene1"), node.key.ebene1);
                o.insert(QStringLiteral("Ebene2"), node.key.ebene2);
                o.insert(QStringLiteral("Ebene3"), node.key.ebene3);
            }
            QJsonArray konten;
            for (int a : accountsAt(n))
                konten.append(QJsonObject{
                    {QStringLiteral("Kontonummer"), valueOf(accounts[a], QStringLiteral("Kontonummer")).toLongLong()},
                    {QStringLiteral("Kontobezeichnung"), valueOf(accounts[a], QStringLiteral("Kontobezeichnung")).toString()}});
            // Empty account and child arrays are left out, so leaf nodes have no Unterebenen key.
            if (!konten.isEmpty())
                o.insert(QStringLiteral("Konten"), konten);
            QJsonArray children;
            for (int child : node.children)
                children.append(nodeJson(child));
            if (!children.isEmpty())
                o.insert(QStringLiteral("Unterebenen"), children);
            return o;
        };
        // The whole JSON document is built in memory before it is written.
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(nodeJson(ClassificationTree::root())).toJson());
        return;
    }
    QString text;
    std::function<void(int, int)> print = [&](int n, int depth) {
        // Each level indents two spaces, and a node's accounts go two spaces further than the
        // node.
        const QString indent(depth * 2, QLatin1Char(' '));
        const auto& node = tree.node(n);
        text += indent + node.text;
        if (node.hasKey && n != ClassificationTree::root())
            text += QStringLiteral("  --class ") + classOption(node.key);
        text += QLatin1Char('\n');
        for (int a : accountsAt(n))
            text += indent + QStringLiteral("  - ") + valueOf(accounts[a], QStringLiteral("Kontonummer")).toString()
                    + QLatin1Char(' ') + valueOf(accounts[a], QStringLiteral("Kontobezeichnung")).toString()
                    + QLatin1Char('\n');
        for (int child : tree.node(n).children)
            print(child, depth + 1);
    };
    print(ClassificationTree::root(), 0);
    QTextStream(stdout) << text;
}

} // namespace

// accounts [--group 0..3] [--tree]: the open year's chart of accounts, all or
// one account group, as a list or along the classification tree.
int runAccounts(Context& c)
{
    // Only the word "accounts" itself is allowed; everything else comes as options.
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("accounts erwartet keine weiteren Angaben."));
    std::optional<AccountGroup> group = AccountGroup::All;
    if (const auto text = c.option(QStringLiteral("group"))) {
        const auto index = parseInteger(*text);
        // A non-number and an index outside the groups accountGroupFromIndex knows both give
        // nullopt and the usage message.
        group = index ? accountGroupFromIndex(*index) : std::nullopt;
        if (!group)
            return c.fail(Usage, QStringLiteral("--group erwartet 0 (alle Konten), 1 (Sachkonten), 2 (Debitoren) "
                                                "oder 3 (Kreditoren)."));
    }
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    // No list at all means the read failed; an empty group gives an empty list.
    const std::optional<QList<QSqlRecord>> accounts = readAccountRows(year, *group, kColumns);
    if (!accounts)
        return c.fail(DataError, year.lastError());
    QList<Fields> rows;
    for (const QSqlRecord& account : *accounts)
        rows.append(fieldsOf(account));
    if (c.flag(QStringLiteral("tree"))) {
        // The tree is built from the same year, and a failed build is reported instead of printing
        // a partial tree.
        const ClassificationTree tree = ClassificationTree::build(year, ClassificationTree::Form::MainWindow);
        if (year.failed())
            return c.fail(DataError, year.lastError());
        printTree(c, tree, rows);
    } else
        c.out().list(rows, kColumns);
    return Success;
}

} // namespace kx::cli
