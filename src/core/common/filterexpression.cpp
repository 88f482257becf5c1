/*
 * Turns a filter typed by the user into an SQL condition in two passes. tokenize splits the text
 * into tokens closed by an End token, and Parser walks them by recursive descent, one method per
 * grammar rule. Each comparison adds its value to binds in the same left-to-right order as its "?"
 * in the condition, so the two belong together. Field names are matched against the given list,
 * and the list's own spelling is quoted into the SQL.
 */
#include "filterexpression.h"

#include "sqlnames.h"

#include <QRegularExpression>

namespace kx {

namespace {

struct Token {
    enum class Kind { Name, Number, Text, Op, Open, Close, And, Or, End };
    Kind kind = Kind::End;
    QString text;
    QVariant value;
};

std::optional<QList<Token>> tokenize(const QString& s)
{
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    // "-" counts as a name character, so "a-b" reads as one name; a sign starts a number only
    // where a name cannot.
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-'; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')') {
            out.append({c == u'(' ? Token::Kind::Open : Token::Kind::Close, QString(c), {}});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            QString op(c);
            // "<" and ">" may take "=", and "<" may take ">"; "=" always stays alone, so "=="
            // gives two Op tokens, which the parser refuses.
            if (i + 1 < n && c != u'=' && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                op += s[++i];
            ++i;
            out.append({Token::Kind::Op, op, {}});
        } else if (c == u'\'') {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote inside a text stands for one quote: 'O''Neil' reads as
                    // O'Neil.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += s[i++];
            }
            if (!closed)
                return std::nullopt;
            out.append({Token::Kind::Text, text, text});
        } else if (c == u'"') {
            // A quoted name has no escape and ends at the next double quote.
            const int close = int(s.indexOf(u'"', i + 1));
            if (close < 0)
                return std::nullopt;
            out.append({Token::Kind::Name, s.mid(i + 1, close - i - 1), {}});
            i = close + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < n && s[i + 1].isDigit())) {
            // \G anchors the match at position i, so the number must start exactly there.
            static const QRegularExpression number(QStringLiteral("\\G[-+]?\\d+([.,]\\d+)?"));
            const auto m = number.match(s, i);
            if (!m.hasMatch())
                return std::nullopt;
            QString digits = m.captured(0);
            // A decimal comma becomes a point: "12,50" reads as 12.50.
            digits.replace(u',', u'.');
            i += int(m.capturedLength(0));
            if (i < n && isNameChar(s[i]))
                return std::nullopt; // "12abc" is neither number nor name
            bool ok = false;
            const double v = digits.toDouble(&ok);
            if (!ok)
                return std::nullopt;
            // Without a fraction the value binds as an integer, with one as a double: "12" binds
            // 12 and "12,5" binds 12.5.
            out.append({Token::Kind::Number, digits, m.captured(1).isEmpty() ? QVariant(digits.toLongLong()) : QVariant(v)});
        } else if (c.isLetter() || c == u'_') {
            const int from = i;
            while (i < n && isNameChar(s[i]))
                ++i;
            const QString word = s.mid(from, i - from);
            // AND and OR match in any case, so a field named like them has to be written in double
            // quotes to be read as a name.
            if (word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0)
                out.append({Token::Kind::And, word, {}});
            else if (word.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
                out.append({Token::Kind::Or, word, {}});
            else
                out.append({Token::Kind::Name, word, {}});
        } else {
            return std::nullopt;
        }
    }
    // The End token lets every rule look at t_[pos_] without a bounds check: no rule accepts End,
    // so pos_ never moves past it.
    out.append({Token::Kind::End, {}, {}});
    return out;
}

class Parser {
public:
    Parser(QList<Token> tokens, const QStringList& fields) : t_(std::move(tokens)), fields_(fields) {}

    bool parse(CompiledFilter& out)
    {
        if (!expression(out.condition, 0))
            return false;
        out.binds = binds_;
        // Tokens left after a complete expression, such as a stray ")", make the whole filter
        // fail.
        return t_[pos_].kind == Token::Kind::End;
    }

private:
    // Deep nesting is refused rather than followed without limit.
    static constexpr int kMaxDepth = 64;

    bool expression(QString& sql, int depth)
    {
        if (!term(sql, depth))
            return false;
        while (t_[pos_].kind == Token::Kind::Or) {
            ++pos_;
            QString rhs;
            if (!term(rhs, depth))
                return false;
            // The parts are joined without added parentheses; only the parentheses typed by the
            // user are carried into the SQL.
            sql += QStringLiteral(" OR ") + rhs;
        }
        return true;
    }

    bool term(QString& sql, int depth)
    {
        if (!factor(sql, depth))
            return false;
        while (t_[pos_].kind == Token::Kind::And) {
            ++pos_;
            QString rhs;
            if (!factor(rhs, depth))
                return false;
            sql += QStringLiteral(" AND ") + rhs;
        }
        return true;
    }

    bool factor(QString& sql, int depth)
    {
        if (t_[pos_].kind == Token::Kind::Open) {
            // depth counts only nested parentheses.
            if (depth >= kMaxDepth)
                return false;
            ++pos_;
            QString inner;
            if (!expression(inner, depth + 1) || t_[pos_].kind != Token::Kind::Close)
                return false;
            ++pos_;
            sql = QLatin1Char('(') + inner + QLatin1Char(')');
            return true;
        }
        if (t_[pos_].kind != Token::Kind::Name)
            return false;
        QString field;
        // The last name matching without regard to case wins, and the SQL uses its spelling from
        // the list.
        for (const QString& f : fields_)
            if (f.compare(t_[pos_].text, Qt::CaseInsensitive) == 0)
                field = f;
        if (field.isEmpty())
            return false;
        ++pos_;
        if (t_[pos_].kind != Token::Kind::Op)
            return false;
        const QString op = t_[pos_++].text;
        const Token& value = t_[pos_];
        if (value.kind != Token::Kind::Number && value.kind != Token::Kind::Text)
            return false;
        ++pos_;
        // The value is bound and never placed in the SQL text.
        binds_.append(value.value);
        sql = quoteName(field) + QLatin1Char(' ') + op + QStringLiteral(" ?");
        return true;
    }

    QList<Token> t_;
    const QStringList& fields_;
    QVariantList binds_;
    int pos_ = 0;
};

} // namespace

std::optional<CompiledFilter> compileFilter(const QString& text, const QStringList& fields)
{
    // Blank text gives an empty condition with no binds.
    if (text.trimmed().isEmpty())
        return CompiledFilter{};
    auto tokens = tokenize(text);
    if (!tokens)
        return std::nullopt;
    CompiledFilter out;
    Parser parser(std::move(*tokens), fields);
    if (!parser.parse(out))
        return std::nullopt;
    return out;
}

} // namespace kx
