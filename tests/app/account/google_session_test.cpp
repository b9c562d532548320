/*
 * Pins down when a Google access token held in memory may be used on behalf of the signed-in user.
 * Two process-wide singletons carry the state: CurrentUser says who is signed in, and
 * WebAuthTokenStore keeps a token with the e-mail it belongs to. The tests set both by hand, then
 * ask GoogleSession for headers or authorizedDriveAccount() for an account; both must refuse
 * unless the two e-mails name the same account. One test also searches the files under the test
 * root for the token.
 */
#include "app/account/authorized_drive_account.h"
#include "app/account/google_session.h"
#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "tests/support/test_environment.h"

#include <QDirIterator>
#include <QFile>

using namespace pelorin;

namespace {

class GoogleSessionTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // The singletons outlive a single test, so a user or token left by an earlier one would
        // otherwise decide the first check here.
        CurrentUser::instance().setSignedOut();
        WebAuthTokenStore::instance().clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the singletons are emptied while the base environment still
        // stands.
        CurrentUser::instance().setSignedOut();
        WebAuthTokenStore::instance().clear();
        TestEnvironment::TearDown();
    }
};

} // namespace

TEST_F(GoogleSessionTest, HeadersOnlyForTheSignedInAccountsOwnToken)
{
    struct Case {
        const char* name;
        bool signedIn;
        QString userEmail;
        // nullopt means the setter is not called at all, which differs from storing an empty
        // string.
        std::optional<QString> storedEmail;
        std::optional<QString> token;
        bool expectHeaders;
    };
    const Case cases[] = {
        {"signed out", false, "", "ann@example.com", "tok", false},
        {"no token", true, "ann@example.com", "ann@example.com", std::nullopt, false},
        {"empty token", true, "ann@example.com", "ann@example.com", "", false},
        {"no stored e-mail", true, "ann@example.com", std::nullopt, "tok", false},
        {"other account", true, "bob@example.com", "ann@example.com", "tok", false},
        {"user without e-mail", true, "", "", "tok", false},
        {"same account in other case and blanks", true, " Ann@Example.COM ", "  ann@EXAMPLE.com\t", "tok", true},
        {"same account", true, "ann@example.com", "ann@example.com", "tok", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUser::instance().setSignedOut();
        if (c.signedIn)
            CurrentUser::instance().setSignedIn(QStringLiteral("uid-1"), c.userEmail);
        auto& store = WebAuthTokenStore::instance();
        // The setters below are conditional. The second row stores no token, so the "tok" of the
        // first row has to be gone before it runs.
        store.clear();
        if (c.storedEmail)
            store.setEmail(*c.storedEmail);
        if (c.token)
            store.setAccessToken(*c.token);

        const auto headers = GoogleSession::instance().headers();
        // A wrong row ends the test here, and the trace above names it.
        ASSERT_EQ(headers.has_value(), c.expectHeaders);
        if (headers) {
            EXPECT_EQ(*headers, (HttpHeaders{{"Authorization", "Bearer tok"}}));
        }
    }
}

TEST_F(GoogleSessionTest, TokenOfAPreviousAccountIsNotSentAndSignOutForgetsIt)
{
    auto& user = CurrentUser::instance();
    auto& store = WebAuthTokenStore::instance();
    user.setSignedIn(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
    // Stored with blanks and a capital; the check on email() below shows that the store hands back
    // the trimmed, lowercase form.
    store.setEmail(QStringLiteral(" Ann@Example.com "));
    store.setAccessToken(QStringLiteral("ann-token"));
    EXPECT_EQ(store.email(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(GoogleSession::instance().headers().has_value());

    // Switches accounts with no sign-out in between. Bob's e-mail does not match the one stored
    // with Ann's token, so nothing may be sent.
    user.setSignedIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    EXPECT_FALSE(GoogleSession::instance().headers().has_value());

    // No clear() here: signing out must empty the store by itself, token and e-mail alike.
    user.setSignedOut();
    EXPECT_FALSE(store.hasToken());
    EXPECT_EQ(store.accessToken(), std::nullopt);
    EXPECT_EQ(store.email(), std::nullopt);

    // Signed in again without a new browser sign-in: still nothing to send.
    user.setSignedIn(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
    EXPECT_FALSE(GoogleSession::instance().headers().has_value());

    store.setEmail(QStringLiteral("ann@example.com"));
    store.setAccessToken(QStringLiteral("ann-token-2"));
    // Clearing while Ann stays signed in must also drop both values.
    store.clear();
    EXPECT_FALSE(store.hasToken());
    EXPECT_EQ(store.email(), std::nullopt);
}

TEST_F(GoogleSessionTest, TokenNeverReachesDisk)
{
    const QString token = QStringLiteral("ya29.secret-token-4711");
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-ann"), QStringLiteral("ann@example.com"));
    auto& store = WebAuthTokenStore::instance();
    store.setEmail(QStringLiteral("ann@example.com"));
    store.setAccessToken(token);
    // Shows that the token was really in use; otherwise the search below could pass because it was
    // never accepted.
    ASSERT_TRUE(GoogleSession::instance().headers().has_value());
    // The search comes after the sign-out, so it also covers whatever signing out writes.
    CurrentUser::instance().setSignedOut();

    QDirIterator files(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(token.toUtf8())) << file.fileName().toStdString();
        // QString holds UTF-16, so a raw dump of it has two bytes per character: 44 bytes for
        // these 22 characters. The UTF-8 search above would miss that form.
        EXPECT_FALSE(content.contains(QByteArray(reinterpret_cast<const char*>(token.utf16()), token.size() * 2)))
            << file.fileName().toStdString();
    }
}

TEST_F(GoogleSessionTest, AUserActionGetsADriveAccountOnlyWithTheUsersOwnBrowserToken)
{
    const struct {
        const char* name;
        bool signedIn;
        std::optional<QString> storedEmail;
        std::optional<QString> token;
        // Empty in the row that should succeed, which is how the loop tells success from refusal.
        QString english;
        QString greek;
    } cases[] = {
        {"nobody signed in", false, QStringLiteral("ann@example.com"), QStringLiteral("tok"),
         QStringLiteral("Sign in is required."), QStringLiteral("Απαιτείται σύνδεση.")},
        {"no browser token", true, QStringLiteral("ann@example.com"), std::nullopt,
         QStringLiteral("Google Drive authorization is required."),
         QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive.")},
        {"another e-mail's token", true, QStringLiteral("bob@example.com"), QStringLiteral("tok"),
         QStringLiteral("Google Drive authorization is required."),
         QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive.")},
        {"the user's own token", true, QStringLiteral(" ANN@example.com"), QStringLiteral("tok"), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUser::instance().setSignedOut();
        WebAuthTokenStore::instance().clear();
        if (c.signedIn)
            CurrentUser::instance().setSignedIn(QStringLiteral("uid-1"), QStringLiteral("Ann@Example.com"));
        if (c.storedEmail)
            WebAuthTokenStore::instance().setEmail(*c.storedEmail);
        if (c.token)
            WebAuthTokenStore::instance().setAccessToken(*c.token);
        // Either wrong outcome is caught: a return in a refusing row fails the isEmpty() check,
        // and an exception in the last row is compared with an empty text.
        try {
            EXPECT_EQ(authorizedDriveAccount(), QStringLiteral("ann@example.com"));
            EXPECT_TRUE(c.english.isEmpty());
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(), c.english);
            EXPECT_EQ(error.text(QStringLiteral("el")), c.greek);
        }
    }
}
