/*
 * Stores and checks passwords as PBKDF2-HMAC-SHA256 hashes of the case-folded text, written as
 * four '$'-separated fields: prefix, round count, base64 salt and base64 hash. pbkdf2 makes the
 * first HMAC with QMessageAuthenticationCode, then runs every further round through a local
 * SHA-256 compression that starts from two precomputed key states, so each round costs two
 * compressions. hashPassword and isWeakPasswordHash read the file-wide round count that the test
 * setter changes, while verifyPassword takes the count from the stored text.
 */
#include "passwordhash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <array>

namespace kx {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kKeyLength = 32;
// Round count for new hashes, and the threshold below which isWeakPasswordHash reports a stored
// hash.
int iterationsForNewHashes = kPasswordHashIterations;

// The second '$'-field as an integer; its caller checks the format first with isPasswordHash.
int iterationsOf(const QString& stored)
{
    return stored.section(QLatin1Char('$'), 1, 1).toInt();
}

// SHA-256 with its state exposed: PBKDF2 runs the two HMAC compressions per
// round from precomputed key states, so the rounds cost what they should
// and not the set-up of a new hash object each time.
struct Sha256State {
    std::array<quint32, 8> h;
};

constexpr std::array<quint32, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr Sha256State kInitialState = {
    {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}};

// n must stay within 1..31, because shifting a 32-bit value by 32 is not defined; the callers here
// use 2 to 25.
inline quint32 rotr(quint32 x, int n)
{
    return (x >> n) | (x << (32 - n));
}

// One SHA-256 compression: the 16 block words are expanded to 64 schedule words, 64 rounds mix
// them into eight working values, and these are added back into the state, so a state can be fed
// block after block.
void compress(Sha256State& state, const quint32 (&block)[16])
{
    quint32 w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = block[i];
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    quint32 a = state.h[0], b = state.h[1], c = state.h[2], d = state.h[3];
    quint32 e = state.h[4], f = state.h[5], g = state.h[6], h = state.h[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state.h[0] += a;
    state.h[1] += b;
    state.h[2] += c;
    state.h[3] += d;
    state.h[4] += e;
    state.h[5] += f;
    state.h[6] += g;
    state.h[7] += h;
}

// The state after one 64-byte block of the key XOR pad.
Sha256State padState(const QByteArray& key, char pad)
{
    // Words are built big-endian (first byte highest), and key bytes past the key's end count as
    // zero, so a key of up to 64 bytes fills exactly one block; pbkdf2 hashes longer keys first.
    quint32 block[16];
    for (int i = 0; i < 16; ++i) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) {
            const int at = i * 4 + k;
            const char byte = char((at < key.size() ? key[at] : '\0') ^ pad);
            word = (word << 8) | quint8(byte);
        }
        block[i] = word;
    }
    Sha256State s = kInitialState;
    compress(s, block);
    return s;
}

// HMAC of a 32-byte message (one round's value) from the two key states:
// each hash is one compression of the value with its padding.
void hmacOfDigest(const Sha256State& inner, const Sha256State& outer, Sha256State& value)
{
    quint32 block[16] = {};
    // A 32-byte message and its padding fit in one block: eight digest words, the end-marker word,
    // zeros, then the length word.
    auto fill = [&block](const Sha256State& digest) {
        for (int i = 0; i < 8; ++i)
            block[i] = digest.h[i];
        block[8] = 0x80000000u;
        for (int i = 9; i < 15; ++i)
            block[i] = 0;
        block[15] = (64 + 32) * 8; // the pad block and the 32-byte message, in bits
    };
    fill(value);
    Sha256State s = inner;
    compress(s, block);
    // The inner result becomes the outer hash's message, so the same block layout is reused; value
    // is overwritten only after it has been copied into the block.
    fill(s);
    value = outer;
    compress(value, block);
}

// Derives only the first output block. U1 is the HMAC of the salt followed by block number 1 as
// four big-endian bytes, each further U is the HMAC of the previous U, and all the Us are XORed
// together; iterations of 1 or less give U1 alone.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // One block of PBKDF2 is enough: SHA-256 already gives the 32 bytes kept.
    const QByteArray key =
        password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    // Keys longer than 64 bytes were hashed above, as HMAC prescribes, so
    // QMessageAuthenticationCode and padState work from the same key.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    const QByteArray first = mac.result();
    // The first HMAC's 32 bytes are read as eight big-endian words, the form that compress works
    // on.
    Sha256State u;
    for (int i = 0; i < 8; ++i)
        u.h[i] = quint32(quint8(first[i * 4])) << 24 | quint32(quint8(first[i * 4 + 1])) << 16
                 | quint32(quint8(first[i * 4 + 2])) << 8 | quint32(quint8(first[i * 4 + 3]));
    Sha256State out = u;
    const Sha256State inner = padState(key, 0x36);
    const Sha256State outer = padState(key, 0x5c);
    for (int i = 1; i < iterations; ++i) {
        hmacOfDigest(inner, outer, u);
        for (int k = 0; k < 8; ++k)
            out.h[k] ^= u.h[k];
    }
    QByteArray bytes(kKeyLength, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + k] = char(out.h[i] >> (24 - 8 * k));
    return bytes;
}

// Case folding before the UTF-8 encoding makes "Passwort" and "PASSWORT" hash alike, so
// verification ignores case.
QByteArray folded(const QString& password)
{
    return password.toCaseFolded().toUtf8();
}

} // namespace

QString hashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const int iterations = iterationsForNewHashes;
    const QByteArray hash = pbkdf2(folded(password), salt, iterations);
    // Base64 never contains '$', so the stored text always splits back into exactly four fields.
    return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool isPasswordHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Only the shape and a positive round count are checked; the base64 parts are decoded later,
    // in verifyPassword.
    return parts.size() == 4 && parts[0] == kPrefix && parts[1].toInt() > 0;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    if (!isPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // isPasswordHash above guarantees a positive count; the salt is used as decoded, whatever its
    // length.
    const QByteArray actual = pbkdf2(folded(password), salt, parts[1].toInt());
    // Constant-time comparison.
    if (actual.size() != expected.size())
        return false;
    // OR-ing every byte difference visits all bytes wherever the first mismatch lies, so the time
    // taken does not depend on its position.
    char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= char(actual[i] ^ expected[i]);
    return diff == 0;
}

bool isWeakPasswordHash(const QString& stored)
{
    // With new hashes at 600000 rounds, a stored count of 310000 is weak and one of 600000 is not.
    return isPasswordHash(stored) && iterationsOf(stored) < iterationsForNewHashes;
}

int passwordHashIterations()
{
    return iterationsForNewHashes;
}

void setPasswordHashIterationsForTests(int iterations)
{
    // A negative count restores the default, just as zero does.
    iterationsForNewHashes = iterations > 0 ? iterations : kPasswordHashIterations;
}

QString passwordForStorage(const QString& storedOrClear)
{
    // A clear text that already has the hash shape is kept unchanged rather than hashed again.
    if (storedOrClear.isEmpty() || isPasswordHash(storedOrClear))
        return storedOrClear;
    return hashPassword(storedOrClear);
}

} // namespace kx
