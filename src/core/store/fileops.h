#pragma once
#include <QString>
#include <QStringList>

namespace kx {

// The directory and file helpers of the data layer. Masks are the usual
// wildcard patterns ("pdox*.*", "*.DB"), matched without regard to case.

// Writes a one-byte probe under a new unique name (created exclusively),
// checks that it is there and deletes it.
bool isDirectoryWritable(const QString& dir);
// Why a print or export cannot be written to the file, as a German sentence
// naming it ("Die Datei ... kann nicht geschrieben werden: ..."); empty when
// it can. Checked before the work starts, so that a long print does not end
// at a target that takes no file, and nothing is created by the check.
QString outputFileProblem(const QString& path);
// The same for a directory that receives files; a missing one must be
// creatable below its nearest existing parent.
QString outputDirectoryProblem(const QString& path);
// From now on this process creates files and directories without any access
// for other users (the process mask gains "o-rwx"); owner and group keep what
// the user's mask gives them, so an office shares the data root via its group.
void restrictNewFilesToOwnerAndGroup();
// Creates the directory (with its parents) and tests it is writable.
bool createDirectory(const QString& dir);
// Creates it; any error is ignored.
void createDirectoryQuietly(const QString& dir);
// Copies every file of source (not sub-directories) into target, overwriting.
bool copyDirectory(const QString& source, const QString& target);
bool copyFile(const QString& source, const QString& target);
// Deletes every file that matches the mask; errors are ignored.
void deleteFiles(const QString& dir, const QString& mask);
// Deletes the file if it exists; false when it exists and cannot be deleted.
bool deleteFile(const QString& path);
// Full paths of the matching entries (files and directories), in name order.
QStringList listFiles(const QString& dir, const QString& mask);
// Drops one trailing separator ("/" or "\").
QString removeTrailingSeparator(const QString& path);

} // namespace kx
