/*
 * Seals and opens backup files with AES-256-GCM under a key derived from a password, and offers
 * the digest and random bytes that go with them. The synchronous functions do the work through
 * OpenSSL's EVP calls; the coroutines copy their arguments into a lambda and await it off the UI
 * thread. Packing and plain encryption meet in sealInto, unpacking and plain decryption in
 * openFrom, so both routes share the same size checks and cipher steps. Failures travel as
 * exceptions to whoever awaits.
 */
#include "app/transfer/boat_crypto_service.h"

#include "app/core/errors.h"
#include "app/transfer/off_thread.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace pelorin {

namespace {

const QByteArray kCryptoMagic = QByteArrayLiteral("BKBK");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newCipherContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw StateError(QStringLiteral("Cipher unavailable"));
    return context;
}

// The cipher reads kNonceSize bytes from a bare pointer, so a shorter nonce has to be stopped
// before it gets there.
void requireNonce(const QByteArray& nonce)
{
    if (nonce.size() != BoatCryptoService::kNonceSize)
        throw ArgumentError(QStringLiteral("Nonce must be 12 bytes"));
}

const unsigned char* cryptoBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Ciphertext and tag written at target, which has room for the plaintext and the tag.
void sealInto(unsigned char* target, QByteArrayView associatedData, const QByteArray& key, const QByteArray& nonce,
              QByteArrayView plaintext)
{
    requireNonce(nonce);
    // A key of another size would be read past its end.
    if (key.size() != BoatCryptoService::kKeySize)
        throw StateError(QStringLiteral("Encryption failed"));
    CipherContext context = newCipherContext();
    int written = 0;
    int finalWritten = 0;
    const auto* associated = reinterpret_cast<const unsigned char*>(associatedData.data());
    const auto* plain = reinterpret_cast<const unsigned char*>(plaintext.data());
    // The order is fixed by the EVP interface: choose the cipher, set the nonce length, then give
    // key and nonce; feed the associated data with a null output, then the plaintext; finish, and
    // only then fetch the tag. The && chain stops at the first step that fails. GCM adds no
    // padding, so 100 bytes of plaintext give 100 of ciphertext, and the tag starts at target +
    // 100 and ends at 116.
    const bool sealed = EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, BoatCryptoService::kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, cryptoBytes(key), cryptoBytes(nonce)) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &written, associated, int(associatedData.size())) == 1
        && EVP_EncryptUpdate(context.get(), target, &written, plain, int(plaintext.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), target + written, &finalWritten) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, BoatCryptoService::kTagSize,
                               target + plaintext.size())
            == 1;
    if (!sealed)
        throw StateError(QStringLiteral("Encryption failed"));
}

// The plaintext of ciphertext followed by its tag, read where it lies.
QByteArray openFrom(QByteArrayView associatedData, QByteArrayView ciphertextWithTag, const QByteArray& key,
                    const QByteArray& nonce)
{
    requireNonce(nonce);
    constexpr int tagSize = BoatCryptoService::kTagSize;
    if (ciphertextWithTag.size() < tagSize)
        throw FormatError(QStringLiteral("Ciphertext too short"));
    if (key.size() != BoatCryptoService::kKeySize)
        throw ArgumentError(QStringLiteral("Key must be 32 bytes"));
    // The tag is the last 16 bytes: an input of 116 splits into 100 of ciphertext and the tag, and
    // one of exactly 16 is a sealed empty plaintext.
    const qsizetype cipherSize = ciphertextWithTag.size() - tagSize;
    // A copy, because the control call that sets the tag takes a non-const pointer.
    QByteArray tag = ciphertextWithTag.last(tagSize).toByteArray();
    CipherContext context = newCipherContext();
    // One spare byte so an empty ciphertext still has a valid output pointer.
    QByteArray out(cipherSize + 1, Qt::Uninitialized);
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int finalWritten = 0;
    const auto* associated = reinterpret_cast<const unsigned char*>(associatedData.data());
    const auto* cipher = reinterpret_cast<const unsigned char*>(ciphertextWithTag.data());
    // The update writes plaintext before anything has been verified, so out must not leave this
    // function until the final call has accepted the tag, which is set beforehand for it to
    // compare.
    const bool ready = EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, BoatCryptoService::kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, cryptoBytes(key), cryptoBytes(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &written, associated, int(associatedData.size())) == 1
        && EVP_DecryptUpdate(context.get(), target, &written, cipher, int(cipherSize)) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1;
    if (!ready)
        throw StateError(QStringLiteral("Decryption failed"));
    // Setup errors end in StateError above. Failing here means the tag did not match the key,
    // nonce, associated data and ciphertext taken together, and it gets its own type so a caller
    // can tell it apart.
    if (EVP_DecryptFinal_ex(context.get(), target + written, &finalWritten) != 1)
        throw AuthError(QString());
    out.truncate(cipherSize);
    return out;
}

} // namespace

BoatCryptoService& BoatCryptoService::instance()
{
    static BoatCryptoService service;
    return service;
}

QByteArray BoatCryptoService::versionBytes()
{
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    return QByteArray("\x00\x01", 2);
}

QString BoatCryptoService::sha256Hex(const QByteArray& bytes)
{
    return sha256Hex({QByteArrayView(bytes)});
}

QString BoatCryptoService::sha256Hex(std::initializer_list<QByteArrayView> pieces)
{
    // The cipher library's digest: it uses the processor's SHA instructions where there are
    // some, and a payload of megabytes is hashed on every export and import.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // done carries the first failure through the loop: later pieces are skipped and the final call
    // is not made. A context that could not be allocated starts it as false.
    bool done = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (const QByteArrayView piece : pieces)
        done = done && EVP_DigestUpdate(context.get(), piece.data(), size_t(piece.size())) == 1;
    if (!done || EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        throw StateError(QStringLiteral("Digest unavailable"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

QByteArray BoatCryptoService::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw StateError(QStringLiteral("Secure random source failed"));
    return bytes;
}

QByteArray BoatCryptoService::deriveKeyNow(const QString& password, const QByteArray& salt)
{
    if (password.isEmpty())
        throw ArgumentError(QStringLiteral("Password cannot be empty"));
    if (salt.size() != kSaltSize)
        throw ArgumentError(QStringLiteral("Salt must be 16 bytes"));
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), cryptoBytes(salt), int(salt.size()), kIterations,
                          EVP_sha256(), kKeySize, reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        throw StateError(QStringLiteral("Key derivation failed"));
    return key;
}

QByteArray BoatCryptoService::encryptNow(const QByteArray& associatedData, const QByteArray& key,
                                         const QByteArray& nonce, const QByteArray& plaintext)
{
    QByteArray out(plaintext.size() + kTagSize, Qt::Uninitialized);
    sealInto(reinterpret_cast<unsigned char*>(out.data()), associatedData, key, nonce, plaintext);
    return out;
}

QByteArray BoatCryptoService::decryptNow(const QByteArray& associatedData, const QByteArray& ciphertextWithTag,
                                         const QByteArray& key, const QByteArray& nonce)
{
    return openFrom(associatedData, ciphertextWithTag, key, nonce);
}

QCoro::Task<QByteArray> BoatCryptoService::deriveKey(QString password, QByteArray salt) const
{
    QCoro::Task<QByteArray> derived = runOffUiThread<QByteArray>(
        [password, salt] { return deriveKeyNow(password, salt); });
    co_return co_await std::move(derived);
}

QCoro::Task<QByteArray> BoatCryptoService::encrypt(QByteArray associatedData, QByteArray key, QByteArray nonce,
                                                   QByteArray plaintext) const
{
    QCoro::Task<QByteArray> sealed = runOffUiThread<QByteArray>(
        [associatedData, key, nonce, plaintext] { return encryptNow(associatedData, key, nonce, plaintext); });
    co_return co_await std::move(sealed);
}

QCoro::Task<QByteArray> BoatCryptoService::decrypt(QByteArray associatedData, QByteArray ciphertextWithTag,
                                                   QByteArray key, QByteArray nonce) const
{
    QCoro::Task<QByteArray> opened = runOffUiThread<QByteArray>([associatedData, ciphertextWithTag, key, nonce] {
        return decryptNow(associatedData, ciphertextWithTag, key, nonce);
    });
    co_return co_await std::move(opened);
}

QCoro::Task<QByteArray> BoatCryptoService::packBoatBackup(QString password, QByteArray payload) const
{
    const QByteArray salt = randomBytes(kSaltSize);
    const QByteArray nonce = randomBytes(kNonceSize);
    // Layout: 4 bytes of magic, 2 of version, 16 of salt from offset 6 and 12 of nonce from offset
    // 22, 34 in all. Salt and nonce lie in the open because the reader needs them before it can
    // decrypt. The header is also the associated data, so changing one of its bytes makes the tag
    // fail.
    const QByteArray header = kCryptoMagic + versionBytes() + salt + nonce;
    // One trip to the pool: the key never comes back to the UI thread. The file is sealed in
    // place after its header, not copied behind it.
    QCoro::Task<QByteArray> sealed = runOffUiThread<QByteArray>([password, salt, nonce, header, payload] {
        const QByteArray key = deriveKeyNow(password, salt);
        QByteArray file(header.size() + payload.size() + kTagSize, Qt::Uninitialized);
        std::memcpy(file.data(), header.constData(), size_t(header.size()));
        // A payload of 1000 bytes makes a file of 1050: ciphertext from offset 34, tag from offset
        // 1034.
        sealInto(reinterpret_cast<unsigned char*>(file.data()) + header.size(), header, key, nonce, payload);
        return file;
    });
    co_return co_await std::move(sealed);
}

QCoro::Task<QByteArray> BoatCryptoService::unpackBoatBackup(QByteArray file, QString password) const
{
    if (file.size() > kMaxFileSize)
        throw FormatError(QStringLiteral("Backup file exceeds maximum allowed size"));
    // This bound must come before the byte reads below: 50 bytes guarantee at(4), at(5) and a
    // slice after the header that still holds a tag.
    if (file.size() < kMinFileSize)
        throw FormatError(QStringLiteral("File too small"));
    if (file.left(4) != kCryptoMagic)
        throw FormatError(QStringLiteral("Invalid file format (bad magic)"));
    // High byte first: 0x00 0x01 gives 0 * 256 + 1 = 1. The casts to quint8 keep a byte above 0x7F
    // from turning negative.
    const int version = (quint8(file.at(4)) << 8) | quint8(file.at(5));
    if (version != 1)
        throw FormatError(QStringLiteral("Unsupported version: %1").arg(version));
    // The checks above cost little next to the key derivation, so a file of the wrong kind is
    // refused before that work begins.
    QCoro::Task<QByteArray> opened = runOffUiThread<QByteArray>([file, password] {
        const QByteArrayView whole(file);
        const QByteArray salt = file.mid(4 + 2, kSaltSize);
        const QByteArray nonce = file.mid(4 + 2 + kSaltSize, kNonceSize);
        // The views point into file, which the lambda holds by value, so they stay valid while
        // openFrom reads.
        return openFrom(whole.first(kHeaderSize), whole.sliced(kHeaderSize), deriveKeyNow(password, salt), nonce);
    });
    co_return co_await std::move(opened);
}

} // namespace pelorin
