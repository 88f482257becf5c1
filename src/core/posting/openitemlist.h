#pragma once
#include "openitem.h"

#include "common/sqlfragment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kx {

class Database;

// The rules of the open-item list "Offene Postenverwaltung" (TOP_Ver)
// without its widgets: its queries, sums and searches, dunning levels and
// the removal of an item.

inline const QString kOpenItemListCaption = QStringLiteral("Offene Postenverwaltung");
inline const QString kNoOpenItemChosen = QStringLiteral("Sie haben keinen OP ausgewählt!");
inline const QString kDunningLevelInvalid = QStringLiteral("Es gibt nur die Mahnstufen 1 bis 4!");

// The kinds the list is opened with.
enum class OpenItemListKind {
    ManageAll = -1,
    ManageBoth = 0, // debtors and creditors
    Debtors = 1,
    Creditors = 2,
    PickOfAccount = 3, // the items of one account, of all personal accounts for account 0
    PickAll = 4,
};
bool isPickMode(OpenItemListKind kind);

// The upper part: the personal accounts with their addresses, and its label.
struct PersonalAccountsQuery {
    SqlFragment query; // columns Kontonummer, Kontobezeichnung, then ADRESSEN's
    QString label;     // "Debitoren:", "Kreditoren:", "Debitoren/Kreditoren:"
};
PersonalAccountsQuery personalAccountsQuery(OpenItemListKind kind, qint64 account);

struct PersonalAccount {
    qint64 kontonummer = 0;
    QString kontobezeichnung;
};
std::optional<QList<PersonalAccount>> personalAccounts(Database& db, OpenItemListKind kind, qint64 account,
                                                       QString* error);

// The lower part: the open items of the current account ("OP's von nur
// einem Konto sehen"), or all of them ("alle OP's anzeigen"), within the
// number ranges of the debtor (10000-69999) or creditor (70000-99999) view.
enum class OpenItemView { OneAccount, All, DebtorRange, CreditorRange };
// The "alle OP's anzeigen" view of a list kind.
OpenItemView allItemsView(OpenItemListKind kind);

// "Sortierung:": the only columns an ORDER BY may name.
enum class OpenItemSort { None, Kontonummer, Belegnummer, Bezeichnung, Betrag, Offen, Termin3 };
QString sortColumn(OpenItemSort sort); // empty for None
// The sort of a column name (case ignored); nullopt for any other text.
std::optional<OpenItemSort> sortOfColumn(const QString& column);

SqlFragment openItemsQuery(OpenItemView view, qint64 account, OpenItemSort sort);
// "SELECT SUM(Offen) As Summe FROM op WHERE ..." of the same view.
SqlFragment openItemsSumQuery(OpenItemView view, qint64 account);
std::optional<QList<OpenItem>> openItems(Database& db, OpenItemView view, qint64 account, OpenItemSort sort,
                                         QString* error);
// "Summe:"; 0 without items.
std::optional<Amount> openItemsSum(Database& db, OpenItemView view, qint64 account, QString* error);

// The account search field: the text trimmed, "%" and "*" removed,
// upper-cased; from the first account, the first whose number is the text,
// or whose upper-cased name is it, or, when the typed text held "%" or "*",
// whose upper-cased name contains it.
struct AccountSearchResult {
    bool searched = false; // false: the text was empty after cleaning, nothing moves
    bool found = false;    // false: back to the previous row, and a beep
    int row = -1;
};
AccountSearchResult searchPersonalAccount(const QList<PersonalAccount>& accounts, const QString& typed, int currentRow);

// "OP-Suche": the row of the first item whose upper-cased Bezeichnung or
// Belegnummer contains the upper-cased text; -1 without one.
int searchOpenItem(const QList<OpenItem>& items, const QString& text);

// Dunning buttons "1." to "4.": Status raised to the level (never lowered),
// Mahnung<level> := today. Levels outside 1..4 leave the item alone.
void raiseDunningLevel(OpenItem& item, int level, const QDateTime& now);
// The same on the stored item in the caller's transaction. The window shows
// kNoOpenItemChosen instead of calling this when no item is shown.
bool dunOpenItem(Database& db, qint64 nummer, int level, const QDateTime& now, QString* error);
// The letter: print kind 11, "MAHN1.LST" … "MAHN4.LST" of the installation
// directory, with the creating posting selected by this query.
inline constexpr int kDunningPrintKind = 11;
QString dunningReportFile(int level);
SqlFragment dunningPostingQuery(const OpenItem& item);
// "&Liste drucken".
inline constexpr int kOpenItemListPrintKind = 12;
inline const QString kOpenItemListReportFile = QStringLiteral("OPLISTE.LST");

// "Op-Entfernen": clears the creating posting's Offen through
// clearPostingLink (the posting table's writer; given the BuchNr, true when
// done), then deletes the item. Without a creating posting only the item
// goes. In the caller's transaction; false (and error) when either fails.
bool removeOpenItem(Database& db, qint64 nummer, const std::function<bool(qint64 buchNr)>& clearPostingLink,
                    QString* error);

} // namespace kx
