#pragma once
#include "common/amount.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace kx {

class Database;

// One account as the year-end statements see it: its classification and its
// period amount (B_Saldo rounded to cents, in the account's natural sign).
struct StatementAccount {
    qint64 number = 0;
    QString name;
    int ebene0 = 0, ebene1 = 9999, ebene2 = 9999, ebene3 = 9999;
    int vatLine = 0;  // UST-POS
    int formLine = 0; // EAR
    bool creditNatured = false;
    Amount amount;
};

// A node of the classification: a BILANZ, KO_ART or KO_UART row.
struct StatementNode {
    int parent = 0; // Art / Art / Kontenart
    int key = 0;    // Bilanzpos / Kontenart / Unterordnung
    QString text;
};

// The classification tree and the accounts with their period amounts, read
// in one go; every block is then found in memory.
class StatementData {
public:
    // Level 1..3 nodes in table order, and the accounts by number.
    std::vector<StatementNode> positions, kinds, subKinds;

    void setAccounts(std::vector<StatementAccount> accounts);
    const std::vector<StatementAccount>& accounts() const { return accounts_; }
    // The accounts whose level field (0..3) holds key, by account number.
    const QList<int>& onLevel(int level, int key) const;

    // The signed sum: credit-natured accounts count +amount, debit-natured
    // ones -amount, over the accounts that pass the test.
    Amount signedSum(const std::function<bool(const StatementAccount&)>& test) const;

private:
    std::vector<StatementAccount> accounts_;
    std::array<QHash<int, QList<int>>, 4> byLevel_;
};

// Reads BILANZ, KO_ART, KO_UART and every account of KONTEN with its
// B_Saldo from the year's database; false and a German text on a read error.
bool readStatementData(Database& year, StatementData& out, QString* error);

// Which level field a block's condition tests ("Ebene<level>=<key>").
struct BlockKey {
    int level = 0;
    int key = 0;
    bool operator==(const BlockKey&) const = default;
};

// What a block adds to its statement: its amount and the lines that follow
// its accounts (items the statement adds itself).
struct BlockItem {
    QString text;
    Amount amount;
};
struct BlockOutcome {
    Amount amount;
    QList<BlockItem> items;
};

// How one statement treats its blocks: which accounts a block holds and what
// it amounts to.
struct SideRules {
    std::function<bool(const BlockKey&, const StatementAccount&)> widened; // extra members; may be empty
    std::function<BlockOutcome(const BlockKey&, const QList<const StatementAccount*>&)> evaluate;
};

struct StatementOptions {
    int depth = 3;            // 1..3
    bool allAccounts = false; // also accounts with amount 0 (depth 3 only)
};

// One line of a statement as a report page lays it out: the level gives
// its indentation, an account line its number.
struct StatementRow {
    enum class Kind { Position, Group, SubGroup, Account, Item };
    Kind kind = Kind::Position;
    QString text;
    qint64 account = 0; // Account rows
    Amount amount;
    bool operator==(const StatementRow&) const = default;
};

struct SideResult {
    Amount total;
    QStringList lines;
    // The same lines for a report page. With "nur bebuchte Konten" (depth 3
    // without every account) a heading whose amount is 0 and under which no
    // account or item line stands is left out as well: it would be a zero
    // line of nothing booked.
    QList<StatementRow> rows;
};

// One side of a statement (BILANZ rows of one Art) with its lines.
SideResult buildSide(const StatementData& data, int art, const StatementOptions& options, const SideRules& rules);

// The text lines of a statement.
namespace statementline {
// Amounts as "###,###,###,##0.00" with German separators.
QString amountText(Amount amount);
QString position(const QString& text, Amount amount);
QString kind(const QString& text, Amount amount);
QString subKind(const QString& text, Amount amount);
QString account(const StatementAccount& account);
// A line the statement adds among the account lines of a block.
QString item(const QString& text, Amount amount);
} // namespace statementline

// The lines of a filled template text (empty for an empty text).
QStringList templateLines(const QString& filledText);

} // namespace kx
