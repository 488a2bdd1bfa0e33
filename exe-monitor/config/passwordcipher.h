#ifndef ZEL_PASSWORDCIPHER_H
#define ZEL_PASSWORDCIPHER_H

#include <QByteArray>
#include <QString>

// Encrypts stored passwords with AES-256-GCM under a random per-user key. The
// key (32 bytes) is kept in a file that only its owner may read or write
// (mode 0600); it is made on first use. A key file that others may read, or
// that has the wrong size, is reported and not used: nothing can then be
// stored or read back until the file is removed.
//
// Stored text: Base64 of nonce (12 bytes), ciphertext and tag (16 bytes).
// The associated data ties a ciphertext to the entry it was stored under, so
// entries cannot be swapped. Not thread-safe; PasswordsManager serialises it.
class PasswordCipher {
public:
    explicit PasswordCipher(const QString& keyFileName);
    ~PasswordCipher();

    // Null on failure (no usable key).
    QString encrypt(const QString& plainText, const QByteArray& associatedData);
    // Null when the text was not made with this key and associated data.
    QString decrypt(const QString& storedText, const QByteArray& associatedData);

private:
    bool ensureKey();
    bool readKey();
    bool createKey();

    QString m_KeyFileName;
    QByteArray m_Key;
    bool m_KeyUnusable = false;
};

#endif
