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
    if (maxBytes >= kilo * kilo && maxBytes % (kilo * kilo) == 0)
        return QStringLiteral("%1 MB").arg(maxBytes / (kilo * kilo));
    if (maxBytes >= kilo && maxBytes % kilo == 0)
        return QStringLiteral("%1 KB").arg(maxBytes / kilo);
    return QStringLiteral("%1 Bytes").arg(maxBytes);
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, const QString& what)
{
    RegularFileRead result;
    const QString named = QStringLiteral("%1 \"%2\"").arg(what, QFileInfo(path).fileName());
    const auto fail = [&](RegularFileRead::Failure failure, const QString& text) {
        result.failure = failure;
        result.error = named + text;
        return result;
    };
    const auto tooLarge = [&] {
        return fail(RegularFileRead::Failure::TooLarge,
                    QStringLiteral(" ist größer als %1.").arg(byteLimitText(maxBytes)));
    };

    // What the path leads to after every link; a dangling link is missing.
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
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
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT ? RegularFileRead::Failure::Missing : RegularFileRead::Failure::Unreadable,
                    code == ENOENT ? QStringLiteral(" gibt es nicht.")
                                   : QStringLiteral(" kann nicht gelesen werden: ") + systemError(code));
    }
    const Descriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(RegularFileRead::Failure::Unreadable,
                    QStringLiteral(" kann nicht gelesen werden: ") + systemError(errno));
    if (!S_ISREG(status.st_mode))
        return fail(RegularFileRead::Failure::NotRegular, QStringLiteral(" ist keine gewöhnliche Datei."));
    if (status.st_size > maxBytes)
        return tooLarge();

    // The size said is only a hint: read until the end, one byte past the
    // limit at most, so a file that grows meanwhile is refused all the same.
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const qint64 room = maxBytes + 1 - bytes.size();
        if (room <= 0)
            return tooLarge();
        const qsizetype at = bytes.size();
        const qint64 want = std::min(kChunk, room);
        bytes.resize(at + qsizetype(want));
        ssize_t got = 0;
        do
            got = ::read(file.get(), bytes.data() + at, size_t(want));
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int code = errno;
            return fail(RegularFileRead::Failure::Unreadable,
                        QStringLiteral(" kann nicht gelesen werden: ") + systemError(code));
        }
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (bytes.size() > maxBytes)
        return tooLarge();
    result.bytes = std::move(bytes);
    return result;
}

} // namespace kx
