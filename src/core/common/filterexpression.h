#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace kx {

// A filter typed by the user, compiled to an SQL condition whose values are
// all bound. The grammar is small on purpose:
//
//   expression := term { OR term }
//   term       := factor { AND factor }
//   factor     := "(" expression ")" | field comparison value
//   comparison := = | <> | < | > | <= | >=
//   field      := a name of the table (letters, digits, "_", "-") or "quoted"
//   value      := a number (1234, -12.5, 12,50) or 'text' ('' for a quote)
//
// AND and OR are read without regard to case. Anything else is refused.
struct CompiledFilter {
    QString condition; // field names quoted, values as "?"
    QVariantList binds;
};

// Compiles text against the fields a table has (compared without regard to
// case); nullopt when the text does not follow the grammar or names another
// field. Blank text gives an empty condition.
std::optional<CompiledFilter> compileFilter(const QString& text, const QStringList& fields);

// The message for a filter that cannot be used.
inline const QString kFilterRefused = QStringLiteral("Filter ist leider nicht möglich!");

} // namespace kx
