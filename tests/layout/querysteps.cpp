/*
 * Finds places where a query is advanced with next() by hand, outside the store's database source.
 * querySteps works on the text of one file: it first collects names that look like queries,
 * meaning declared QSqlQuery variables and auto variables assigned from a select or query call. It
 * then reports each next() on such a name or on any name ending in "query", and each next()
 * chained straight onto select(...). queryStepsBelow applies querySteps to every .h and .cpp file
 * under a root, in path order.
 */
#include "querysteps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kx::test {

namespace {

const QString kSteppingFile = QStringLiteral("core/store/database.cpp");

int lineAt(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

QString offence(const QString& file, int line, const QString& call)
{
    return QStringLiteral("%1:%2: %3 steps a query by hand; read its rows through Database::forEachRow or scalar")
        .arg(file)
        .arg(line)
        .arg(call);
}

} // namespace

QStringList querySteps(const QString& file, const QString& text)
{
    // The store's own source is exempt as a whole, matched by exact relative path.
    if (file == kSteppingFile)
        return {};
    // The trailing character class requires a declaration context, so "QSqlQuery q;" and
    // "QSqlQuery& rows)" yield names while a bare mention of the type does not.
    static const QRegularExpression declared(QStringLiteral("\\bQSqlQuery\\s*[&*]?\\s*(\\w+)\\s*[;({=,)]"));
    static const QRegularExpression fromSelect(
        QStringLiteral("\\bauto\\s*&?\\s*(\\w+)\\s*=\\s*[\\w.\\->]*\\b(?:select|query)\\s*\\("));
    static const QRegularExpression step(QStringLiteral("\\b(\\w+)\\s*(?:\\.|->)\\s*next\\s*\\(\\s*\\)"));
    static const QRegularExpression selectStep(QStringLiteral("\\bselect\\s*\\([^;]*\\)\\s*\\.\\s*next\\s*\\(\\s*\\)"));

    QSet<QString> queries;
    for (const QRegularExpression* re : {&declared, &fromSelect}) {
        auto it = re->globalMatch(text);
        while (it.hasNext())
            queries.insert(it.next().captured(1));
    }
    QList<QPair<qsizetype, QString>> found;
    auto steps = step.globalMatch(text);
    while (steps.hasNext()) {
        const auto m = steps.next();
        const QString name = m.captured(1);
        // A name ending in "query", such as countQuery, needs no declaration. Names like "it" or
        // "m" pass unless they were declared as queries.
        if (queries.contains(name) || name.endsWith(QLatin1String("query"), Qt::CaseInsensitive))
            found.append({m.capturedStart(), m.captured(0)});
    }
    auto chained = selectStep.globalMatch(text);
    while (chained.hasNext()) {
        const auto m = chained.next();
        found.append({m.capturedStart(), QStringLiteral("select(...).next()")});
    }
    // Sorting by offset puts the findings of both passes in text order.
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& [at, call] : found)
        out.append(offence(file, lineAt(text, at), call));
    return out;
}

QStringList queryStepsBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    std::sort(files.begin(), files.end());
    QStringList out;
    for (const QString& file : files) {
        QFile f(QDir(root).filePath(file));
        if (f.open(QIODevice::ReadOnly))
            out += querySteps(file, QString::fromUtf8(f.readAll()));
    }
    return out;
}

} // namespace kx::test
