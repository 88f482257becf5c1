/*
 * Turns an argument list into a CommandLine and reads option values. Each argument that does not
 * start with "--", and a bare "--", becomes a word. Known flags go into a set. The four global
 * options fill GlobalOptions, and every other option is kept in order with its value, taken after
 * "=" or from the next argument. commandWords walks the same list with no checks, so the words can
 * still be read after parseCommandLine refused the line. The small helpers return an invalid date
 * or nullopt when the text does not fit.
 */
#include "arguments.h"

#include "common/numbers.h"
#include "common/plausibledates.h"

#include <QRegularExpression>

namespace kx::cli {

std::optional<CommandLine> parseCommandLine(const QStringList& args, const QSet<QString>& flagNames, QString* problem,
                                            const QSet<QString>* valueNames)
{
    // These four names are always accepted, even when valueNames limits the other options.
    static const QSet<QString> globalNames = {QStringLiteral("data"), QStringLiteral("format"),
                                              QStringLiteral("password"), QStringLiteral("answer")};
    CommandLine out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "-5" or "x" are words; a bare "--" is also kept as a word rather than read as an option
        // with an empty name.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            out.words.append(a);
            continue;
        }
        QString name = a.mid(2);
        QString value;
        bool hasValue = false;
        // Only the first "=" splits, so "--answer=Löschen?=Ja" gives the name "answer" and the
        // value "Löschen?=Ja".
        if (const int eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            hasValue = true;
        }
        // Flags are checked before valueNames, so a flag need not be listed there; "--flag=x" is
        // refused.
        if (flagNames.contains(name)) {
            if (hasValue) {
                *problem = QStringLiteral("Die Option --") + name + QStringLiteral(" hat keinen Wert.");
                return std::nullopt;
            }
            out.flags.insert(name);
            continue;
        }
        // Without valueNames any unknown name is accepted and takes a value.
        if (valueNames && !globalNames.contains(name) && !valueNames->contains(name)) {
            *problem = QStringLiteral("Unbekannte Option: --") + name;
            return std::nullopt;
        }
        // The next argument is taken even if it starts with "--": "--from --to" gives from the
        // value "--to".
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("Der Option --") + name + QStringLiteral(" fehlt ihr Wert.");
                return std::nullopt;
            }
            // The pre-increment skips the consumed value so the loop does not also read it as a
            // word.
            value = args[++i];
        }
        if (name == QLatin1String("data")) {
            // An empty directory would silently become the default data root.
            if (value.trimmed().isEmpty()) {
                *problem = QStringLiteral("Die Option --data braucht ein Verzeichnis.");
                return std::nullopt;
            }
            out.global.dataDir = value;
        } else if (name == QLatin1String("format")) {
            if (value != QLatin1String("text") && value != QLatin1String("json")) {
                *problem = QStringLiteral("--format kennt nur text und json.");
                return std::nullopt;
            }
            // A repeated --format or --password simply overwrites, so the last one wins.
            out.global.json = value == QLatin1String("json");
        } else if (name == QLatin1String("password")) {
            out.global.password = value;
        } else if (name == QLatin1String("answer")) {
            // The last "=" splits, so the question text may itself hold "=": "a=b=Ja" gives text
            // "a=b" and button "Ja". eq <= 0 refuses an empty text or no "=" at all, and eq at the
            // end refuses an empty button.
            const int eq = value.lastIndexOf(QLatin1Char('='));
            if (eq <= 0 || eq == value.size() - 1) {
                *problem = QStringLiteral("--answer erwartet TEXT=KNOPF.");
                return std::nullopt;
            }
            // Each --answer appends a rule; none replaces another.
            out.global.answers.append({value.left(eq), value.mid(eq + 1)});
        } else {
            // Command options keep their order and any duplicates.
            out.options.append({name, value});
        }
    }
    return out;
}

// Mirrors parseCommandLine's skipping: an option with "=" or a flag consumes nothing, a global or
// listed value option consumes the next argument, and an unknown option consumes nothing.
QStringList commandWords(const QStringList& args, const QSet<QString>& flagNames, const QSet<QString>& valueNames)
{
    static const QSet<QString> globalNames = {QStringLiteral("data"), QStringLiteral("format"),
                                              QStringLiteral("password"), QStringLiteral("answer")};
    QStringList words;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            words.append(a);
            continue;
        }
        const QString name = a.mid(2);
        if (name.contains(QLatin1Char('=')) || flagNames.contains(name))
            continue;
        if (globalNames.contains(name) || valueNames.contains(name))
            ++i; // its value
    }
    return words;
}

QString optionNameForField(const QString& field)
{
    QString s = field.toLower();
    s.replace(QLatin1Char(' '), QLatin1Char('-'));
    s.replace(QLatin1Char('_'), QLatin1Char('-'));
    return s;
}

QDate parseDate(const QString& text)
{
    return readDateText(text);
}

std::optional<double> parseAmount(const QString& text)
{
    // Checks the shape only: an optional sign, digits either in groups of three after "." or ","
    // or plain, then an optional fraction after "." or ",". "1.234,56" and "12,5" match; "1,2,3"
    // does not.
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d{1,3}([.,]\\d{3})*|\\d+)([.,]\\d+)?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    return readNumber(t);
}

std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    // Fails on non-digits and on values outside int; surrounding blanks are trimmed first.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace kx::cli
