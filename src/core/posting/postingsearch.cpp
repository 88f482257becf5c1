/*
 * Builds the SQL for the posting search dialog against BUCHUNG or MACRO. kFields pairs each
 * caption in the field box with its column and says whether the value is a number or a decimal.
 * postingSearchAll lists every row of one Art. postingSearchQuery adds one field condition:
 * equality with a parsed number for number fields, LIKE with the raw text otherwise. Column names
 * come only from kFields, and every value the user enters is bound to a "?".
 */
#include "postingsearch.h"

namespace kx {

namespace {

struct SearchField {
    const char* caption;
    const char* field;
    bool number;
    bool decimal;
};

// The order here is the order of the field box, so fieldIndex and kPostingSearchDefaultField index
// into it.
const SearchField kFields[] = {
    {"Buchungsdatum", "Datum", false, false},   {"Buchungsnummer", "Buchungsnummer", false, false},
    {"Sollkonto", "Soll", true, false},         {"Habenkonto", "Haben", true, false},
    {"Buchungstext", "Buchungstext", false, false}, {"Betrag", "Brutto", true, true},
    {"Kostenstelle", "Kosten1", false, false},  {"Kostenträger", "Kosten2", false, false},
};

} // namespace

QString searchTableName(SearchTable table)
{
    return table == SearchTable::Templates ? QStringLiteral("MACRO") : QStringLiteral("BUCHUNG");
}

QStringList postingSearchFieldNames()
{
    QStringList names;
    for (const SearchField& f : kFields)
        names << QString::fromUtf8(f.caption);
    return names;
}

SqlFragment postingSearchAll(const PostingSearch& search)
{
    SqlFragment f;
    f.sql = QStringLiteral("SELECT * FROM ") + searchTableName(search.table) + QStringLiteral(" WHERE Art = ?");
    f.binds << search.art;
    // An account of 0 leaves out the side filter, so every row of the Art is listed.
    if (search.account != 0) {
        f.sql += QStringLiteral(" AND (Soll = ? OR Haben = ?)");
        f.binds << search.account << search.account;
    }
    return f;
}

std::optional<SqlFragment> postingSearchQuery(const PostingSearch& search, int fieldIndex, const QString& text,
                                              QString* reason)
{
    // An index outside kFields gives no query, and reason says the field is unknown.
    if (fieldIndex < 0 || fieldIndex >= int(std::size(kFields))) {
        if (reason)
            *reason = QStringLiteral("unbekanntes Feld");
        return std::nullopt;
    }
    const SearchField& field = kFields[fieldIndex];
    SqlFragment f;
    f.sql = QStringLiteral("SELECT * FROM ") + searchTableName(search.table) + QStringLiteral(" WHERE Art = ? AND (")
        + QString::fromUtf8(field.field);
    f.binds << search.art;
    if (field.number) {
        QString t = text.trimmed();
        // Only "Betrag" takes a decimal comma: "12,50" becomes "12.50" and is bound as the double
        // 12.5.
        if (field.decimal)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const QVariant value = field.decimal ? QVariant(t.toDouble(&ok)) : QVariant(t.toLongLong(&ok));
        // Text that does not parse, such as "abc" for Sollkonto, gives no query, and reason quotes
        // the text as typed.
        if (!ok) {
            if (reason)
                *reason = QStringLiteral("\"%1\" ist keine Zahl.").arg(text);
            return std::nullopt;
        }
        f.sql += QStringLiteral(" = ?)");
        f.binds << value;
    } else {
        // The date field uses LIKE too, so a partial date with % matches by its stored text.
        f.sql += QStringLiteral(" LIKE ?)");
        f.binds << text;
    }
    if (search.account != 0) {
        f.sql += QStringLiteral(" AND (Soll = ? OR Haben = ?)");
        f.binds << search.account << search.account;
    }
    return f;
}

} // namespace kx
