#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <qcoro/qcorotask.h>

#include <initializer_list>

namespace pelorin {

// The sealed container of a boat transfer file: "BKBK", version 1 (two bytes, high first),
// 16 bytes of salt, 12 bytes of nonce, the AES-256-GCM ciphertext and its 16-byte tag, with the
// 34-byte header as associated data. The key is PBKDF2-HMAC-SHA256 (600000 rounds) of the
// password's UTF-8 bytes. Holds no state: every file gets a fresh salt and nonce, and every
// read derives its key anew.
class BoatCryptoService {
public:
    static constexpr int kHeaderSize = 34;
    static constexpr int kSaltSize = 16;
    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;
    static constexpr int kKeySize = 32;
    static constexpr int kIterations = 600000;
    static constexpr qint64 kMinFileSize = kHeaderSize + kTagSize;
    static constexpr qint64 kMaxFileSize = 209715200;

    static BoatCryptoService& instance();

    // The whole file. Key derivation and the cipher run off the UI thread.
    QCoro::Task<QByteArray> packBoatBackup(QString password, QByteArray payload) const;
    // The payload. FormatError for the size, magic and version checks (in that order), with the
    // texts the import looks for ("bad magic", "Unsupported version"); AuthError when the tag
    // does not verify (a wrong password or an altered file).
    QCoro::Task<QByteArray> unpackBoatBackup(QByteArray file, QString password) const;
    // ArgumentError for an empty password or a salt that is not 16 bytes.
    QCoro::Task<QByteArray> deriveKey(QString password, QByteArray salt) const;
    // Ciphertext followed by the tag. ArgumentError for a nonce that is not 12 bytes.
    QCoro::Task<QByteArray> encrypt(QByteArray associatedData, QByteArray key, QByteArray nonce,
                                    QByteArray plaintext) const;
    // FormatError for fewer than 16 bytes, AuthError for a tag that does not verify.
    QCoro::Task<QByteArray> decrypt(QByteArray associatedData, QByteArray ciphertextWithTag, QByteArray key,
                                    QByteArray nonce) const;

    // 64 lower-case hexadecimal digits.
    static QString sha256Hex(const QByteArray& bytes);
    // The same over the pieces one after another, as if joined.
    static QString sha256Hex(std::initializer_list<QByteArrayView> pieces);
    // From the system's secure source; StateError when it fails.
    static QByteArray randomBytes(int count);
    // The version bytes 0x00 0x01.
    static QByteArray versionBytes();

    // The synchronous halves, for work that is already off the UI thread.
    static QByteArray deriveKeyNow(const QString& password, const QByteArray& salt);
    static QByteArray encryptNow(const QByteArray& associatedData, const QByteArray& key, const QByteArray& nonce,
                                 const QByteArray& plaintext);
    static QByteArray decryptNow(const QByteArray& associatedData, const QByteArray& ciphertextWithTag,
                                 const QByteArray& key, const QByteArray& nonce);

private:
    BoatCryptoService() = default;
};

} // namespace pelorin
