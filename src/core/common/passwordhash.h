#pragma once
#include <QString>

namespace kx {

// Passwords are kept as salted, slow hashes of the case-folded text, never in
// clear; comparing stays case-insensitive as users expect.
//   "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
// New hashes take kPasswordHashIterations rounds (the OWASP figure for
// PBKDF2-HMAC-SHA256); a stored hash carries its own count, so older, cheaper
// hashes still verify and are replaced at the next successful sign-on.
inline constexpr int kPasswordHashIterations = 600000;
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& stored);
bool isPasswordHash(const QString& stored);
// A hash with fewer rounds than new hashes get: due for replacement.
bool isWeakPasswordHash(const QString& stored);
int passwordHashIterations();
// Tests only: fewer rounds keep suites that create many passwords fast
// (0 restores the real count).
void setPasswordHashIterationsForTests(int iterations);

// A value read from an old file: hashes stay, clear text is hashed, empty
// stays empty (no password set).
QString passwordForStorage(const QString& storedOrClear);

} // namespace kx
