#pragma once
#include "common/sqlfragment.h"
#include "posting/openitemlist.h"
#include "reportdata/printjob.h"

#include <optional>

namespace kx {

// The prints of the open-item list: the dunning letters MAHN1.LST …
// MAHN4.LST (kind 11) and the open-items list OPLISTE.LST (kind 12). Both
// kinds bring their own names; every record (an open item) shows
//   OP_ + the item's fields,
//   KUNDEN_ + the address of its account (KONTEN.Adresse, else the address
//     filed under the account number; empty names without one),
//   BUCHUNG_ + the posting that created it (Stapelnummer when >= 1, else
//     Dialognummer; empty names without one),
//   FIRMA_ + the company's record,
// and the list adds KONTO_ + its account's record.

// The names of one item as a record of kind 11 (withAccount false) or 12.
// year: the year's database. Nothing (and *error) when a look-up fails.
std::optional<NameList> openItemRecordNames(Database& year, const QSqlRecord& item, bool withAccount,
                                            QString* error);

// The letter of a dunning level for the item nummer: the open items of
// its account as the letter's lines, the dunned item's names (with its
// customer, its creating posting and the company) as the job's variables,
// so the letter head shows whom it goes to and its date.
std::optional<PrintJob> dunningLetterJob(const ReportContext& context, qint64 nummer, int level, QString* error);

// The open-items list of the items a view shows (openItemsQuery).
std::optional<PrintJob> openItemListJob(const ReportContext& context, const SqlFragment& shownItems,
                                        QString* error);

} // namespace kx
