/*
 * Tests the query-stepping check. One test runs it over the real src tree and expects no finding.
 * The other passes file name and text pairs straight to querySteps and compares the exact
 * messages, covering forms it must catch (declared queries, names ending in "query", spaced calls,
 * a chained select(...).next()) and forms it must let pass (the store's own source and other
 * iterators).
 */
#include "querysteps.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Any finding fails the test, and every finding is printed, one per line.
TEST(QuerySteps, OnlyTheStoreStepsAQuery)
{
    const QStringList found = queryStepsBelow(sourcePath(QStringLiteral("src")));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(QuerySteps, AHandStepIsNamedWithFileAndLine)
{
    struct Case {
        const char* file;
        const char* text;
        const char* expected; // empty: allowed
    };
    // This must match the text built by offence() in querysteps.cpp word for word.
    const char* rule = "steps a query by hand; read its rows through Database::forEachRow or scalar";
    // Each case runs on its own and expects either nothing or exactly one finding, written as
    // file:line: call followed by the rule.
    const Case cases[] = {
        {"core/a.cpp", "QSqlQuery q = db.select(s);\nwhile (q.next())\n", "core/a.cpp:2: q.next()"},
        {"core/a.cpp", "QSqlQuery read(db.sql());\nread.exec(s);\nif (read.next()) {}", "core/a.cpp:3: read.next()"},
        {"core/a.cpp", "void f(QSqlQuery& rows)\n{\n    rows.next();\n}", "core/a.cpp:3: rows.next()"},
        {"core/a.cpp", "auto q = db.select(s);\nif (q . next ())", "core/a.cpp:2: q . next ()"},
        {"core/a.cpp", "if (countQuery.exec(s) && countQuery.next())", "core/a.cpp:1: countQuery.next()"},
        {"core/a.cpp", "return db.select(s, {n}).next();", "core/a.cpp:1: select(...).next()"},
        {"core/a.h", "class S {\n    QSqlQuery query_;\n};\nbool S::n() { return query_.next(); }",
         "core/a.h:4: query_.next()"},
        // Stepping is the store's own business, and other iterators are no queries.
        {"core/store/database.cpp", "QSqlQuery q = select(s);\nwhile (q.next())\n", ""},
        {"core/legacy/paradoxtable.cpp", "while (table.next(values))\n", ""},
        {"cli/sqlcommand.cpp", "RowCursor rows(year, s);\nwhile (rows.next())\n", ""},
        {"core/store/x.cpp", "QDirIterator it(root);\nwhile (it.hasNext())\n    it.next();\n", ""},
        {"core/store/x.cpp", "auto m = re.globalMatch(text);\nm.next();\n", ""},
    };
    for (const Case& c : cases) {
        const QStringList found = querySteps(QString::fromUtf8(c.file), QString::fromUtf8(c.text));
        // An empty expected string marks a case that is allowed.
        if (QString::fromUtf8(c.expected).isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.text << "\n" << found.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.expected) + QStringLiteral(" ") + QString::fromUtf8(rule)})
                << c.text;
    }
}

} // namespace
} // namespace kx::test
