#include "openitemforposting.h"

#include "openitemcreation.h"
#include "openitemlist.h"
#include "postingcheck.h"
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

qint64 createOpenItemForPosting(Database& year, qint64 buchNr, const QString& amountText, PostingHooks& hooks,
                                const QDateTime& now, QString* error)
{
    QString readError;
    std::optional<PostingRecord> posting = postingtable::read(year, buchNr, &readError);
    if (!posting) {
        fail(error, readError.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht.").arg(buchNr) : readError);
        return -1;
    }
    const qint64 personal = posting->soll >= 10000 ? posting->soll : posting->haben >= 10000 ? posting->haben : 0;
    if (personal == 0) {
        fail(error, kNoPersonalAccount);
        return -1;
    }
    const auto start = startOpenItemWindow(year, OpenItemWindowMode::Create, *posting, amountText, personal, now, error);
    if (!start)
        return -1;
    if (start->state != OpenItemWindowStart::State::Create) {
        fail(error, start->notice.isEmpty() ? kOpenItemAlreadyClosed : start->notice);
        return -1;
    }
    std::optional<OpenItem> item = hooks.confirmOpenItem(start->item);
    if (!item)
        return 0;
    Transaction t(year);
    if (!t.isActive() || !storeNewOpenItem(year, *item, *posting, now, error)
        || !postingtable::setOpenItem(year, buchNr, item->nummer, error)
        || !postingtable::setSettledItem(year, buchNr, 0, error)
        || !setCreatingPosting(year, item->nummer, buchNr, error) || !t.commit()) {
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
    const auto clearLink = [&](qint64 buchNr) { return postingtable::setOpenItem(year, buchNr, 0, error); };
    return removeOpenItem(year, nummer, clearLink, error) && t.commit();
}

bool dunOpenItemNow(Database& year, qint64 nummer, int level, const QDateTime& now, QString* error)
{
    Transaction t(year);
    if (!t.isActive())
        return fail(error, year.lastError());
    return dunOpenItem(year, nummer, level, now, error) && t.commit();
}

} // namespace kx
