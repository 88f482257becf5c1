#pragma once
#include <QString>
#include <functional>

namespace kx {

class RecordLocks;

// A new data directory (a company, a year) is built completely in a work
// directory beside its place, PARENT/.neu-<name>-<unique>, and only then
// renamed into place: no reader ever sees it half built. Until the caller has
// made it visible (its row in the company or year list) and called finish(),
// the placed directory carries the marker file kUnfinishedMarker.
//
// While the build runs its lock (table "NEU" of the record locks, keyed by
// the work name) is held, so that the clean-up at the next start leaves a
// build of another running process alone.
class DirectoryBuild {
public:
    DirectoryBuild(const QString& parent, const QString& name, RecordLocks& locks);
    // A build that was not finished removes what it made.
    ~DirectoryBuild();
    DirectoryBuild(const DirectoryBuild&) = delete;
    DirectoryBuild& operator=(const DirectoryBuild&) = delete;

    // The work directory was created (for the owner only) and its lock is held.
    bool isValid() const { return valid_; }
    const QString& error() const { return error_; }
    // Where the new directory is built until it is placed.
    const QString& workDir() const { return workDir_; }

    enum class Placed { Done, Taken, Failed };
    // Renames the work directory to PARENT/NAME; Taken when that exists
    // already (it is never replaced), Failed on any other error.
    Placed placeAs(const QString& name);
    // The directory after placeAs().
    const QString& placedDir() const { return placedDir_; }

    // The directory is listed now: the marker goes and the build is done.
    bool finish();

private:
    RecordLocks& locks_;
    QString parent_;
    QString key_;
    QString workDir_;
    QString placedDir_;
    QString error_;
    bool valid_ = false;
    bool finished_ = false;
};

inline const QString kUnfinishedMarker = QStringLiteral(".unfertig");

// The clean-up at the start: work directories of builds whose process no
// longer runs are removed, and so are placed directories still carrying the
// marker that isListed does not know; a listed one only loses its marker (its
// list row was written, the build is complete). Returns the names removed.
QStringList removeUnfinishedBuilds(const QString& parent, RecordLocks& locks,
                                   const std::function<bool(const QString& name)>& isListed);

} // namespace kx
