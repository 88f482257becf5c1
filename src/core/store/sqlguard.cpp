/*
 * Decides whether a user's SQL text is one reading statement, and runs it read-only while
 * streaming its rows to callbacks. codeOnly first blanks out comments and replaces literals and
 * quoted names, so isSingleReadStatement sees semicolons and the leading keyword only in real
 * code. runReadOnlyQuery refuses text that fails that test, opens the year read-only, and sorts a
 * failing statement into refused, wrong or unreadable. It then passes the column names once and
 * each row in turn.
 */
#include "sqlguard.h"

#include "database.h"
#include "rowcursor.h"

#include <QRegularExpression>
#include <QSqlError>
#include <optional>

namespace kx {

namespace {

// The text with comments blanked out and string literals and quoted names
// replaced by blanks, so that keywords and ";" are seen only where they count.
// Empty when a literal, name or comment is not closed.
std::optional<QString> codeOnly(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        // A line comment runs up to the newline, which the next round keeps.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        // An unclosed block comment makes the whole text unreadable, so it is refused.
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return std::nullopt;
            i = end + 2;
            out += QLatin1Char(' ');
            continue;
        }
        QChar close;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            close = c;
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        if (!close.isNull()) {
            int j = i + 1;
            while (true) {
                if (j >= n)
                    return std::nullopt;
                if (sql[j] == close) {
                    // A doubled quote stays inside the literal, as in 'it''s'; bracket names have
                    // no such escape.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) { // doubled quote
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Each literal becomes " x ", a token with blanks around it, so 'a;b' hides its
            // semicolon and the words on either side stay apart.
            out += QStringLiteral(" x ");
            i = j + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

bool isSingleReadStatement(const QString& sql)
{
    const auto code = codeOnly(sql);
    if (!code)
        return false;
    // Example: "-- list\nSELECT 1 ; " becomes "SELECT 1 " after trimming and chopping. "SELECT
    // 1;;" keeps one semicolon and is refused.
    QString s = code->trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    if (s.contains(QLatin1Char(';')))
        return false;
    // The word boundary keeps SELECTED or WITHOUT from matching.
    static const QRegularExpression start(QStringLiteral("^(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return start.match(s.trimmed()).hasMatch();
}

ReadOnlyQuery runReadOnlyQuery(const QString& dir, const QString& statement,
                               const std::function<void(const QStringList& columns)>& onColumns,
                               const std::function<void(const QSqlRecord& row)>& onRow)
{
    ReadOnlyQuery out;
    // Any other early return keeps the default outcome DataError.
    if (!isSingleReadStatement(statement)) {
        out.outcome = ReadOnlyQuery::Outcome::NotReading;
        return out;
    }
    Database year(dir, Database::Mode::ReadOnly);
    if (!year.isOpen()) {
        out.error = year.lastError();
        return out;
    }
    // query_only refuses writes on this connection too, on top of its read-only mode.
    year.exec(QStringLiteral("PRAGMA query_only = ON"));
    RowCursor rows(year, statement);
    if (rows.failed()) {
        const QSqlError error = rows.row().lastError();
        // A write hidden behind WITH only meets the read-only connection.
        static constexpr int kSqliteReadOnly = 8;
        // The low byte holds the primary result code, so an extended read-only code also counts as
        // a write attempt.
        if ((error.nativeErrorCode().toInt() & 0xff) == kSqliteReadOnly) {
            out.outcome = ReadOnlyQuery::Outcome::NotReading;
        } else if (year.describe(error) != error.text()) {
            // A file that cannot be read is a data error; a wrong statement is refused.
            out.error = rows.error();
        } else {
            out.outcome = ReadOnlyQuery::Outcome::Faulty;
            out.error = error.text();
        }
        return out;
    }
    QStringList columns;
    // Column names come from the executed query before the first row, so onColumns runs even for
    // an empty result.
    const QSqlRecord header = rows.row().record();
    for (int i = 0; i < header.count(); ++i)
        columns.append(header.fieldName(i));
    onColumns(columns);
    while (rows.next())
        onRow(rows.row().record());
    // Rows already handed to onRow stay with the caller, and the outcome stays DataError.
    if (rows.failed()) {
        out.error = rows.error();
        return out;
    }
    out.outcome = ReadOnlyQuery::Outcome::Done;
    return out;
}

} // namespace kx
