/*
 * Fixture helpers that build and read data directories through the store layer. Each call opens
 * its own Database on the directory and drops it on return, so calls can be chained without a
 * connection staying open. Failures are reported as gtest assertions; ASSERT_TRUE returns early
 * from the helper, which fails the current test.
 */
#include "support/datadir_helpers.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablebuilder.h"
#include "store/versionmarker.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kx::test {

void createTables(const QString& dir, const QString& layout)
{
    QString error;
    // Parsing fails on bad layout text; the parser's message is shown with the assertion.
    const auto schema = Schema::parse(layout, &error);
    ASSERT_TRUE(schema) << error.toStdString();
    Database db(dir);
    ASSERT_TRUE(db.isOpen());
    for (const auto& t : schema->tables)
        ASSERT_TRUE(createTable(db, t, t.name, &error)) << error.toStdString();
}

void writeMarker(const QString& dir, double version)
{
    ASSERT_TRUE(writeStructureVersion(dir, version));
}

// Builds one parameterized INSERT with a "?" placeholder per field. Each row is bound
// positionally, so every row needs exactly as many values as fields.
void insertRows(const QString& dir, const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
{
    Database db(dir);
    QStringList cols, marks;
    for (const auto& f : fields) {
        cols.append(quoteName(f));
        marks.append(QStringLiteral("?"));
    }
    // One transaction: a fixture of thousands of rows is not thousands of syncs.
    Transaction t(db);
    ASSERT_TRUE(t.isActive()) << db.lastError().toStdString();
    for (const auto& row : rows)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO ") + quoteName(table) + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                                + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                            row))
            << db.lastError().toStdString();
    // Nothing is kept unless the commit succeeds. An assertion failing earlier leaves the
    // transaction uncommitted.
    ASSERT_TRUE(t.commit()) << db.lastError().toStdString();
}

// Selects the quoted fields in rowid order and joins each row's values with "|". A NULL becomes an
// empty string, so values 1, NULL, "x" read as "1||x".
QStringList rowsOf(const QString& dir, const QString& table, const QStringList& fields)
{
    Database db(dir, Database::Mode::ExistingOnly);
    QStringList cols;
    for (const auto& f : fields)
        cols.append(quoteName(f));
    QStringList out;
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                            + quoteName(table) + QStringLiteral(" ORDER BY rowid"));
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < fields.size(); ++i)
            v.append(q.value(i).isNull() ? QString() : q.value(i).toString());
        out.append(v.join(QLatin1Char('|')));
    }
    return out;
}

QStringList tablesOf(const QString& dir)
{
    Database db(dir, Database::Mode::ExistingOnly);
    // An empty list when the directory holds no database that opens.
    return db.isOpen() ? db.tables() : QStringList();
}

} // namespace kx::test
