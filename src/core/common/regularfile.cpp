/*
 * Reads a file only after it proves to be regular and within a byte limit. RegularFileStream::open
 * resolves links, checks the target, opens it non-blocking and checks the descriptor's type and
 * size again. read then hands out pieces while counting bytes against the limit, and rewind starts
 * over. A failure is kept, with its German message, until the next open; readRegularFile is open
 * followed by reads until the empty piece.
 */
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller and leaves this guard owning nothing, so its destructor
    // no longer closes it.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QString byteLimitText(qint64 maxBytes)
{
    constexpr qint64 kilo = 1024;
    // Only exact multiples get a unit: 4194304 gives "4 MB", 65536 gives "64 KB", 1536 gives "1536
    // Bytes" and 0 gives "0 Bytes".
    if (maxBytes >= kilo * kilo && maxBytes % (kilo * kilo) == 0)
        return QStringLiteral("%1 MB").arg(maxBytes / (kilo * kilo));
    if (maxBytes >= kilo && maxBytes % kilo == 0)
        return QStringLiteral("%1 KB").arg(maxBytes / kilo);
    return QStringLiteral("%1 Bytes").arg(maxBytes);
}

RegularFileStream::~RegularFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RegularFileStream::fail(RegularFileRead::Failure failure, const QString& text)
{
    // The failure is kept, so read and rewind refuse to go on until open resets it; the message
    // starts with named_, which open sets before its first fail.
    failure_ = failure;
    error_ = named_ + text;
    return false;
}

bool RegularFileStream::open(const QString& path, qint64 maxBytes, const QString& what)
{
    // Reopening closes any earlier descriptor and clears the count and the failure, so one stream
    // can serve several files in turn.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    maxBytes_ = maxBytes;
    read_ = 0;
    failure_ = RegularFileRead::Failure::None;
    error_.clear();
    named_ = QStringLiteral("%1 \"%2\"").arg(what, QFileInfo(path).fileName());

    // What the path leads to after every link; a dangling link is missing.
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    // canonicalFilePath is empty both for a missing path and for a link whose target is missing.
    if (target.isEmpty())
        return fail(RegularFileRead::Failure::Missing, QStringLiteral(" gibt es nicht."));
    if (!QFileInfo(target).isFile())
        return fail(RegularFileRead::Failure::NotRegular, QStringLiteral(" ist keine gewöhnliche Datei."));

    // Non-blocking: a FIFO swapped in after the check would otherwise wait
    // here for a writer; the descriptor's own type decides, not the check.
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // ENOENT here means the file vanished between the check and the opening, and it is reported
    // like a missing file; any other error names the system reason.
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT ? RegularFileRead::Failure::Missing : RegularFileRead::Failure::Unreadable,
                    code == ENOENT ? QStringLiteral(" gibt es nicht.")
                                   : QStringLiteral(" kann nicht gelesen werden: ") + systemError(code));
    }
    // From here on, every early return closes fd through the guard; release at the end hands it to
    // the stream.
    Descriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(RegularFileRead::Failure::Unreadable,
                    QStringLiteral(" kann nicht gelesen werden: ") + systemError(errno));
    if (!S_ISREG(status.st_mode))
        return fail(RegularFileRead::Failure::NotRegular, QStringLiteral(" ist keine gewöhnliche Datei."));
    // A file of exactly maxBytes passes this check; one byte more is refused as TooLarge.
    if (status.st_size > maxBytes)
        return fail(RegularFileRead::Failure::TooLarge,
                    QStringLiteral(" ist größer als %1.").arg(byteLimitText(maxBytes)));
    fd_ = file.release();
    return true;
}

std::optional<QByteArray> RegularFileStream::read(qint64 maxPiece)
{
    if (fd_ < 0 || failure_ != RegularFileRead::Failure::None)
        return std::nullopt;
    // The size said at the opening is only a hint: one byte past the limit
    // at most is read, so a file that grows meanwhile is refused all the same.
    const qint64 room = maxBytes_ + 1 - read_;
    if (room <= 0) {
        fail(RegularFileRead::Failure::TooLarge, QStringLiteral(" ist größer als %1.").arg(byteLimitText(maxBytes_)));
        return std::nullopt;
    }
    QByteArray piece(qsizetype(std::min(maxPiece, room)), Qt::Uninitialized);
    ssize_t got = 0;
    do
        got = ::read(fd_, piece.data(), size_t(piece.size()));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int code = errno;
        fail(RegularFileRead::Failure::Unreadable, QStringLiteral(" kann nicht gelesen werden: ") + systemError(code));
        return std::nullopt;
    }
    read_ += got;
    if (read_ > maxBytes_) {
        fail(RegularFileRead::Failure::TooLarge, QStringLiteral(" ist größer als %1.").arg(byteLimitText(maxBytes_)));
        return std::nullopt;
    }
    // A short read shrinks the buffer; 0 bytes gives the empty piece that callers take as the end.
    piece.resize(qsizetype(got));
    return piece;
}

bool RegularFileStream::rewind()
{
    if (fd_ < 0 || failure_ != RegularFileRead::Failure::None)
        return false;
    // lseek returns the new offset, so anything but 0 counts as failure; the count restarts so
    // that the limit applies to the new pass alone.
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        return fail(RegularFileRead::Failure::Unreadable,
                    QStringLiteral(" kann nicht gelesen werden: ") + systemError(errno));
    read_ = 0;
    return true;
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, const QString& what)
{
    RegularFileRead result;
    RegularFileStream stream;
    const auto failed = [&] {
        result.failure = stream.failure();
        result.error = stream.error();
        return result;
    };
    if (!stream.open(path, maxBytes, what))
        return failed();
    QByteArray bytes;
    for (;;) {
        const std::optional<QByteArray> piece = stream.read();
        if (!piece)
            return failed();
        if (piece->isEmpty())
            break;
        bytes += *piece;
    }
    // bytes is set only on success, so it stays empty after a failure; an empty file gives an
    // engaged, empty array.
    result.bytes = std::move(bytes);
    return result;
}

} // namespace kx
