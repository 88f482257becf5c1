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

// The limit as the messages name it: "4 MB", "64 KB" or "100 Bytes".
QString byteLimitText(qint64 maxBytes);

} // namespace kx
