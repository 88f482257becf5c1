#pragma once
#include <QString>

namespace kx {

class Database;

enum class AttachMode { ReadOnly, ReadWrite };

// Attaches the database of dir to db under the schema name. BEGIN IMMEDIATE
// takes the write lock of every writable attached file, so a file that is
// only read is attached read-only: it then stays free for other writers.
// A missing file is an error (ATTACH would create it); error gets the text.
bool attachDatabase(Database& db, const QString& dir, const QString& schema, AttachMode mode, QString* error);

} // namespace kx
