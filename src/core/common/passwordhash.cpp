#include "passwordhash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace kx {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // One block of PBKDF2 is enough: SHA-256 already gives the 32 bytes kept.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ u[k]);
    }
    return out.left(kKeyLength);
}

QByteArray folded(const QString& password)
{
    return password.toCaseFolded().toUtf8();
}

} // namespace

QString hashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = pbkdf2(folded(password), salt, kIterations);
    return kPrefix + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool isPasswordHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kPrefix && parts[1].toInt() > 0;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    if (!isPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = pbkdf2(folded(password), salt, parts[1].toInt());
    // Constant-time comparison.
    if (actual.size() != expected.size())
        return false;
    char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= char(actual[i] ^ expected[i]);
    return diff == 0;
}

QString passwordForStorage(const QString& storedOrClear)
{
    if (storedOrClear.isEmpty() || isPasswordHash(storedOrClear))
        return storedOrClear;
    return hashPassword(storedOrClear);
}

} // namespace kx
