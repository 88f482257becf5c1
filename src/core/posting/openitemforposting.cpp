/*
 * Creates, removes and duns open items on the year database from outside the posting window.
 * createOpenItemForPosting reads the posting, picks its personal account, has startOpenItemWindow
 * build the item and lets the hooks confirm it. It then checks under a transaction that the
 * posting is unchanged before storing and linking the item. The other two functions wrap
 * removeOpenItem and dunOpenItem in a transaction of their own.
 */
#include "openitemforposting.h"

#include "openitemcreation.h"
#include "openitemlist.h"
#include "postingcheck.h"
#include "postingengine.h"
#include "postingtable.h"

#include "store/database.h"

namespace kx {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<qint64> openItemAccountOf(qint64 soll, qint64 haben, QString* refusal)
{
    // Accounts from 10000 upward count as personal: Soll 10020 with Haben 8400 gives 10020, and
    // both at or above 10000, or both below it, are refused.
    constexpr qint64 firstPersonal = 10000;
    const bool debit = soll >= firstPersonal;
    const bool credit = haben >= firstPersonal;
    if (debit && credit) {
        if (refusal)
            *refusal = kTwoPersonalAccounts;
        return std::nullopt;
    }
    if (!debit && !credit) {
        if (refusal)
            *refusal = kNoPersonalAccount;
        return std::nullopt;
    }
    return debit ? soll : haben;
}

// Returns the new Nummer, 0 when the hooks decline, and -1 with error filled otherwise.
qint64 createOpenItemForPosting(Database& year, qint64 buchNr, std::optional<Amount> amount, PostingHooks& hooks,
                                const QDateTime& now, QString* error)
{
    QString readError;
    std::optional<PostingRecord> posting = postingtable::read(year, buchNr, &readError);
    if (!posting) {
        fail(error, readError.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht.").arg(buchNr) : readError);
        return -1;
    }
    QString refusal;
    const std::optional<qint64> account = openItemAccountOf(posting->soll, posting->haben, &refusal);
    if (!account) {
        fail(error, refusal);
        return -1;
    }
    const qint64 personal = *account;
    const auto start = startOpenItemWindow(year, OpenItemWindowMode::Create, *posting, amount, personal, now, error);
    if (!start)
        return -1;
    // A posting already linked to an existing item comes back as Edit, so creation is refused
    // instead of adding a second item.
    if (start->state != OpenItemWindowStart::State::Create) {
        fail(error, start->notice.isEmpty() ? kOpenItemAlreadyClosed : start->notice);
        return -1;
    }
    std::optional<OpenItem> item = hooks.confirmOpenItem(start->item);
    if (!item)
        return 0;
    // The amount is checked on the item the hooks returned, since that item is the one stored.
    if (const QString problem = openItemAmountProblem(item->betrag, *posting); !problem.isEmpty()) {
        fail(error, problem);
        return -1;
    }
    Transaction t(year);
    if (!t.isActive()) {
        fail(error, year.lastError());
        return -1;
    }
    // The posting the item was built from, re-read under the lock: one that
    // got an item on another workstation meanwhile (or changed or went) is
    // refused, so an invoice never gets two items.
    const std::optional<PostingRecord> stored = postingtable::read(year, buchNr, &readError);
    if (!readError.isEmpty()) {
        fail(error, readError);
        return -1;
    }
    if (stored != posting) {
        fail(error, postingChangedMeanwhile(buchNr));
        return -1;
    }
    // Inserts the item, writes the posting's link columns, sets Dialognummer and then commits; the
    // first failure stops the chain before the commit.
    if (!storeNewOpenItem(year, *item, *posting, now, error)
        || !postingtable::setOpenItem(year, buchNr, item->nummer, error)
        || !postingtable::setSettledItem(year, buchNr, 0, error)
        || !setCreatingPosting(year, item->nummer, buchNr, error) || !t.commit()) {
        // Steps that fail without a message of their own fall back to the database's last error.
        if (error && error->isEmpty())
            *error = year.lastError();
        return -1;
    }
    return item->nummer;
}

bool removeOpenItemAndLink(Database& year, qint64 nummer, QString* error)
{
    Transaction t(year);
    if (!t.isActive())
        return fail(error, year.lastError());
    // removeOpenItem gets a callback that clears the Offen link of each posting it passes, inside
    // this same transaction.
    const auto clearLink = [&](qint64 buchNr) { return postingtable::setOpenItem(year, buchNr, 0, error); };
    return removeOpenItem(year, nummer, clearLink, error) && t.commit();
}

bool dunOpenItemNow(Database& year, qint64 nummer, int level, const QDateTime& now, QString* error)
{
    Transaction t(year);
    if (!t.isActive())
        return fail(error, year.lastError());
    // The commit runs only after dunOpenItem succeeds.
    return dunOpenItem(year, nummer, level, now, error) && t.commit();
}

} // namespace kx
