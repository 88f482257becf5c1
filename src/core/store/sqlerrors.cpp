#include "sqlerrors.h"

namespace kx {

namespace {
constexpr int kSqliteConstraint = 19;
constexpr int kSqliteMismatch = 20;
} // namespace

bool isRecordRefusal(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return false;
    const int primary = code & 0xff; // extended result codes carry the primary one in the low byte
    return primary == kSqliteConstraint || primary == kSqliteMismatch;
}

} // namespace kx
