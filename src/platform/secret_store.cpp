#include "platform/secret_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace qf {

namespace {

const QString kMarker = QStringLiteral("QFPROT1:");

QString keyPath() { return secretKeyFolder() + QStringLiteral("/secret.key"); }

bool sodiumReady() { return sodium_init() >= 0; }

// Gives the file at temp the name path unless a file of that name is there
// already, which it never replaces, also when another copy of the program
// puts its own there at the same moment (QFile::rename would copy over it
// then). False with errno EEXIST when one was there.
bool renameUnlessPresent(const QString& temp, const QString& path)
{
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, then the first goes.
    if (::link(from.constData(), to.constData()) != 0) return false;
    ::unlink(from.constData());
    return true;
}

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
    // Written into a file of this writer's own beside the key and renamed,
    // so a half-written key never replaces a good one and two first runs at
    // once never write into one file. It is made owner-only before a byte
    // of the key is in it.
    QTemporaryFile file(keyPath() + QStringLiteral(".XXXXXX"));
    if (!file.open() || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(key) != key.size() || !file.flush())
        return std::nullopt;
    file.close();
    const QString temp = file.fileName();
    // Another running copy may have made its key meanwhile: use that one, so
    // what either copy protects stays readable. Only a key that cannot be
    // used at all is replaced.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (renameUnlessPresent(temp, keyPath())) {
            file.setAutoRemove(false);
            return key;
        }
        if (errno != EEXIST) return std::nullopt;
        if (auto theirs = readKey()) return theirs;
        if (attempt == 0) QFile::remove(keyPath());
    }
    return std::nullopt;
}

} // namespace

QString secretKeyFolder()
{
    const QString& other = secretKeyFolderSeam().value();
    if (!other.isEmpty()) return other;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/quillfern");
}

Seam<QString>& secretKeyFolderSeam()
{
    static Seam<QString> seam;
    return seam;
}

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
