/*
 * Checks how an account's uid becomes the names of its local storage: a URL-safe base64 key that
 * goes into the database file name and the documents path. The error cases cover a missing
 * account, an empty uid and a folder that cannot be created.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFileInfo>

using namespace pelorin;

namespace {

class AccountStorageTest : public test::TestEnvironment {
protected:
    void TearDown() override
    {
        // The current user is process-wide, so an account signed in by one test would still be
        // there in the next.
        CurrentUser::instance().setSignedOut();
        TestEnvironment::TearDown();
    }
};

} // namespace

TEST_F(AccountStorageTest, KeysAreUrlSafeBase64WithoutPadding)
{
    struct Case {
        QString uid;
        QString key;
    };
    const Case cases[] = {
        {QStringLiteral("ab"), QStringLiteral("YWI")}, // one "=" dropped
        {QStringLiteral("a"), QStringLiteral("YQ")}, // two dropped
        {QStringLiteral("abc"), QStringLiteral("YWJj")}, // none to drop
        {QStringLiteral("?>?"), QStringLiteral("Pz4_")}, // "/" becomes "_"
        {QStringLiteral(">>>"), QStringLiteral("Pj4-")}, // "+" becomes "-"
        {QStringLiteral("Ω"), QStringLiteral("zqk")}, // UTF-8 bytes, not UTF-16
    };
    for (const Case& c : cases) {
        const AccountStorage storage(c.uid);
        // The last case shows the encoding: Ω is the bytes CE A9 in UTF-8, which give "zqk".
        EXPECT_EQ(storage.storageKey(), c.key) << c.uid.toStdString();
        EXPECT_EQ(storage.databaseName(), QStringLiteral("pelorin_") + c.key + QStringLiteral(".db"));
    }
}

TEST_F(AccountStorageTest, CurrentNeedsASignedInAccountAndAUid)
{
    try {
        AccountStorage::current();
        FAIL() << "no error without a signed-in account";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Sign in before accessing account data."));
    }
    try {
        // The braces matter: with parentheses this line would declare a function and construct
        // nothing.
        AccountStorage storage{QString()};
        FAIL() << "no error for an empty uid";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Account UID cannot be empty."));
    }

    CurrentUser::instance().setSignedIn(QStringLiteral("ab"), QStringLiteral("skipper@example.com"));
    EXPECT_EQ(AccountStorage::current().storageKey(), QStringLiteral("YWI"));
}

TEST_F(AccountStorageTest, DocumentsFolderIsCreatedWithItsParents)
{
    const AccountStorage storage(QStringLiteral("ab"));
    const QString expected = QDir(AppPaths::documents()).filePath(QStringLiteral("accounts/YWI/documents"));
    // Makes sure even the root is missing, so the call has to create the whole chain.
    ASSERT_FALSE(QFileInfo::exists(AppPaths::documents()));

    EXPECT_EQ(test::taskResult(storage.documentsDirectory()), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // A second call finds it in place.
    EXPECT_EQ(test::taskResult(storage.documentsDirectory()), expected);
}

TEST_F(AccountStorageTest, DocumentsFolderThatCannotBeCreatedIsAnError)
{
    // Creates only the parent, leaving the folder's own name free for the blocking file.
    QDir().mkpath(QFileInfo(AppPaths::documents()).path());
    QFile blocker(AppPaths::documents());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();

    const AccountStorage storage(QStringLiteral("ab"));
    EXPECT_THROW(test::taskResult(storage.documentsDirectory()), StateError);
}
