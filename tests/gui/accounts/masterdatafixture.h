#pragma once
#include "common/userquestions.h"
#include "store/database.h"
#include "store/settingsstore.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// An empty year data set from the start_jahr template, scripted questions and
// a settings file of its own.
struct MasterDataFixture : ::testing::Test {
    TempDir dir;
    QString year = dir.filePath("J");
    SettingsStore settings{dir.filePath("ZEM-FIBU.ini")};
    ScriptedQuestions ui;
    std::unique_ptr<Database> db;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(year));
        ASSERT_TRUE(QFile::copy(databaseFile(QDir(shareDir()).filePath("start_jahr")), databaseFile(year)));
        QFile(databaseFile(year)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db = std::make_unique<Database>(year, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db->isOpen());
    }

    QVariant stored(const QString& sql, const QVariantList& binds = {}) { return db->scalar(sql, binds); }
};

template <typename T>
T* named(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Types into a cell as a user does: the key opens the editor, Enter commits it.
inline void typeIntoCell(QTableView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(view->window()->focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits Enter from its event loop
}

inline void typeInto(QWidget* w, const char* field, const QString& text)
{
    auto* e = named<QLineEdit>(w, field);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

} // namespace kx::test
