#pragma once
#include "context.h"

#include "posting/postingengine.h"

#include <optional>

namespace kx::cli {

// The options of post, posting change, reverse and split add: the fields
// of the entry mask, each optional.
struct EntryOptions {
    std::optional<QString> date, debit, credit, amount, mode, vatKey, vatIndex, text, doc, range, kind, cost1, cost2,
        currency, opAmount;

    void read(Context& c);
};

// Fills the request from the options over what it holds already (a stored
// posting for a change, an empty one for a new posting); without a key the
// accounts' keys are preselected as the entry mask does. Usage or Refused on
// bad input, with the message printed.
int applyOptions(Context& c, Database& year, const EntryOptions& o, StoreRequest& r);

// An amount option: refused (Usage, message printed) unless it has the shape
// of an amount; read as the entry mask reads it.
std::optional<Amount> amountOption(Context& c, const QString& text, const char* name, int* rc);

// The engine settings of the open year; DataError printed when unreadable.
std::optional<PostingSettings> postingSettings(Context& c, int* rc);

// Stores the request through the engine and prints the stored record.
int storeAndPrint(Context& c, Database& year, const PostingSettings& settings, const StoreRequest& request);
// The message and exit code of a store that did not store ("Die <what>
// wurde nicht gespeichert." and the like).
int failedStore(Context& c, StoreStatus status, const QString& error, const QString& what);

} // namespace kx::cli
