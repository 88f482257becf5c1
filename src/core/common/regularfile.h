#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace kx {

// Reads a file that the user or a layout names (report projects, job data,
// pictures, text templates) without trusting its size: only a regular file
// is read, after following links, and never more than maxBytes. A device
// (/dev/zero), a pipe or a socket is refused before anything is read, and
// the descriptor is opened non-blocking, so a FIFO put in place between the
// check and the opening is refused instead of waiting for a writer. The
// limit holds while reading, so a file that grows meanwhile is refused too.
struct RegularFileRead {
    enum class Failure { None, Missing, NotRegular, Unreadable, TooLarge };
    std::optional<QByteArray> bytes;
    Failure failure = Failure::None;
    // German, starting with what (e.g. "Die Projektdatei \"BU_JOUR.LST\"").
    QString error;
};

// what: the noun phrase the messages start with ("Die Projektdatei");
// the file's name (without directory) follows in quotes.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, const QString& what);

// The same checks for a reader that takes the file piece by piece (a print's
// job data of a million records): the file is opened once, after the same
// checks, and read in chunks; the limit holds for the whole read, so a file
// that grows meanwhile is refused as too large. rewind() reads it again from
// the first byte (a second run over the same records).
class RegularFileStream {
public:
    RegularFileStream() = default;
    ~RegularFileStream();
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    // False with failure() and error() set as readRegularFile sets them.
    bool open(const QString& path, qint64 maxBytes, const QString& what);
    // The next piece of at most maxPiece bytes; empty at the end. Nothing,
    // with failure() and error() set, when the read fails or passes the limit.
    std::optional<QByteArray> read(qint64 maxPiece = 64 * 1024);
    bool rewind();
    RegularFileRead::Failure failure() const { return failure_; }
    const QString& error() const { return error_; }

private:
    bool fail(RegularFileRead::Failure failure, const QString& text);

    int fd_ = -1;
    qint64 maxBytes_ = 0;
    qint64 read_ = 0;
    QString named_;
    RegularFileRead::Failure failure_ = RegularFileRead::Failure::None;
    QString error_;
};

// The limit as the messages name it: "4 MB", "64 KB" or "100 Bytes".
QString byteLimitText(qint64 maxBytes);

} // namespace kx
