#pragma once
#include <QString>

namespace kx {

// Passwords are kept as salted, slow hashes of the case-folded text, never in
// clear; comparing stays case-insensitive as users expect.
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& stored);
bool isPasswordHash(const QString& stored);

// A value read from an old file: hashes stay, clear text is hashed, empty
// stays empty (no password set).
QString passwordForStorage(const QString& storedOrClear);

} // namespace kx
