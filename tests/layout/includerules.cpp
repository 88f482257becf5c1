/*
 * Checks the include structure of a source tree against fixed tables. readIncludes and sourceFiles
 * walk a root for .h and .cpp files, and readIncludes turns every #include line into a
 * SourceInclude record. The checkers then filter those records by the including file's top folder
 * (core/, gui/ or cli/), compare each one with the table from coreIncludeRules, windowStoreRules
 * or commandStoreRules, and return one readable message per offence. folderCircles ignores the
 * tables and searches the quoted includes between core folders for cycles. Each table is a
 * function-local static, built on the first call and returned by reference.
 */
#include "includerules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace kx::test {

// Each key is a folder under core/, and its set lists the other core folders its files may
// include. No row lists its own folder, because ruleViolations skips same-folder includes before
// it looks at the set.
const QMap<QString, QSet<QString>>& coreIncludeRules()
{
    // Shared base for the folders above posting. Sets combine with + as a union, so the "vat" row
    // is these five folders plus report, reportdata and reports, eight in all.
    static const QSet<QString> belowPosting{"common", "store", "books", "accounts", "posting"};
    static const QMap<QString, QSet<QString>> rules{
        {"common", {}},
        {"legacy", {"common"}},
        {"store", {"common", "legacy"}},
        {"books", {"common", "legacy", "store"}},
        {"access", {"common", "store", "books"}},
        {"accounts", {"common", "store", "books"}},
        {"posting", {"common", "store", "books", "accounts"}},
        {"yearend", belowPosting},
        {"reportdata", belowPosting},
        // Rooms of the subsystems still to come.
        {"report", {"common"}},
        {"reports", belowPosting + QSet<QString>{"report", "reportdata"}},
        {"vat", belowPosting + QSet<QString>{"report", "reportdata", "reports"}},
        {"payments", belowPosting + QSet<QString>{"reportdata"}},
        {"exchange", belowPosting + QSet<QString>{"legacy"}},
        {"assets", belowPosting + QSet<QString>{"reportdata"}},
        {"backup", {"common", "store", "books"}},
        {"shell",
         {"common", "legacy", "store", "books", "access", "accounts", "posting", "yearend", "reportdata", "report", "reports", "vat",
          "payments", "exchange", "assets", "backup"}},
    };
    return rules;
}

// Keys are the second path part of a gui/ file (gui/<folder>/...), and every listed folder gets
// the same two store headers. windowStoreViolations skips a gui folder that has no key here, so
// such a folder is not checked at all.
const QMap<QString, QSet<QString>>& windowStoreRules()
{
    static const QSet<QString> listsAndSettings{"store/querylistmodel.h", "store/settingsstore.h"};
    static const QMap<QString, QSet<QString>> rules{
        {"access", listsAndSettings}, {"accounts", listsAndSettings}, {"books", listsAndSettings},
        {"common", listsAndSettings}, {"report", listsAndSettings},   {"reports", listsAndSettings},
        {"shell", listsAndSettings},  {"vat", listsAndSettings},      {"yearend", listsAndSettings},
        {"posting", listsAndSettings},
    };
    return rules;
}

// Entries are full paths relative to the source root and are matched exactly against the including
// file. An exempt file skips every check in windowStoreViolations, including the statement-class
// check.
const QSet<QString>& windowStoreExempt()
{
    // The posting search shows what may be most of a year, so it keeps a
    // lazily fetched query of its own until the core hands out a paged one.
    static const QSet<QString> exempt{"gui/posting/tbu_suche.cpp"};
    return exempt;
}

// The key "*" applies to every cli/ file, and the other keys are single files.
// commandStoreViolations unions the "*" row with the file's own row, so cli/sqlcommand.cpp may
// include both store/settingsstore.h and store/sqlguard.h. A file without a row of its own gets
// only the "*" set, because QMap::value returns an empty set for a missing key.
const QMap<QString, QSet<QString>>& commandStoreRules()
{
    static const QMap<QString, QSet<QString>> rules{
        {"*", {"store/settingsstore.h"}},
        {kCommandConnectionHolder, {"store/database.h"}},
        {"cli/context.cpp", {"store/paths.h", "store/fileops.h"}},
        {"cli/sqlcommand.cpp", {"store/sqlguard.h"}},
    };
    return rules;
}

// File paths are collected and sorted first, so the output follows relative path order whatever
// order the directory is walked in. Within a file, includes keep their textual order. A file that
// cannot be opened is skipped without a message.
QList<SourceInclude> readIncludes(const QString& root)
{
    // Capture 1 is the opening delimiter (quote or angle) and capture 2 the path up to the closing
    // one. MultilineOption makes ^ match at every line start, so indented lines and "# include"
    // both count.
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*([\"<])([^\">]+)[\">]"),
                                                QRegularExpression::MultilineOption);
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    std::sort(files.begin(), files.end());

    QList<SourceInclude> out;
    for (const QString& file : files) {
        QFile f(QDir(root).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        auto matches = includeLine.globalMatch(text);
        while (matches.hasNext()) {
            const auto m = matches.next();
            // angled is true only for the <...> form, so `#include <QDir>` yields {file, "QDir",
            // true}.
            out.append({file, m.captured(2), m.captured(1) == QLatin1String("<")});
        }
    }
    return out;
}

namespace {

bool isCoreFile(const QString& file)
{
    return file.startsWith(QLatin1String("core/"));
}

// Returns the second path part: "core/accounts/costcentres.h" gives "accounts", and a file lying
// directly in core/ gives its own file name.
QString coreFolder(const QString& file)
{
    return file.section(QLatin1Char('/'), 1, 1);
}

// Sorting keeps messages stable whatever the QSet order is. An empty set, as in the "common" row,
// prints "nothing but Qt".
QString allowedList(const QSet<QString>& allowed)
{
    QStringList names(allowed.begin(), allowed.end());
    std::sort(names.begin(), names.end());
    return names.isEmpty() ? QStringLiteral("nothing but Qt") : names.join(QStringLiteral(", "));
}

} // namespace

// Only the first part of a nested path counts, so "store/sub/x.h" maps to "store". A bare name
// maps to the including file's folder, and the checkers then skip it as a same-folder include.
QString includedFolder(const SourceInclude& inc)
{
    if (!inc.include.contains(QLatin1Char('/')))
        return coreFolder(inc.file);
    return inc.include.section(QLatin1Char('/'), 0, 0);
}

// Only core/ files are checked. Angled includes are screened only for Qt Widgets and are otherwise
// accepted. Quoted includes are compared with the row of the including folder.
QStringList ruleViolations(const QList<SourceInclude>& includes, const QSet<QString>& widgetHeaders)
{
    const auto& rules = coreIncludeRules();
    QStringList out;
    QSet<QString> unknownReported;
    for (const SourceInclude& inc : includes) {
        if (!isCoreFile(inc.file))
            continue;
        const QString where = inc.file + QStringLiteral(": #include ") + (inc.angled ? "<" : "\"") + inc.include
                              + (inc.angled ? ">" : "\"");
        if (inc.angled) {
            // A <QtWidgets/...> include is flagged by its prefix alone. A bare <Name> is flagged
            // only when widgetHeaders holds Name.
            const QString header = inc.include.startsWith(QLatin1String("QtWidgets/"))
                                       ? inc.include.section(QLatin1Char('/'), 1)
                                       : inc.include;
            if (inc.include.startsWith(QLatin1String("QtWidgets/")) || widgetHeaders.contains(header))
                out.append(where + QStringLiteral(": the core opens no windows; Qt Widgets belong in src/gui"));
            continue;
        }
        const QString from = coreFolder(inc.file);
        // An including folder without a row is reported once per folder, not once per include, and
        // none of its includes is checked further.
        if (!rules.contains(from)) {
            if (!unknownReported.contains(from))
                out.append(inc.file + QStringLiteral(": core folder \"") + from
                           + QStringLiteral("\" has no row in the include rules; give it one"));
            unknownReported.insert(from);
            continue;
        }
        const QString to = includedFolder(inc);
        // Same-folder includes are always allowed, which is why no row names its own folder.
        if (to == from)
            continue;
        // A quoted path whose first part names no row, such as "gui/x.h" included from a core
        // file, is reported as lying outside the core.
        if (!rules.contains(to)) {
            out.append(where + QStringLiteral(": \"") + to + QStringLiteral("\" is no core folder"));
            continue;
        }
        // Example: core/store/a.cpp includes "books/x.h". The store row holds common and legacy,
        // so the message ends "store may include common, legacy, not books".
        if (!rules.value(from).contains(to))
            out.append(where + QStringLiteral(": ") + from + QStringLiteral(" may include ")
                       + allowedList(rules.value(from)) + QStringLiteral(", not ") + to);
    }
    return out;
}

namespace {

// Bare names of the Qt SQL classes that hold or run statements. A "QtSql/" prefix is stripped
// before matching, so <QtSql/QSqlQuery> and <QSqlQuery> count alike. Names outside the set, such
// as <QSqlError>, pass.
const QSet<QString> statementClasses{"QSqlQuery", "QSqlDatabase", "QSqlQueryModel", "QSqlTableModel",
                                     "QSqlRelationalTableModel", "QSqlDriver", "QSqlResult"};

// A quoted include never counts here, even when its name matches one of the classes.
bool runsStatements(const SourceInclude& inc)
{
    const QString header = inc.include.startsWith(QLatin1String("QtSql/")) ? inc.include.section(QLatin1Char('/'), 1)
                                                                            : inc.include;
    return inc.angled && statementClasses.contains(header);
}

QString includeText(const SourceInclude& inc)
{
    return inc.file + QStringLiteral(": #include ") + (inc.angled ? "<" : "\"") + inc.include + (inc.angled ? ">" : "\"");
}

} // namespace

QStringList commandStoreViolations(const QList<SourceInclude>& includes)
{
    const auto& rules = commandStoreRules();
    QStringList out;
    for (const SourceInclude& inc : includes) {
        if (!inc.file.startsWith(QLatin1String("cli/")))
            continue;
        if (runsStatements(inc)) {
            out.append(includeText(inc) + QStringLiteral(": a command runs no statement; the core reads and writes the books"));
            continue;
        }
        if (inc.angled || !inc.include.startsWith(QLatin1String("store/")))
            continue;
        // The shared row is unioned with the file's own row; a file without a row adds nothing.
        const QSet<QString> allowed = rules.value(QStringLiteral("*")) + rules.value(inc.file);
        if (allowed.contains(inc.include))
            continue;
        out.append(includeText(inc) + QStringLiteral(": cli may include of the store only ") + allowedList(allowed)
                   + QStringLiteral(", and the connection through ")
                   + kCommandConnectionHolder);
    }
    return out;
}

// The folder is the second path part of the gui file. Files in folders without a row, and files in
// windowStoreExempt, are skipped before any check runs.
QStringList windowStoreViolations(const QList<SourceInclude>& includes)
{
    const auto& rules = windowStoreRules();
    QStringList out;
    for (const SourceInclude& inc : includes) {
        if (!inc.file.startsWith(QLatin1String("gui/")))
            continue;
        const QString folder = inc.file.section(QLatin1Char('/'), 1, 1);
        if (!rules.contains(folder) || windowStoreExempt().contains(inc.file))
            continue;
        const QString where = inc.file + QStringLiteral(": #include ") + (inc.angled ? "<" : "\"") + inc.include
                              + (inc.angled ? ">" : "\"");
        // Angled includes are screened only for statement classes; any other Qt header passes.
        if (inc.angled) {
            const QString header = inc.include.startsWith(QLatin1String("QtSql/")) ? inc.include.section(QLatin1Char('/'), 1)
                                                                                    : inc.include;
            if (statementClasses.contains(header))
                out.append(where + QStringLiteral(": a window runs no statement; the core reads and writes the books"));
            continue;
        }
        if (!inc.include.startsWith(QLatin1String("store/")))
            continue;
        // This is the only store include allowed outside the table. It is matched by the exact
        // path in kConnectionHolder, so the permission belongs to that one file alone.
        if (inc.include == QLatin1String("store/database.h") && inc.file == kConnectionHolder)
            continue;
        if (rules.value(folder).contains(inc.include))
            continue;
        out.append(where + QStringLiteral(": gui/") + folder + QStringLiteral(" may include of the store only ")
                   + allowedList(rules.value(folder)) + QStringLiteral(", and the connection through ") + kConnectionHolder);
    }
    return out;
}

// A quoted "folder/name.h" counts as a window include only when gui/folder/name.h is in
// sourceFiles; otherwise the include is ignored. Only two relations are reported: any folder
// reaching shell, and common reaching any other folder. Includes between other sibling folders
// pass. When gui/common includes shell, the shell message wins because it is tested first.
QStringList guiFolderViolations(const QList<SourceInclude>& includes, const QSet<QString>& sourceFiles)
{
    const QString top = QStringLiteral("shell");
    const QString shared = QStringLiteral("common");
    QStringList out;
    for (const SourceInclude& inc : includes) {
        if (inc.angled || !inc.file.startsWith(QLatin1String("gui/")) || !inc.include.contains(QLatin1Char('/')))
            continue;
        const QString target = QStringLiteral("gui/") + inc.include;
        if (!sourceFiles.contains(target))
            continue;
        const QString from = inc.file.section(QLatin1Char('/'), 1, 1);
        const QString to = inc.include.section(QLatin1Char('/'), 0, 0);
        if (from == to)
            continue;
        if (to == top)
            out.append(includeText(inc) + QStringLiteral(": gui/shell is the main window at the top; gui/") + from
                       + QStringLiteral(" does not include it (shared widgets belong in gui/common)"));
        else if (from == shared)
            out.append(includeText(inc) + QStringLiteral(": gui/common includes no other gui folder, not gui/") + to);
    }
    return out;
}

// Walks the tree the same way readIncludes does but reads no contents. The returned paths are
// relative to root, so after a "gui/" prefix is added they compare with SourceInclude::file.
QSet<QString> sourceFiles(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

// Builds a graph of core folders from the quoted includes of core files and keeps the first
// include seen on each edge as its example. The sorted order from readIncludes makes that choice
// stable. A depth-first search then starts from every folder not yet done.
QStringList folderCircles(const QList<SourceInclude>& includes)
{
    // One example include for each edge between two folders.
    QMap<QString, QMap<QString, QString>> edges;
    for (const SourceInclude& inc : includes) {
        if (!isCoreFile(inc.file) || inc.angled)
            continue;
        const QString from = coreFolder(inc.file);
        const QString to = includedFolder(inc);
        // A same-folder include adds no edge, and the short-circuit keeps such a folder from
        // gaining an empty row.
        if (from != to && !edges[from].contains(to))
            edges[from].insert(to, inc.file + QStringLiteral(" includes \"") + inc.include + QLatin1Char('"'));
    }

    QStringList out;
    QSet<QString> reported;
    QSet<QString> done;
    QStringList path;
    // Depth-first search; a folder met again on the current path closes a circle.
    std::function<void(const QString&)> visit = [&](const QString& folder) {
        path.append(folder);
        for (auto it = edges.value(folder).cbegin(); it != edges.value(folder).cend(); ++it) {
            const QString& next = it.key();
            // A hit means next is already on the current path. The slice of the path from next to
            // the current folder, followed by next, forms the circle: path [books, store] with the
            // edge store->books gives books -> store -> books.
            const qsizetype start = path.indexOf(next);
            if (start >= 0) {
                QStringList circle = path.mid(start);
                circle.append(next);
                // The key holds the circle's folders sorted, without the repeated end, so one
                // circle reached from a different starting folder is reported only once.
                QStringList sorted = circle.mid(0, circle.size() - 1);
                std::sort(sorted.begin(), sorted.end());
                const QString key = sorted.join(QLatin1Char(','));
                if (reported.contains(key))
                    continue;
                reported.insert(key);
                QStringList steps;
                // Each step's example include comes from the edge map, one for each consecutive
                // pair of folders.
                for (qsizetype i = 0; i + 1 < circle.size(); ++i)
                    steps.append(edges.value(circle[i]).value(circle[i + 1]));
                out.append(QStringLiteral("circle ") + circle.join(QStringLiteral(" -> ")) + QStringLiteral(": ")
                           + steps.join(QStringLiteral("; ")));
            } else if (!done.contains(next)) {
                // A folder in done has had all its edges explored, so it is not entered again.
                visit(next);
            }
        }
        // The folder is popped before it is marked done, so path only ever holds the folders of
        // the current descent.
        path.removeLast();
        done.insert(folder);
    };
    // edges.keys() holds only folders with an outgoing include; a folder that is only ever
    // included is reached through the edges.
    for (const QString& folder : edges.keys())
        if (!done.contains(folder))
            visit(folder);
    return out;
}

} // namespace kx::test
