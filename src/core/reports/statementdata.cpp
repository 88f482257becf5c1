/*
 * Loads the year-end classification (BILANZ positions, KO_ART kinds, KO_UART sub-kinds) and every
 * account with its rounded balance into StatementData, which indexes the accounts by each of their
 * four level fields, and then builds one side of a statement from that data as text lines and as
 * report rows. readStatementData must fill the data before buildSide runs. SideBuilder walks the
 * positions of one Art, their kinds and their sub-kinds, and turns each leaf into a block whose
 * members and amount come from SideRules. The statementline helpers pad each heading with dots and
 * right-align its amount.
 */
#include "statementdata.h"

#include "accounts/creditnature.h"
#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>
#include <algorithm>

namespace kx {

void StatementData::setAccounts(std::vector<StatementAccount> accounts)
{
    // Sorting before indexing keeps every list from onLevel in ascending account number. The
    // stored indices point into the sorted accounts_, so the index has to be rebuilt whenever the
    // accounts change.
    std::sort(accounts.begin(), accounts.end(),
              [](const StatementAccount& a, const StatementAccount& b) { return a.number < b.number; });
    accounts_ = std::move(accounts);
    // Clearing removes the keys of an earlier call, so an account that has dropped out can no
    // longer be found through a stale index.
    for (auto& levels : byLevel_)
        levels.clear();
    for (int i = 0; i < int(accounts_.size()); ++i) {
        const auto& a = accounts_[i];
        // Every account is entered once on each level. Accounts with a null level field all gather
        // under key 9999 on that level (see readStatementData).
        byLevel_[0][a.ebene0].append(i);
        byLevel_[1][a.ebene1].append(i);
        byLevel_[2][a.ebene2].append(i);
        byLevel_[3][a.ebene3].append(i);
    }
}

const QList<int>& StatementData::onLevel(int level, int key) const
{
    // The static empty list lets a missing key still return a reference that outlives the call.
    static const QList<int> none;
    // Out-of-range levels are clamped: -1 looks up level 0 and 7 looks up level 3.
    const auto& levels = byLevel_[std::clamp(level, 0, 3)];
    const auto it = levels.constFind(key);
    return it == levels.cend() ? none : *it;
}

Amount StatementData::signedSum(const std::function<bool(const StatementAccount&)>& test) const
{
    Amount sum;
    for (const auto& a : accounts_)
        if (test(a))
            sum += a.creditNatured ? a.amount : -a.amount;
    return sum;
}

bool readStatementData(Database& year, StatementData& out, QString* error)
{
    // fail reports the database's last error, so it only makes sense right after a failed
    // forEachRow.
    const auto fail = [&] {
        if (error)
            *error = year.lastError();
        return false;
    };
    struct Table {
        const char* sql;
        std::vector<StatementNode>* nodes;
    };
    // rowid keeps the table order the classification was delivered in.
    const Table tables[] = {
        {"SELECT Art, Bilanzpos, Bilanztext FROM BILANZ ORDER BY rowid", &out.positions},
        {"SELECT Art, Kontenart, \"Art des Kontos\" FROM KO_ART ORDER BY rowid", &out.kinds},
        {"SELECT Kontenart, Unterordnung, Unterordnungstext FROM KO_UART ORDER BY rowid", &out.subKinds},
    };
    for (const Table& t : tables) {
        // Clearing first makes a second read replace the nodes instead of appending to them. After
        // a failure, the lists read so far stay in out.
        t.nodes->clear();
        if (!year.forEachRow(QString::fromLatin1(t.sql), [&](const QSqlQuery& q) {
                // The columns are parent, key and text, in StatementNode's field order.
                t.nodes->push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
            }))
            return fail();
    }
    std::vector<StatementAccount> accounts;
    // A null level becomes 9999, the same default that StatementAccount carries, so unclassified
    // accounts do not mix with key 0. Ebene0 is not mapped this way: a null there gives 0.
    const auto level = [](const QVariant& v) { return v.isNull() ? 9999 : v.toInt(); };
    if (!year.forEachRow(QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Ebene3, "
                                        "\"UST-POS\", EAR, B_Saldo FROM KONTEN"),
                         [&](const QSqlQuery& q) {
                             StatementAccount a;
                             a.number = q.value(0).toLongLong();
                             a.name = q.value(1).toString();
                             a.ebene0 = q.value(2).toInt();
                             a.ebene1 = level(q.value(3));
                             a.ebene2 = level(q.value(4));
                             a.ebene3 = level(q.value(5));
                             a.vatLine = q.value(6).toInt();
                             a.formLine = q.value(7).toInt();
                             // The account's nature is derived from its first three levels only;
                             // ebene3 plays no part.
                             a.creditNatured = isCreditNatured(a.ebene0, a.ebene1, a.ebene2);
                             // The balance is read as a double and rounded to two places, so sums
                             // over many accounts add whole cents.
                             a.amount = Amount::fromDouble(q.value(8).toDouble()).round(2);
                             accounts.push_back(std::move(a));
                         }))
        return fail();
    // out's accounts are replaced only after every row has been read. A failed read leaves the
    // previous accounts and index in place.
    out.setAccounts(std::move(accounts));
    return true;
}

namespace statementline {

QString amountText(Amount amount) { return kx::amountText(2, amount.round(2).toDouble()); }

namespace {
QString filled(const QString& head, int width, Amount amount, int amountWidth)
{
    // Truncating leftJustified pads the head with dots to the given width and cuts longer text, so
    // the amount always starts at the same column. rightJustified does not truncate, so an amount
    // wider than amountWidth makes the line longer.
    return head.leftJustified(width, QLatin1Char('.'), true) + amountText(amount).rightJustified(amountWidth);
}
} // namespace

QString position(const QString& text, Amount amount)
{
    // Positions, kinds and sub-kinds are indented by 1, 3 and 5 blanks in a 64+14 layout. Accounts
    // and items use 63+13 with 7 and 8 blanks of indentation.
    return filled(QLatin1Char(' ') + text + QLatin1Char(' '), 64, amount, 14);
}
QString kind(const QString& text, Amount amount)
{
    return filled(QStringLiteral("   ") + text + QLatin1Char(' '), 64, amount, 14);
}
QString subKind(const QString& text, Amount amount)
{
    return filled(QStringLiteral("     ") + text + QLatin1Char(' '), 64, amount, 14);
}
QString account(const StatementAccount& a)
{
    return filled(QStringLiteral("       %1 %2 ").arg(a.number).arg(a.name), 63, a.amount, 13);
}
QString item(const QString& text, Amount amount)
{
    return filled(QStringLiteral("        <%1> ").arg(text), 63, amount, 13);
}

} // namespace statementline

QStringList templateLines(const QString& filledText)
{
    // Without this check, splitting an empty text would return one empty line instead of none.
    if (filledText.isEmpty())
        return {};
    return filledText.split(QLatin1Char('\n'));
}

namespace {

class SideBuilder {
public:
    SideBuilder(const StatementData& data, const StatementOptions& options, const SideRules& rules)
        : data_(data), options_(options), rules_(rules)
    {
    }

    SideResult side(int art)
    {
        SideResult out;
        bool anyPosition = false;
        for (const StatementNode& p : data_.positions) {
            // Only BILANZ rows whose Art matches belong to this side.
            if (p.parent != art)
                continue;
            anyPosition = true;
            QStringList children;
            QList<StatementRow> childRows;
            Amount amount;
            bool hasChildren = false;
            for (const StatementNode& k : data_.kinds) {
                if (k.parent != p.key)
                    continue;
                hasChildren = true;
                amount += kind(k, children, childRows);
            }
            // A position with no kind under it takes its amount and lines from the accounts whose
            // level-1 field holds its key, and these are always shown.
            if (!hasChildren)
                amount = block({1, p.key}, children, childRows, true);
            // Each position is a blank line, then its heading, then its kinds' lines. The heading
            // is written only after the children are built, because it needs their total.
            out.lines << QString() << statementline::position(p.text, amount) << children;
            addHeading(out.rows, {StatementRow::Kind::Position, p.text, 0, amount}, childRows);
            out.total += amount;
        }
        // An Art that has no BILANZ position becomes a single level-0 block keyed by the Art, and
        // it is always shown.
        if (!anyPosition)
            out.total = block({0, art}, out.lines, out.rows, true);
        return out;
    }

private:
    // Only accounts with an amount are shown: a heading over nothing shown
    // that amounts to 0 says nothing either.
    bool postedOnly() const { return options_.depth >= 3 && !options_.allAccounts; }

    void addHeading(QList<StatementRow>& rows, const StatementRow& heading, const QList<StatementRow>& children) const
    {
        // For example, at depth 3 without allAccounts, a group amounting to 0.00 with no account
        // or item row under it is dropped. A zero heading that does have rows under it is kept.
        if (postedOnly() && heading.amount.isZero() && children.isEmpty())
            return;
        rows << heading << children;
    }

    Amount kind(const StatementNode& k, QStringList& lines, QList<StatementRow>& rows)
    {
        // At depth 1 the kinds are not shown, but their amounts still add up into the position.
        const bool shown = options_.depth >= 2;
        QStringList children;
        QList<StatementRow> childRows;
        Amount amount;
        bool hasChildren = false;
        for (const StatementNode& u : data_.subKinds) {
            if (u.parent != k.key)
                continue;
            hasChildren = true;
            QStringList accountLines;
            QList<StatementRow> accountRows;
            // Account lines under a sub-kind appear only at depth 3. At lower depths, the sub-kind
            // counts only through its amount.
            const Amount sub = block({3, u.key}, accountLines, accountRows, options_.depth >= 3);
            if (options_.depth >= 3) {
                children << QString() << statementline::subKind(u.text, sub) << accountLines;
                addHeading(childRows, {StatementRow::Kind::SubGroup, u.text, 0, sub}, accountRows);
            }
            amount += sub;
        }
        // A kind without sub-kinds is filled from the level-2 block of its key, which is shown
        // from depth 2 on.
        if (!hasChildren)
            amount = block({2, k.key}, children, childRows, shown);
        if (shown) {
            lines << QString() << statementline::kind(k.text, amount) << children;
            addHeading(rows, {StatementRow::Kind::Group, k.text, 0, amount}, childRows);
        }
        return amount;
    }

    // The block's amount; its account and item lines go to lines when shown.
    Amount block(const BlockKey& key, QStringList& lines, QList<StatementRow>& rows, bool shown)
    {
        QList<const StatementAccount*> members;
        const auto& accounts = data_.accounts();
        // When a widened rule exists, every account is scanned and is a member if its level field
        // matches or the rule adds it. Otherwise the prebuilt index is used. Both ways list
        // members by account number.
        if (rules_.widened) {
            for (const auto& a : accounts)
                if (levelOf(a, key.level) == key.key || rules_.widened(key, a))
                    members.append(&a);
        } else {
            for (int i : data_.onLevel(key.level, key.key))
                members.append(&accounts[i]);
        }
        // The rules, not this builder, decide the block's amount, so it need not equal the sum of
        // the members' amounts.
        const BlockOutcome outcome = rules_.evaluate(key, members);
        if (shown) {
            QStringList blockLines;
            // Zero-amount accounts are listed only at depth 3 with allAccounts. In every other
            // shown case, only accounts with an amount appear.
            const bool all = options_.depth >= 3 && options_.allAccounts;
            for (const StatementAccount* a : members)
                if (all || !a->amount.isZero()) {
                    blockLines << statementline::account(*a);
                    rows << StatementRow{StatementRow::Kind::Account, a->name, a->number, a->amount};
                }
            for (const BlockItem& item : outcome.items) {
                blockLines << statementline::item(item.text, item.amount);
                rows << StatementRow{StatementRow::Kind::Item, item.text, 0, item.amount};
            }
            // The separating blank line is added only when the block produced at least one line.
            if (!blockLines.isEmpty())
                lines << QString() << blockLines;
        }
        return outcome.amount;
    }

    static int levelOf(const StatementAccount& a, int level)
    {
        switch (level) {
        case 0: return a.ebene0;
        case 1: return a.ebene1;
        case 2: return a.ebene2;
        // The default case covers level 3 and any other value.
        default: return a.ebene3;
        }
    }

    const StatementData& data_;
    const StatementOptions& options_;
    const SideRules& rules_;
};

} // namespace

SideResult buildSide(const StatementData& data, int art, const StatementOptions& options, const SideRules& rules)
{
    // The builder lives only for this call, so data, options and rules need only outlive it.
    return SideBuilder(data, options, rules).side(art);
}

} // namespace kx
