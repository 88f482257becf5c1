#pragma once
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kx::test {

// Who may include whom inside src/core: each folder with the folders its
// files may include (its own folder always). A folder without a row is an
// error, so a new subsystem is placed deliberately. "shell" holds the main
// window's rules without widgets; nothing else in the core includes it.
const QMap<QString, QSet<QString>>& coreIncludeRules();

// What the windows of each folder of src/gui may include of the store: a
// window reaches the books through core calls. It holds its connection
// through the connection holder (kConnectionHolder, the one window file that
// includes store/database.h) and shows the list models the core fills
// (store/querylistmodel.h); the workstation's settings file
// (store/settingsstore.h) is no part of the books. Nor does a window include
// the Qt classes that run statements (QSqlQuery, QSqlDatabase, the query and
// table models). Every gui folder has its row; a new folder gets one.
const QMap<QString, QSet<QString>>& windowStoreRules();
// Window files not checked yet, each named with its reason.
const QSet<QString>& windowStoreExempt();
inline const QString kConnectionHolder = QStringLiteral("gui/common/connectedwindow.h");

// What the files of src/cli may include of the store: a command reaches the
// books through core calls, as a window does. The command line's connection
// holder (kCommandConnectionHolder) includes store/database.h; its own
// source, which opens the data root, also the store's paths and file modes;
// every command may include store/settingsstore.h (the workstation's
// settings, held by the Context); the "sql" command, the user's own
// read-only query, store/sqlguard.h. Keys are files below cli/, "*" holds
// what every file may include. No command includes the Qt classes that run
// statements.
const QMap<QString, QSet<QString>>& commandStoreRules();
inline const QString kCommandConnectionHolder = QStringLiteral("cli/context.h");

// One quoted include of one source file.
struct SourceInclude {
    QString file;    // relative to the source root, e.g. "core/accounts/costcentres.h"
    QString include; // as written
    bool angled = false;
};

// Every #include of the .h and .cpp files below root (src/), in path order.
QList<SourceInclude> readIncludes(const QString& root);

// The core folder a quoted include of a core file lands in: its own folder
// for "name.h", the first path part for "folder/name.h".
QString includedFolder(const SourceInclude& inc);

// The offences against the rules, one line each, naming the
// file, the include and the rule broken. widgetHeaders are the header names
// of the Qt Widgets module; none may appear in src/core.
QStringList ruleViolations(const QList<SourceInclude>& includes, const QSet<QString>& widgetHeaders);

// The offences of the files under gui/ against windowStoreRules(), one line
// each, naming the file, the include and the rule.
QStringList windowStoreViolations(const QList<SourceInclude>& includes);

// The offences of the files under cli/ against commandStoreRules(), one
// line each, naming the file, the include and the rule.
QStringList commandStoreViolations(const QList<SourceInclude>& includes);

// Where the window folders stand: gui/shell, the main window, is at the top
// and no other gui folder includes it; gui/common holds what every window
// shares and includes no other gui folder. A quoted "folder/name.h" is a
// window header when gui/folder/name.h is among sourceFiles (paths relative
// to src/, as the compiler looks in src/gui first), else a core header;
// "name.h" stays in the including file's folder.
QStringList guiFolderViolations(const QList<SourceInclude>& includes, const QSet<QString>& sourceFiles);

// The .h and .cpp files below root, relative to it.
QSet<QString> sourceFiles(const QString& root);

// Circles between core folders ("books -> store -> books" with one include
// of each step), whatever the rule table says.
QStringList folderCircles(const QList<SourceInclude>& includes);

} // namespace kx::test
