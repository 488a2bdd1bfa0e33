/*
 * Encrypts and decrypts short texts with a key that is loaded or created on demand. Both
 * directions first go through ensureKey, which remembers success as well as failure for the life
 * of the object. They then run one chain of OpenSSL calls that stops at the first failure and
 * yields a null text. Problems with the key file are reported where it is read, and the byte
 * buffers that held plain text are overwritten after use.
 */
#include "exe-monitor/config/passwordcipher.h"

#include "exe-monitor/config/configurationerrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int KEY_SIZE = 32;
const int NONCE_SIZE = 12;
const int TAG_SIZE = 16;

QString tr(const char* text)
{
    // PasswordCipher is no QObject, so the translation context is named explicitly.
    return QCoreApplication::translate("QObject", text);
}

// Frees the context on every way out. The allocation may fail and leave ctx null, which is why
// both chains test it first; freeing null does nothing.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

}

PasswordCipher::PasswordCipher(const QString& keyFileName)
    : m_KeyFileName(keyFileName)
{
}

PasswordCipher::~PasswordCipher()
{
    if (!m_Key.isEmpty())
        OPENSSL_cleanse(m_Key.data(), size_t(m_Key.size()));
}

// A failure is remembered, so the file is not tried again and the error is not reported for each
// password. After the file is removed, a new PasswordCipher object is needed to make a key.
bool PasswordCipher::ensureKey()
{
    if (m_Key.size() == KEY_SIZE)
        return true;
    if (m_KeyUnusable)
        return false;
    // If creation fails, reading is still tried: it picks up a key made by another process in the
    // meantime, or else reports why there is none.
    bool ok = QFileInfo::exists(m_KeyFileName) ? readKey() : (createKey() || readKey());
    m_KeyUnusable = !ok;
    return ok;
}

bool PasswordCipher::readKey()
{
    QByteArray name = QFile::encodeName(m_KeyFileName);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        ConfigurationErrors::report(m_KeyFileName, tr("The password key file '%1' cannot be read: %2; stored passwords are not used.")
                                                       .arg(m_KeyFileName, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    struct stat info;
    // The open descriptor is examined, not the path, so the file that is checked is also the file
    // that is read.
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || !S_ISREG(info.st_mode))) {
        ConfigurationErrors::report(m_KeyFileName,
                                    tr("The password key file '%1' may be read by other users; stored passwords are not used. "
                                       "Remove the file to start with a new key.")
                                        .arg(m_KeyFileName));
        ::close(fd);
        return false;
    }
    // One byte more than a key is requested, so a file that is too long is noticed: 40 bytes give
    // a length of 33, not 32. A failed fstat gives -1 and ends in the same branch.
    QByteArray key(KEY_SIZE + 1, '\0');
    ssize_t length = ok ? ::read(fd, key.data(), size_t(key.size())) : -1;
    ::close(fd);
    if (length != KEY_SIZE) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        ConfigurationErrors::report(m_KeyFileName, tr("The password key file '%1' is damaged; stored passwords are not used. "
                                                      "Remove the file to start with a new key.")
                                                       .arg(m_KeyFileName));
        return false;
    }
    key.truncate(KEY_SIZE);
    m_Key = key;
    return true;
}

bool PasswordCipher::createKey()
{
    // The result is not needed here: without the directory the open below fails.
    QDir().mkpath(QFileInfo(m_KeyFileName).absolutePath());
    unsigned char key[KEY_SIZE];
    if (RAND_bytes(key, KEY_SIZE) != 1)
        return false;
    QByteArray name = QFile::encodeName(m_KeyFileName);
    // O_EXCL: when another process made the key first, read that one.
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    // The key is taken into use only after fsync succeeds, since passwords encrypted under a key
    // that never reached the disk could not be read back.
    bool ok = fd >= 0 && ::write(fd, key, sizeof key) == KEY_SIZE && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    // A file that this call created but could not complete is removed, otherwise it would later be
    // refused as damaged. If the open failed, the file may belong to another process and is left
    // alone.
    if (ok)
        m_Key = QByteArray(reinterpret_cast<const char*>(key), KEY_SIZE);
    else if (fd >= 0)
        ::unlink(name.constData());
    OPENSSL_cleanse(key, sizeof key);
    return ok;
}

QString PasswordCipher::encrypt(const QString& plainText, const QByteArray& associatedData)
{
    if (!ensureKey())
        return QString();
    QByteArray plain = plainText.toUtf8();
    // GCM ciphertext is as long as the plain text. A password of 5 UTF-8 bytes gives 12 + 5 + 16 =
    // 33 bytes, with the ciphertext at offset 12 and the tag at 17, and 44 characters of Base64.
    QByteArray out(NONCE_SIZE + plain.size() + TAG_SIZE, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    auto* cipher = nonce + NONCE_SIZE;
    CipherContext c;
    int length = 0;
    // The order matters: cipher, nonce length, key and nonce, associated data, text, final, tag.
    // An update with a null output only feeds associated data. The nonce is drawn anew for each
    // call because GCM must not use one twice with the same key.
    bool ok = c.ctx && RAND_bytes(nonce, NONCE_SIZE) == 1 &&
              EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) == 1 &&
              EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(m_Key.constData()), nonce) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(associatedData.constData()),
                                associatedData.size()) == 1 &&
              EVP_EncryptUpdate(c.ctx, cipher, &length, reinterpret_cast<const unsigned char*>(plain.constData()),
                                plain.size()) == 1 &&
              EVP_EncryptFinal_ex(c.ctx, cipher + length, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TAG_SIZE, cipher + plain.size()) == 1;
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return ok ? QString::fromLatin1(out.toBase64()) : QString();
}

QString PasswordCipher::decrypt(const QString& storedText, const QByteArray& associatedData)
{
    if (!ensureKey())
        return QString();
    QByteArray in = QByteArray::fromBase64(storedText.toLatin1());
    // 28 bytes is the least possible and stands for an empty password; anything shorter would make
    // cipherLength negative.
    if (in.size() < NONCE_SIZE + TAG_SIZE)
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    const auto* cipher = nonce + NONCE_SIZE;
    int cipherLength = in.size() - NONCE_SIZE - TAG_SIZE;
    QByteArray tag = in.right(TAG_SIZE);
    QByteArray plain(cipherLength, '\0');
    CipherContext c;
    int length = 0;
    // The tag has to be set before the final call, which compares it. Until that call succeeds the
    // bytes in plain are unverified, so the result is taken from them only when ok is true.
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(m_Key.constData()), nonce) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(associatedData.constData()),
                                associatedData.size()) == 1 &&
              EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &length, cipher, cipherLength) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &length) == 1;
    QString result = ok ? QString::fromUtf8(plain) : QString();
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    // An empty password decrypts to an empty, not null, text.
    if (ok && result.isNull())
        result = QStringLiteral("");
    return result;
}
