/*
 * Attaches another directory's database file to an open connection under a given schema name. A
 * missing file is refused, and read-only mode is passed through a file URI.
 */
#include "attach.h"
#include "database.h"

#include <QUrl>

namespace kx {

bool attachDatabase(Database& db, const QString& dir, const QString& schema, AttachMode mode, QString* error)
{
    const QString file = databaseFile(dir);
    if (!hasDatabase(dir)) {
        if (error)
            *error = QStringLiteral("Datenbank nicht gefunden: ") + file;
        return false;
    }
    // The connection opens URIs (QSQLITE_OPEN_URI), so the mode travels with the name.
    QString name = file;
    if (mode == AttachMode::ReadOnly)
        name = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    // A schema name cannot be bound as a parameter, so it is quoted into the statement text and
    // only the file name is bound.
    if (db.exec(QStringLiteral("ATTACH DATABASE ? AS ") + quoteName(schema), {name}))
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

} // namespace kx
