/*
 * Keeps the program directory's copies of the delivered template directories current, and starts
 * new data directories from a template. refreshTemplates walks the template directories found in
 * the share directory and asks needsCopy whether each installed copy is missing, carries a lower
 * structure version, or is older than the delivered database file; only those are copied.
 * seedFromTemplate writes the template database into the new directory with VACUUM INTO, then
 * gives it the template's version marker.
 */
#include "templateinstall.h"

#include "database.h"
#include "fileops.h"
#include "versionmarker.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

bool needsCopy(const QString& installed, const QString& delivered)
{
    // A missing version marker or a missing database means the installed copy is absent or
    // incomplete, so it is replaced.
    const auto have = readStructureVersion(installed);
    if (!have || !hasDatabase(installed))
        return true;
    const auto offered = readStructureVersion(delivered);
    // A higher delivered version always wins; an equal or lower one falls through to the
    // comparison of file times.
    if (offered && *offered > *have)
        return true;
    // Same version but built again after our copy: the delivered tables changed.
    return QFileInfo(databaseFile(delivered)).lastModified() > QFileInfo(databaseFile(installed)).lastModified();
}

} // namespace

bool seedFromTemplate(const QString& dir, const QString& templateDir, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The database is never overwritten; DIR must not yet hold one.
    if (hasDatabase(dir))
        return fail(QStringLiteral("Die Datenbank gibt es schon: ") + databaseFile(dir));
    Database tpl(templateDir, Database::Mode::ReadOnly);
    // VACUUM INTO writes the template's whole contents into a new file at DIR's database path,
    // through a connection opened read-only.
    if (!tpl.isOpen() || !tpl.exec(QStringLiteral("VACUUM INTO ?"), {databaseFile(dir)}))
        return fail(tpl.lastError());
    const auto version = readStructureVersion(templateDir);
    // The marker repeats the template's version, so the new directory counts as having that
    // structure version.
    if (!version || !writeStructureVersion(dir, *version))
        return fail(QStringLiteral("Die Versionsdatei von ") + QDir::toNativeSeparators(dir)
                    + QStringLiteral(" konnte nicht geschrieben werden."));
    return true;
}

QStringList installedTemplateDirs(const QString& shareDir)
{
    QStringList out;
    // Only subdirectories are listed, sorted by name, so the result comes out in that order.
    const QStringList names = QDir(shareDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : names) {
        if (n == QLatin1String("MAN_ST") || n == QLatin1String("start_mandant") || n == QLatin1String("start_jahr")
            || n.startsWith(QLatin1String("rahmen"), Qt::CaseInsensitive))
            out.append(n);
    }
    return out;
}

QStringList refreshTemplates(const QString& programDir, const QString& shareDir, QString* error)
{
    QStringList copied;
    for (const QString& name : installedTemplateDirs(shareDir)) {
        const QString delivered = QDir(shareDir).filePath(name);
        const QString installed = QDir(programDir).filePath(name);
        if (!needsCopy(installed, delivered))
            continue;
        // Journal side files of the old copy would not match the new tables.
        deleteFiles(installed, kDatabaseFileName + QStringLiteral("-*"));
        if (!createDirectory(installed) || !copyDirectory(delivered, installed)) {
            if (error)
                *error = QStringLiteral("Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:") + installed;
            // A failure skips only this directory and the remaining ones are still tried; error
            // keeps only the last failure's text.
            continue;
        }
        copied.append(name);
    }
    return copied;
}

} // namespace kx
