/*
 * Checks the encrypted backup format of BoatCryptoService against an independent OpenSSL
 * implementation in the test support code. A file is 4 bytes of magic, 2 of version, 16 of salt
 * and 12 of nonce, then the ciphertext and a 16-byte tag; the offsets 6, 22 and 34 in the tests
 * follow from that. Damaged headers must end in FormatError, altered contents in AuthError, and
 * bad arguments in an AppError with a fixed text.
 */
#include "app/core/errors.h"
#include "app/transfer/boat_crypto_service.h"
#include "tests/app/transfer/transfer_test_support.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class BoatCryptoServiceTest : public test::TestEnvironment {
protected:
    static BoatCryptoService& crypto() { return BoatCryptoService::instance(); }
    // Greek letters in the password make both sides agree on how non-ASCII text becomes key
    // material.
    const QString password = QStringLiteral("ΚΩΔΙΚΟΣ-abc-12345");
    // Fixed salt and nonce, so a file sealed by the helper has known bytes at known offsets.
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray nonce = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");
};

TEST_F(BoatCryptoServiceTest, AFileItWritesOpensWithPlainOpenSslAndTheOtherWayRound)
{
    const QByteArray payload = QByteArrayLiteral("{\"boat\":\"Αύρα\"}");
    const QByteArray file = test::taskResult(crypto().packBoatBackup(password, payload));
    // The ciphertext is as long as the payload, so only the 34-byte header and the 16-byte tag are
    // added.
    ASSERT_EQ(file.size(), 34 + payload.size() + 16);
    EXPECT_EQ(file.left(6), QByteArray("BKBK\x00\x01", 6));
    EXPECT_EQ(test::openTransferWithOpenSsl(file, password), payload);

    const QByteArray sealed = test::sealTransferWithOpenSsl(password, salt, nonce, payload);
    EXPECT_EQ(sealed.mid(6, 16), salt);
    EXPECT_EQ(sealed.mid(22, 12), nonce);
    EXPECT_EQ(test::taskResult(crypto().unpackBoatBackup(sealed, password)), payload);

    // The smallest file: header and tag around an empty ciphertext.
    const QByteArray empty = test::sealTransferWithOpenSsl(password, salt, nonce, QByteArray());
    ASSERT_EQ(empty.size(), 50);
    EXPECT_TRUE(test::taskResult(crypto().unpackBoatBackup(empty, password)).isEmpty());
}

// Password and payload are the same both times, so any difference comes from the salt and nonce
// drawn for each file.
TEST_F(BoatCryptoServiceTest, EveryFileGetsItsOwnSaltAndNonce)
{
    const QByteArray payload(64, 'x');
    const QByteArray first = test::taskResult(crypto().packBoatBackup(password, payload));
    const QByteArray second = test::taskResult(crypto().packBoatBackup(password, payload));
    EXPECT_NE(first.mid(6, 16), second.mid(6, 16));
    EXPECT_NE(first.mid(22, 12), second.mid(22, 12));
    EXPECT_NE(first.mid(34), second.mid(34));
}

TEST_F(BoatCryptoServiceTest, ReadingChecksSizeMagicAndVersionInThatOrderBeforeAnyKeyWork)
{
    const QByteArray good = test::sealTransferWithOpenSsl(password, salt, nonce, QByteArray(8, 'p'));
    // Works on a copy and replaces as many bytes as it inserts, so the size check still passes and
    // the altered field is what gets refused.
    const auto withBytes = [&good](int offset, QByteArray bytes) {
        return QByteArray(good).replace(offset, bytes.size(), bytes);
    };
    // The oversized file and the 49 bytes of Z have a wrong magic too, yet the size message is
    // expected, which pins size ahead of magic. The version is big-endian: 01 00 must read as 256,
    // where the other byte order would give 1.
    const struct {
        const char* name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"over 200 MiB", QByteArray(BoatCryptoService::kMaxFileSize + 1, 'B'),
         QStringLiteral("Backup file exceeds maximum allowed size")},
        {"49 bytes", good.left(49), QStringLiteral("File too small")},
        {"49 bytes of nonsense", QByteArray(49, 'Z'), QStringLiteral("File too small")},
        {"bad magic", withBytes(0, "BKBX"), QStringLiteral("Invalid file format (bad magic)")},
        {"version 2", withBytes(4, QByteArray("\x00\x02", 2)), QStringLiteral("Unsupported version: 2")},
        {"version 256", withBytes(4, QByteArray("\x01\x00", 2)), QStringLiteral("Unsupported version: 256")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only FormatError is caught; another exception type escapes and fails the test.
        try {
            test::taskResult(crypto().unpackBoatBackup(c.file, password));
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.text(), c.message);
        }
    }
}

TEST_F(BoatCryptoServiceTest, AnyAlteredByteOrAWrongPasswordFailsAuthentication)
{
    // 34 + 40 + 16 makes 90 bytes: salt at 6 to 21, nonce at 22 to 33, ciphertext at 34 to 73, tag
    // at 74 to 89. Each replaced byte falls in the part its case names. The file cut to 60 still
    // has 26 bytes after the header, enough for a tag, so it fails on authentication and not on
    // size.
    const QByteArray good = test::sealTransferWithOpenSsl(password, salt, nonce, QByteArray(40, 'p'));
    const struct {
        const char* name;
        QByteArray file;
        QString password;
    } cases[] = {
        {"salt", QByteArray(good).replace(10, 1, "\x55"), password},
        {"nonce", QByteArray(good).replace(30, 1, "\x55"), password},
        {"ciphertext", QByteArray(good).replace(40, 1, "\x55"), password},
        {"tag", QByteArray(good).replace(good.size() - 1, 1, "\x55"), password},
        {"wrong password", good, password + QLatin1Char('!')},
        {"cut short", good.left(60), password},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(test::taskResult(crypto().unpackBoatBackup(c.file, c.password)), AuthError);
    }
}

TEST_F(BoatCryptoServiceTest, RefusesUnusableArguments)
{
    const QByteArray key(32, 'k');
    // Generic, so it takes a task of whatever result type. An empty text means no AppError came,
    // so a call that wrongly succeeds fails the comparison.
    const auto refusal = [](auto task) {
        try {
            test::taskResult(std::move(task));
        } catch (const AppError& error) {
            return error.text();
        }
        return QString();
    };
    EXPECT_EQ(refusal(crypto().deriveKey(QString(), salt)), QStringLiteral("Password cannot be empty"));
    EXPECT_EQ(refusal(crypto().deriveKey(password, salt.left(15))), QStringLiteral("Salt must be 16 bytes"));
    EXPECT_EQ(refusal(crypto().encrypt({}, key, nonce.left(11), "x")), QStringLiteral("Nonce must be 12 bytes"));
    // 20 bytes are enough for a tag, so the 13-byte nonce is the only thing wrong; 15 bytes in the
    // next call are one short of a tag.
    EXPECT_EQ(refusal(crypto().decrypt({}, QByteArray(20, 'c'), key, nonce + 'x')),
              QStringLiteral("Nonce must be 12 bytes"));
    EXPECT_EQ(refusal(crypto().decrypt({}, QByteArray(15, 'c'), key, nonce)), QStringLiteral("Ciphertext too short"));
    // A short key is refused before the cipher reads 32 bytes of it.
    EXPECT_EQ(refusal(crypto().encrypt({}, key.left(16), nonce, "x")), QStringLiteral("Bad state: Encryption failed"));
    EXPECT_EQ(refusal(crypto().decrypt({}, QByteArray(20, 'c'), key.left(16), nonce)),
              QStringLiteral("Key must be 32 bytes"));
    EXPECT_EQ(refusal(crypto().unpackBoatBackup(test::sealTransferWithOpenSsl(password, salt, nonce, "x"), QString())),
              QStringLiteral("Password cannot be empty"));
}

TEST_F(BoatCryptoServiceTest, HashesAndVersionBytes)
{
    EXPECT_EQ(BoatCryptoService::sha256Hex("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The same two bytes that stand at offset 4 of a file.
    EXPECT_EQ(BoatCryptoService::versionBytes(), QByteArray("\x00\x01", 2));
    EXPECT_EQ(BoatCryptoService::randomBytes(16).size(), 16);
}

} // namespace
