// libapp.so's OpenSSL functions, linked here as the library links them (without libcrypto):
// libcrypto is loaded by the first call, and each function answers as OpenSSL's own.

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

bool cryptoMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcrypto.so");
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

} // namespace

// One test: the first call is what loads libcrypto, so the check before it can run only once.
TEST(CryptoOnFirstUseTest, LibcryptoLoadsAtTheFirstCallAndEveryFunctionAnswersAsOpenSsl)
{
    ASSERT_FALSE(cryptoMapped());

    // SHA-256 of "abc", whole and in pieces (FIPS 180-2).
    const QByteArray abcDigest = QByteArray::fromHex(
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QByteArray digest(32, '\0');
    unsigned int size = 0;
    ASSERT_EQ(EVP_Digest("abc", 3, bytes(digest), &size, EVP_sha256(), nullptr), 1);
    EXPECT_TRUE(cryptoMapped());
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(digest, abcDigest);
    EVP_MD_CTX* hash = EVP_MD_CTX_new();
    ASSERT_NE(hash, nullptr);
    digest.fill('\0');
    EXPECT_EQ(EVP_DigestInit_ex(hash, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(EVP_DigestUpdate(hash, "a", 1), 1);
    EXPECT_EQ(EVP_DigestUpdate(hash, "bc", 2), 1);
    EXPECT_EQ(EVP_DigestFinal_ex(hash, bytes(digest), &size), 1);
    EVP_MD_CTX_free(hash);
    EXPECT_EQ(digest, abcDigest);

    // PBKDF2-HMAC-SHA256 of "password" with "salt", one round.
    QByteArray key(32, '\0');
    ASSERT_EQ(PKCS5_PBKDF2_HMAC("password", 8, bytes(QByteArrayLiteral("salt")), 4, 1, EVP_sha256(), 32, bytes(key)),
              1);
    EXPECT_EQ(key.toHex(), QByteArrayLiteral("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));

    // AES-256-GCM there and back; a changed tag is refused.
    QByteArray iv(12, '\0');
    ASSERT_EQ(RAND_bytes(bytes(iv), int(iv.size())), 1);
    EXPECT_NE(iv, QByteArray(12, '\0'));
    const QByteArray plain = QByteArrayLiteral("Pelorin boat transfer");
    QByteArray sealed(plain.size(), '\0');
    QByteArray tag(16, '\0');
    int length = 0;
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    ASSERT_NE(cipher, nullptr);
    ASSERT_EQ(EVP_EncryptInit_ex(cipher, EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)), 1);
    ASSERT_EQ(EVP_EncryptUpdate(cipher, bytes(sealed), &length, bytes(plain), int(plain.size())), 1);
    ASSERT_EQ(EVP_EncryptFinal_ex(cipher, bytes(sealed) + length, &length), 1);
    ASSERT_EQ(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, int(tag.size()), tag.data()), 1);
    EVP_CIPHER_CTX_free(cipher);
    EXPECT_NE(sealed, plain);

    const auto open = [&](QByteArray givenTag, QByteArray& opened) {
        EVP_CIPHER_CTX* decipher = EVP_CIPHER_CTX_new();
        int written = 0;
        opened = QByteArray(sealed.size(), '\0');
        EXPECT_EQ(EVP_DecryptInit_ex(decipher, EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)), 1);
        EXPECT_EQ(EVP_DecryptUpdate(decipher, bytes(opened), &written, bytes(sealed), int(sealed.size())), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_ctrl(decipher, EVP_CTRL_GCM_SET_TAG, int(givenTag.size()), givenTag.data()), 1);
        const int finished = EVP_DecryptFinal_ex(decipher, bytes(opened) + written, &written);
        EVP_CIPHER_CTX_free(decipher);
        return finished;
    };
    QByteArray opened;
    EXPECT_EQ(open(tag, opened), 1);
    EXPECT_EQ(opened, plain);
    QByteArray wrongTag = tag;
    wrongTag[0] = char(wrongTag[0] ^ 1);
    EXPECT_EQ(open(wrongTag, opened), 0);
}
