/*
 * Checks the include rules of the source tree: which core folders may include which, that the core
 * includes no Qt Widgets, that windows and commands reach the store only through allowed headers,
 * and that core folders form no include circle. Each rule has one test over the real src tree,
 * which reads every include with readIncludes. It also has a test that feeds a hand-made
 * SourceInclude list to the checker and compares the exact message, where an empty expected text
 * means the include is allowed.
 */
#include "includerules.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Collects the header file names of the Qt Widgets module from the directory given at build time;
// the rules use them to spot widget includes in the core.
QSet<QString> widgetHeaders()
{
    QSet<QString> out;
    for (const QString& name : QDir(QStringLiteral(KONTORIX_QT_WIDGETS_HEADERS)).entryList(QDir::Files))
        out.insert(name);
    return out;
}

QString lines(const QStringList& list)
{
    return list.join(QLatin1Char('\n'));
}

TEST(IncludeRules, TheSourceTreeKeepsThem)
{
    const QSet<QString> widgets = widgetHeaders();
    // Without QWidget in the set, the directory was wrong or empty and no widget include would be
    // caught, so the test stops here.
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget"))) << KONTORIX_QT_WIDGETS_HEADERS;
    const QList<SourceInclude> includes = readIncludes(sourcePath(QStringLiteral("src")));
    // A small count means the tree was not found or not read, which would make an empty violation
    // list meaningless.
    ASSERT_GT(includes.size(), 500);
    const QStringList violations = ruleViolations(includes, widgets);
    EXPECT_TRUE(violations.isEmpty()) << lines(violations).toStdString();
}

TEST(IncludeRules, CoreFoldersFormNoCircle)
{
    const QStringList circles = folderCircles(readIncludes(sourcePath(QStringLiteral("src"))));
    EXPECT_TRUE(circles.isEmpty()) << lines(circles).toStdString();
}

// The third field of a SourceInclude marks an angle-bracket include; the messages print such an
// include as <...> and others in quotes.
TEST(IncludeRules, EachOffenceIsNamedWithFileIncludeAndRule)
{
    struct Case {
        SourceInclude include;
        const char* expected; // empty: allowed
    };
    const Case cases[] = {
        {{"core/store/tableops.cpp", "books/companies.h"},
         "core/store/tableops.cpp: #include \"books/companies.h\": store may include common, legacy, not books"},
        {{"core/accounts/costcentres.h", "shell/windowplacement.h"},
         "core/accounts/costcentres.h: #include \"shell/windowplacement.h\": accounts may include books, common, store, not shell"},
        {{"core/common/numbers.cpp", "store/database.h"},
         "core/common/numbers.cpp: #include \"store/database.h\": common may include nothing but Qt, not store"},
        {{"core/accounts/x.h", "QWidget", true},
         "core/accounts/x.h: #include <QWidget>: the core opens no windows; Qt Widgets belong in src/gui"},
        {{"core/accounts/x.h", "QtWidgets/QDialog", true},
         "core/accounts/x.h: #include <QtWidgets/QDialog>: the core opens no windows; Qt Widgets belong in src/gui"},
        {{"core/newroom/x.h", "common/amount.h"},
         "core/newroom/x.h: core folder \"newroom\" has no row in the include rules; give it one"},
        {{"core/yearend/carryforward.cpp", "posting/balances.h"}, ""},
        {{"core/shell/companyform.cpp", "store/settingsstore.h"}, ""},
        {{"core/store/database.cpp", "database.h"}, ""},
        {{"gui/shell/hauptfenster.cpp", "QWidget", true}, ""},
        {{"core/common/amount.h", "QString", true}, ""},
    };
    const QSet<QString> widgets{"QWidget", "QDialog"};
    for (const Case& c : cases) {
        const QStringList found = ruleViolations({c.include}, widgets);
        // One message per offending include, so an allowed include must give an empty list and a
        // forbidden one exactly its one text.
        if (QString::fromUtf8(c.expected).isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.include.file.toStdString() << " " << lines(found).toStdString();
        else
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.expected)});
    }
}

// The windows of a finished folder reach the store only through the
// connection holder and the core's list models; the files still exempt are
// named in windowStoreExempt().
TEST(IncludeRules, WindowsReachTheBooksThroughTheCore)
{
    // windowStoreViolations takes only the includes; the files still exempt come from
    // windowStoreExempt, not from the caller.
    const QStringList violations = windowStoreViolations(readIncludes(sourcePath(QStringLiteral("src"))));
    EXPECT_TRUE(violations.isEmpty()) << lines(violations).toStdString();
}

TEST(IncludeRules, EachWindowOffenceIsNamedWithFileIncludeAndRule)
{
    struct Case {
        SourceInclude include;
        const char* expected; // empty: allowed
    };
    const Case cases[] = {
        {{"gui/accounts/tbank_form.cpp", "store/database.h"},
         "gui/accounts/tbank_form.cpp: #include \"store/database.h\": gui/accounts may include of the store only "
         "store/querylistmodel.h, store/settingsstore.h, and the connection through gui/common/connectedwindow.h"},
        {{"gui/shell/hauptfenster.cpp", "store/paths.h"},
         "gui/shell/hauptfenster.cpp: #include \"store/paths.h\": gui/shell may include of the store only "
         "store/querylistmodel.h, store/settingsstore.h, and the connection through gui/common/connectedwindow.h"},
        {{"gui/common/periodkindbuttons.cpp", "store/database.h"},
         "gui/common/periodkindbuttons.cpp: #include \"store/database.h\": gui/common may include of the store only "
         "store/querylistmodel.h, store/settingsstore.h, and the connection through gui/common/connectedwindow.h"},
        {{"gui/shell/accountlistmodel.cpp", "QSqlQuery", true},
         "gui/shell/accountlistmodel.cpp: #include <QSqlQuery>: a window runs no statement; the core reads and writes "
         "the books"},
        {{"gui/accounts/x.cpp", "QtSql/QSqlTableModel", true},
         "gui/accounts/x.cpp: #include <QtSql/QSqlTableModel>: a window runs no statement; the core reads and writes "
         "the books"},
        {{"gui/common/connectedwindow.h", "store/database.h"}, ""},
        {{"gui/accounts/accountsearchgrid.cpp", "store/querylistmodel.h"}, ""},
        {{"gui/vat/tfm_elster.cpp", "store/settingsstore.h"}, ""},
        {{"gui/accounts/tkontoansicht.cpp", "QSqlRecord", true}, ""},
        {{"gui/accounts/tkontoansicht.cpp", "accounts/classifiedaccountsmodel.h"}, ""},
        {{"gui/posting/tbu_suche.cpp", "store/database.h"}, ""},
        {{"gui/posting/top_ver.cpp", "store/database.h"},
         "gui/posting/top_ver.cpp: #include \"store/database.h\": gui/posting may include of the store only "
         "store/querylistmodel.h, store/settingsstore.h, and the connection through gui/common/connectedwindow.h"},
        {{"core/accounts/accountsearch.cpp", "store/database.h"}, ""},
    };
    // Every case goes through the checker on its own, so one message cannot stand in for another.
    for (const Case& c : cases) {
        const QStringList found = windowStoreViolations({c.include});
        if (QString::fromUtf8(c.expected).isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.include.file.toStdString() << " " << lines(found).toStdString();
        else
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.expected)});
    }
}

// gui/shell, the main window, stays at the top; gui/common is below every
// other window folder.
TEST(IncludeRules, WindowFoldersKeepTheMainWindowAtTheTop)
{
    const QString src = sourcePath(QStringLiteral("src"));
    // The list of source files lets the checker tell a gui folder from a core folder with the same
    // name when it resolves an include.
    const QStringList violations = guiFolderViolations(readIncludes(src), sourceFiles(src));
    EXPECT_TRUE(violations.isEmpty()) << lines(violations).toStdString();
}

TEST(IncludeRules, EachWindowFolderOffenceIsNamedWithFileIncludeAndRule)
{
    // These names stand for the files that exist; because shell/windowplacement.h is present only
    // under core, an include of it is resolved to the core.
    const QSet<QString> files{"gui/shell/hauptfenster.h", "gui/common/waitingwindow.h", "gui/posting/tbuchen.h",
                              "core/shell/windowplacement.h", "gui/reports/tgv_form.h"};
    struct Case {
        SourceInclude include;
        const char* expected; // empty: allowed
    };
    // A same-folder include such as hauptfenster.h, and any file outside gui, raise no offence.
    const Case cases[] = {
        {{"gui/books/companyshell.cpp", "shell/hauptfenster.h"},
         "gui/books/companyshell.cpp: #include \"shell/hauptfenster.h\": gui/shell is the main window at the top; "
         "gui/books does not include it (shared widgets belong in gui/common)"},
        {{"gui/common/windowplacing.cpp", "posting/tbuchen.h"},
         "gui/common/windowplacing.cpp: #include \"posting/tbuchen.h\": gui/common includes no other gui folder, "
         "not gui/posting"},
        {{"gui/common/windowplacing.cpp", "shell/hauptfenster.h"},
         "gui/common/windowplacing.cpp: #include \"shell/hauptfenster.h\": gui/shell is the main window at the top; "
         "gui/common does not include it (shared widgets belong in gui/common)"},
        {{"gui/posting/tmacros.cpp", "shell/windowplacement.h"}, ""}, // the core's shell folder
        {{"gui/common/windowplacing.h", "shell/windowplacement.h"}, ""},
        {{"gui/reports/tgv_form.cpp", "common/waitingwindow.h"}, ""},
        {{"gui/shell/hauptfenster.cpp", "reports/tgv_form.h"}, ""},
        {{"gui/shell/hauptfenster.cpp", "hauptfenster.h"}, ""},
        {{"core/books/x.cpp", "shell/hauptfenster.h"}, ""},
    };
    for (const Case& c : cases) {
        const QStringList found = guiFolderViolations({c.include}, files);
        if (QString::fromUtf8(c.expected).isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.include.file.toStdString() << " " << lines(found).toStdString();
        else
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.expected)});
    }
}

// The commands reach the store only through the Context (the connection
// holder), the settings file, and for "sql" the read-only query.
TEST(IncludeRules, CommandsReachTheBooksThroughTheCore)
{
    // For the sql command, the store's query guard is the one extra header allowed, as the case
    // table below shows.
    const QStringList violations = commandStoreViolations(readIncludes(sourcePath(QStringLiteral("src"))));
    EXPECT_TRUE(violations.isEmpty()) << lines(violations).toStdString();
}

TEST(IncludeRules, EachCommandOffenceIsNamedWithFileIncludeAndRule)
{
    struct Case {
        SourceInclude include;
        const char* expected; // empty: allowed
    };
    // The message lists the sql guard only for sqlcommand.cpp, so the allowed headers are chosen
    // per file; includes from gui files are not this rule's concern.
    const Case cases[] = {
        {{"cli/balancecommands.cpp", "store/database.h"},
         "cli/balancecommands.cpp: #include \"store/database.h\": cli may include of the store only "
         "store/settingsstore.h, and the connection through cli/context.h"},
        {{"cli/sqlcommand.cpp", "store/rowcursor.h"},
         "cli/sqlcommand.cpp: #include \"store/rowcursor.h\": cli may include of the store only "
         "store/settingsstore.h, store/sqlguard.h, and the connection through cli/context.h"},
        {{"cli/templatecommands.cpp", "QSqlQuery", true},
         "cli/templatecommands.cpp: #include <QSqlQuery>: a command runs no statement; the core reads and writes the "
         "books"},
        {{"cli/context.cpp", "QtSql/QSqlDatabase", true},
         "cli/context.cpp: #include <QtSql/QSqlDatabase>: a command runs no statement; the core reads and writes the "
         "books"},
        {{"cli/context.h", "store/database.h"}, ""},
        {{"cli/context.cpp", "store/paths.h"}, ""},
        {{"cli/sqlcommand.cpp", "store/sqlguard.h"}, ""},
        {{"cli/output.h", "QSqlRecord", true}, ""},
        {{"cli/vatkeycommands.cpp", "accounts/vatkeys.h"}, ""},
        {{"gui/accounts/tbank_form.cpp", "QSqlQuery", true}, ""},
    };
    for (const Case& c : cases) {
        const QStringList found = commandStoreViolations({c.include});
        if (QString::fromUtf8(c.expected).isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.include.file.toStdString() << " " << lines(found).toStdString();
        else
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.expected)});
    }
}

TEST(IncludeRules, ACircleIsNamedWithOneIncludeOfEachStep)
{
    // store and legacy include each other, while books only includes store and is outside the
    // circle.
    const QList<SourceInclude> includes{
        {"core/store/structurecheck.cpp", "legacy/paradoxtable.h"},
        {"core/legacy/paradoxtable.h", "store/schema.h"},
        {"core/books/companies.cpp", "store/database.h"},
    };
    // The circle is named once, starting from store, with one include for each step.
    EXPECT_EQ(folderCircles(includes),
              QStringList{"circle store -> legacy -> store: core/store/structurecheck.cpp includes "
                          "\"legacy/paradoxtable.h\"; core/legacy/paradoxtable.h includes \"store/schema.h\""});
}

// Every folder in the window tree and in both test trees must carry the name of a folder under
// src/core; extra core folders without a mirror are allowed.
TEST(IncludeRules, WindowsAndTestsMirrorTheCoreFolders)
{
    const QStringList core = QDir(sourcePath(QStringLiteral("src/core"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The mirrors are only read, so a missing mirror directory yields no folders and passes.
    for (const char* mirror : {"src/gui", "tests/core", "tests/gui"}) {
        const QStringList folders =
            QDir(sourcePath(QString::fromUtf8(mirror))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& folder : folders)
            EXPECT_TRUE(core.contains(folder)) << mirror << "/" << folder.toStdString() << " has no core folder";
    }
}

} // namespace
} // namespace kx::test
