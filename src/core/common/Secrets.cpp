#include "core/common/Secrets.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

const QString kPrefix = QStringLiteral("enc1:");
QString g_keyFile;

QString KeyFilePath()
{
    if (!g_keyFile.isEmpty())
        return g_keyFile;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/korvex/secret.key");
}

void InitSodium()
{
    if (sodium_init() < 0)
        throw SettingsError(QStringLiteral("The cryptography library cannot start"));
}

// A key that others may read opens every sealed value for them: refused, as ssh refuses
// such a private key, with the command that mends it.
void RefuseOpenKey(const QString& path, int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        throw SettingsError(QStringLiteral("Cannot read the key file \"%1\"").arg(path));
    if (st.st_uid != ::geteuid())
        throw SettingsError(QStringLiteral("The key file \"%1\" belongs to another user (uid %2); it is not used")
                                .arg(path)
                                .arg(st.st_uid));
    if ((st.st_mode & 0077) != 0)
        throw SettingsError(
            QStringLiteral("The key file \"%1\" can be read by others (mode %2); it is not used. Run: chmod 600 %1")
                .arg(path, QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))));
}

QByteArray ReadKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("Cannot read the key file \"%1\"").arg(path));
    RefuseOpenKey(path, file.handle());
    const QByteArray key = file.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw SettingsError(QStringLiteral("The key file \"%1\" is damaged").arg(path));
    return key;
}

// Made under a temporary name and linked into place, so that two programs starting
// at once end up with the same key and nobody ever reads half a key.
QByteArray CreateKey(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            throw SettingsError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());

    QByteArray temp = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        throw SettingsError(QStringLiteral("Cannot create the key file \"%1\"").arg(path));
    const bool written = write(fd, key.constData(), key.size()) == key.size() && fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(temp.constData(), QFile::encodeName(path).constData()) == 0;
    const int linkError = errno;
    unlink(temp.constData());
    sodium_memzero(key.data(), key.size());
    if (!linked && !(written && linkError == EEXIST))
        throw SettingsError(QStringLiteral("Cannot create the key file \"%1\"").arg(path));
    return ReadKey(path);
}

QByteArray Key()
{
    InitSodium();
    const QString path = KeyFilePath();
    return QFileInfo::exists(path) ? ReadKey(path) : CreateKey(path);
}

// The plain text of a sealed value; throws SettingsError when it does not open.
QString Open(const QString& stored)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray sealed = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || sealed.size() < overhead)
        throw SettingsError(QStringLiteral("the protected value is damaged"));
    QByteArray key = Key();
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - overhead, '\0');
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
        sealed.size() - crypto_secretbox_NONCEBYTES, nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    if (opened != 0)
        throw SettingsError(QStringLiteral("the protected value does not open with this user's key"));
    return QString::fromUtf8(message);
}

} // namespace

void SetSecretKeyFile(const QString& path)
{
    g_keyFile = path;
}

bool IsProtectedSecret(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString ProtectSecret(const QString& plain)
{
    if (plain.isEmpty())
        return plain;
    QByteArray key = Key();
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QString RevealSecret(const QString& stored)
{
    if (!IsProtectedSecret(stored))
        return stored;
    try {
        return Open(stored);
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("RevealSecret raise:'") + QString::fromUtf8(e.what()) + u'\'');
        return {};
    }
}

bool OpensWithThisKey(const QString& stored)
{
    if (!IsProtectedSecret(stored))
        return true;
    try {
        Open(stored);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString SecretKeyFilePath()
{
    return KeyFilePath();
}

} // namespace korvex
