#include "platform/secret_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sodium.h>
#include <sys/stat.h>

namespace qf {

namespace {

const QString kMarker = QStringLiteral("QFPROT1:");

QString& keyFolderOverride()
{
    static QString folder;
    return folder;
}

QString keyPath() { return secretKeyFolder() + QStringLiteral("/secret.key"); }

bool sodiumReady() { return sodium_init() >= 0; }

std::optional<QByteArray> readKey()
{
    QFile file(keyPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray key = file.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    return key;
}

std::optional<QByteArray> readOrCreateKey()
{
    if (auto key = readKey()) return key;
    if (!QDir().mkpath(secretKeyFolder())) return std::nullopt;
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // Written beside and renamed, so a half-written key never replaces a good one.
    const QString temp = keyPath() + QStringLiteral(".new");
    QFile file(temp);
    // Created owner-only, before a byte of the key is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                   QFile::ReadOwner | QFile::WriteOwner)
        || ::chmod(QFile::encodeName(temp).constData(), 0600) != 0
        || file.write(key) != key.size() || !file.flush()) {
        file.close();
        QFile::remove(temp);
        return std::nullopt;
    }
    file.close();
    if (QFile::rename(temp, keyPath())) return key;
    // Another running copy may have made its key meanwhile: use that one, so
    // what either copy protects stays readable. Only a key that cannot be
    // used at all is replaced.
    if (auto theirs = readKey()) {
        QFile::remove(temp);
        return theirs;
    }
    QFile::remove(keyPath());
    if (!QFile::rename(temp, keyPath())) {
        QFile::remove(temp);
        return std::nullopt;
    }
    return key;
}

} // namespace

QString secretKeyFolder()
{
    if (!keyFolderOverride().isEmpty()) return keyFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/quillfern");
}

void setSecretKeyFolder(const QString& folder) { keyFolderOverride() = folder; }

bool isProtectedSecret(const QString& text) { return text.startsWith(kMarker); }

std::optional<QString> protectSecret(const QString& secret)
{
    if (secret.isEmpty()) return QString();
    if (!sodiumReady()) return std::nullopt;
    const auto key = readOrCreateKey();
    if (!key) return std::nullopt;
    const QByteArray plain = secret.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key->constData()));
    return kMarker + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> unprotectSecret(const QString& text)
{
    if (!isProtectedSecret(text)) return std::nullopt;
    if (!sodiumReady()) return std::nullopt;
    const auto key = readKey();
    if (!key) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        text.mid(kMarker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray& sealed = *decoded;
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead) return std::nullopt;
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
            reinterpret_cast<const unsigned char*>(key->constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace qf
