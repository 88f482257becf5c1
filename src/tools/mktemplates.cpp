// Build step: writes the template directories (MAN_ST, start_mandant,
// start_jahr) and the delivered charts of accounts from install/.
//
//   kontorix-mktemplates INSTALL_DIR OUT_DIR
//
// INSTALL_DIR/schema/<level>/*.schema the table layouts of one template level,
//                                     one table per file
// INSTALL_DIR/data/<dir>/<TABLE>.csv records for table TABLE of directory <dir>;
//                                     a <dir> that is no template level (a chart
//                                     "rahmen_...") takes its layouts from start_jahr
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablebuilder.h"
#include "store/versionmarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace kx;

namespace {

const QStringList kLevels = {QStringLiteral("MAN_ST"), QStringLiteral("start_mandant"), QStringLiteral("start_jahr")};

// Writes the message to stderr with the tool's name in front; the returned 1 becomes main's exit
// code.
int fail(const QString& msg)
{
    QTextStream(stderr) << "kontorix-mktemplates: " << msg << "\n";
    return 1;
}

// With allTables every table of the layout is created, even without records; otherwise only tables
// that have a CSV file are. A CSV base name already listed in another case, such as "konten.csv"
// beside a layout table "KONTEN", is not added twice.
bool buildDirectory(const QString& outDir, const Schema& schema, bool allTables, const QString& csvDir, QString* error)
{
    // The old directory is removed first, so every run starts from an empty directory.
    QDir(outDir).removeRecursively();
    if (!QDir().mkpath(outDir)) {
        *error = QStringLiteral("kann nicht angelegt werden: ") + outDir;
        return false;
    }
    Database db(outDir);
    if (!db.isOpen()) {
        *error = db.lastError();
        return false;
    }
    // With this journal mode the database lives in a single file rather than beside a write-ahead
    // log.
    db.exec(QStringLiteral("PRAGMA journal_mode=DELETE")); // templates are copied as single files
    const QFileInfoList csvs = QDir(csvDir).entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QStringList tables;
    if (allTables)
        for (const auto& t : schema.tables)
            tables.append(t.name);
    for (const auto& f : csvs)
        if (!tables.contains(f.completeBaseName(), Qt::CaseInsensitive))
            tables.append(f.completeBaseName());
    for (const QString& name : tables) {
        // Every name, including those from CSV files, needs a layout; the first unknown one stops
        // the build before any record is loaded.
        const TableDef* def = schema.table(name);
        if (!def) {
            *error = QStringLiteral("keine Tabellenbeschreibung für ") + name;
            return false;
        }
        // The table is created under the layout's spelling of its name, whatever the case of the
        // CSV file name.
        if (!createTable(db, *def, def->name, error))
            return false;
    }
    for (const auto& f : csvs) {
        // No null check here: the loop above has already returned for any CSV name without a
        // layout.
        const TableDef* def = schema.table(f.completeBaseName());
        if (!loadCsvRecords(db, *def, def->name, f.filePath(), error))
            return false;
    }
    // The version marker is written last, so a directory whose build failed carries none.
    if (!writeStructureVersion(outDir, kStructureVersion)) {
        *error = QStringLiteral("version.xxl kann nicht geschrieben werden in ") + outDir;
        return false;
    }
    return true;
}

} // namespace

// All three schemas load before any directory is built, so a broken layout fails before any output
// directory is removed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("Aufruf: kontorix-mktemplates INSTALL_DIR OUT_DIR"));
    const QDir install(args[1]);
    const QString out = args[2];

    QMap<QString, Schema> schemas;
    for (const QString& level : kLevels) {
        QString error;
        auto s = Schema::loadDirectory(install.filePath(QStringLiteral("schema/") + level), &error);
        if (!s)
            return fail(level + QStringLiteral(": ") + error);
        schemas.insert(level, *s);
    }
    for (const QString& level : kLevels) {
        QString error;
        // Template levels are built with every table of their layout.
        if (!buildDirectory(QDir(out).filePath(level), schemas[level], true, install.filePath(QStringLiteral("data/") + level), &error))
            return fail(level + QStringLiteral(": ") + error);
    }
    // Every other data directory is a chart of accounts, built with the start_jahr layouts and
    // only the tables it has CSV files for.
    const QStringList dataDirs = QDir(install.filePath(QStringLiteral("data"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& dir : dataDirs) {
        if (kLevels.contains(dir))
            continue;
        QString error;
        if (!buildDirectory(QDir(out).filePath(dir), schemas[QStringLiteral("start_jahr")], false,
                            install.filePath(QStringLiteral("data/") + dir), &error))
            return fail(dir + QStringLiteral(": ") + error);
    }
    return 0;
}
