/*
 * Checks where the cloud's token secret comes from. A secret file named by the caller comes before
 * the environment variable, and that comes before the secret kept in the data directory, which is
 * generated on first use. The fixture clears the variable before each test and puts it back
 * afterwards, so the developer's own setting neither affects the tests nor gets lost.
 */
#include "app/core/errors.h"
#include "cloud/token_secret.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace pelorin::test {

class TokenSecretTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        m_saved = qgetenv("PELORIN_CLOUD_TOKEN_SECRET");
        qunsetenv("PELORIN_CLOUD_TOKEN_SECRET");
    }
    void TearDown() override
    {
        // A null value means the variable was not set at all, as opposed to set but empty, so it
        // is removed again instead of being set to nothing.
        if (m_saved.isNull())
            qunsetenv("PELORIN_CLOUD_TOKEN_SECRET");
        else
            qputenv("PELORIN_CLOUD_TOKEN_SECRET", m_saved);
        TestEnvironment::TearDown();
    }

    QString dataDir() const { return root() + QStringLiteral("/cloud-data"); }
    QString storedPath() const { return QDir(dataDir()).filePath(cloud::TokenSecret::storedFileName()); }
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = root() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

private:
    QByteArray m_saved;
};

TEST_F(TokenSecretTest, AGeneratedSecretIsOwnerOnlyAndReused)
{
    const QByteArray first = cloud::TokenSecret::resolve({}, dataDir());
    EXPECT_EQ(first.size(), cloud::TokenSecret::minimumBytes);
    ASSERT_TRUE(QFile::exists(storedPath()));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with the group and other bits leaves the owner's bits out of the comparison.
    EXPECT_EQ(QFileInfo(storedPath()).permissions() & others, QFileDevice::Permissions());
    EXPECT_FALSE(QFile::exists(storedPath() + QStringLiteral(".partial")));

    EXPECT_EQ(cloud::TokenSecret::resolve({}, dataDir()), first);
    EXPECT_NE(cloud::TokenSecret::generate(), cloud::TokenSecret::generate());
}

TEST_F(TokenSecretTest, AGivenSecretWinsOverTheStoredOne)
{
    const QByteArray stored = cloud::TokenSecret::resolve({}, dataDir());
    const QByteArray fromEnvironment = QByteArrayLiteral("environment-secret-0123456789abcdef");
    qputenv("PELORIN_CLOUD_TOKEN_SECRET", fromEnvironment);
    EXPECT_EQ(cloud::TokenSecret::resolve({}, dataDir()), fromEnvironment);

    const QByteArray fromFile = QByteArrayLiteral("file-secret-0123456789abcdefghijklm");
    // The file ends in a newline but the expected secret does not, so resolve() has to strip it.
    const QString file = writeFile(QStringLiteral("secret.txt"), fromFile + "\n");
    EXPECT_EQ(cloud::TokenSecret::resolve(file, dataDir()), fromFile);

    qunsetenv("PELORIN_CLOUD_TOKEN_SECRET");
    // The stored secret is back unchanged, so the given ones were used without being written over
    // it.
    EXPECT_EQ(cloud::TokenSecret::resolve({}, dataDir()), stored);
}

TEST_F(TokenSecretTest, ShortUnreadableOrDamagedSecretsAreRefused)
{
    // A bad secret given by file or variable is an ArgumentError, while a damaged stored one is a
    // StateError.
    EXPECT_THROW(cloud::TokenSecret::resolve(writeFile(QStringLiteral("short.txt"), "short-secret\n"), dataDir()),
                 ArgumentError);
    EXPECT_THROW(cloud::TokenSecret::resolve(root() + QStringLiteral("/missing.txt"), dataDir()), ArgumentError);
    qputenv("PELORIN_CLOUD_TOKEN_SECRET", "short");
    EXPECT_THROW(cloud::TokenSecret::resolve({}, dataDir()), ArgumentError);
    qunsetenv("PELORIN_CLOUD_TOKEN_SECRET");

    // QFile does not create missing directories, so the data directory must exist before the
    // damaged file is written.
    QDir().mkpath(dataDir());
    QFile damaged(storedPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("abc");
    damaged.close();
    EXPECT_THROW(cloud::TokenSecret::resolve({}, dataDir()), StateError);
    // Refusing never replaces it: tokens signed with it must not silently stop working.
    EXPECT_EQ(QFileInfo(storedPath()).size(), 3);
}

} // namespace pelorin::test
