/*
 * Fixture giving each test a fresh copy of the built start_jahr year template in its own temporary
 * directory. count() runs a scalar query and returns the result as an integer.
 */
#pragma once
#include "store/database.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// An empty fiscal-year data set made from the built start_jahr template.
struct YearDatabase : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Database> db;

    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(databaseFile(QDir(shareDir()).filePath("start_jahr")), databaseFile(dir.path())));
        QFile(databaseFile(dir.path())).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // ExistingOnly makes a failed copy show up as an unopened database instead of a new empty
        // one.
        db = std::make_unique<Database>(dir.path(), Database::Mode::ExistingOnly);
        ASSERT_TRUE(db->isOpen()) << db->lastError().toStdString();
    }

    int count(const QString& sql, const QVariantList& binds = {}) { return db->scalar(sql, binds).toInt(); }
};

} // namespace kx::test
