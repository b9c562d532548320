#include "app/account/account_access_service.h"
#include "app/account/cloud_authentication.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

const QString kAdmin = QStringLiteral("admin@example.com");
const QString kMember = QStringLiteral("member@example.com");

class AccountAccessServiceTest : public test::CloudFixture {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.adminEmails = QStringList{kAdmin};
        return settings;
    }

    // Turns a call into one comparable string: empty on success, the error's text on failure, and
    // a fixed phrase if the task does not end within the wait, so a hang cannot pass for success.
    // The result value is dropped; tests that need it use test::taskResult.
    template <typename T> static QString outcome(QCoro::Task<T> task)
    {
        auto probe = test::startTask(std::move(task));
        if (!test::waitUntil([&] { return probe->done; }))
            return QStringLiteral("did not finish");
        return test::errorTextOf(probe->error);
    }

    static AccountAccessService& service() { return AccountAccessService::instance(); }
};

} // namespace

TEST_F(AccountAccessServiceTest, WhoMayCallWhat)
{
    // Both accounts sign in once before the table runs, so that they exist on the server: the
    // member's uid is the target of every updateAccount call, and the administrator's findAccount
    // looks the member up by address.
    const QString memberUid = signIn(kMember).user->uid;
    signIn(kAdmin);
    CloudAuthentication::instance().signOut();

    enum class Caller { Stranger, Member, Administrator };
    struct Row {
        Caller caller;
        const char* getAccess;
        const char* find;
        const char* list;
        const char* update;
    };
    // An empty string means the call succeeds. The stranger's text names no HTTP status because
    // the service refuses by itself, while the member's 403 is the server's answer.
    const Row rows[] = {
        {Caller::Stranger, "Bad state: Sign in first.", "Bad state: Sign in first.", "Bad state: Sign in first.",
         "Bad state: Sign in first."},
        {Caller::Member, "", "Bad state: Callable adminFindAccount failed (HTTP 403).",
         "Bad state: Callable adminListAccounts failed (HTTP 403).",
         "Bad state: Callable adminUpdateAccount failed (HTTP 403)."},
        {Caller::Administrator, "", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.caller));
        // Without this the account of the previous row would still be signed in; the stranger's
        // row relies on it alone.
        CloudAuthentication::instance().signOut();
        if (row.caller == Caller::Member)
            signIn(kMember);
        if (row.caller == Caller::Administrator)
            signIn(kAdmin);
        EXPECT_EQ(outcome(service().getAccess()), QString::fromUtf8(row.getAccess));
        EXPECT_EQ(outcome(service().findAccount(kMember)), QString::fromUtf8(row.find));
        EXPECT_EQ(outcome(service().listAccounts()), QString::fromUtf8(row.list));
        // The member was never suspended, so lifting the suspension leaves nothing behind that
        // could change a later row.
        EXPECT_EQ(outcome(service().updateAccount(QStringLiteral("unsuspend"), memberUid)),
                  QString::fromUtf8(row.update));
    }
    // Nothing the refused callers asked for happened; the stranger's calls never left. The server
    // logs a request after answering it, so the administrator's entry may come a moment later.
    test::waitUntil(
        [this] { return !server().requestLog().filter(QStringLiteral("adminUpdateAccount 200")).isEmpty(); });
    // Three rows call updateAccount and one may succeed. A count of 2 would mean that a refused
    // caller got through.
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("adminUpdateAccount 200")).size(), 1);
}

TEST_F(AccountAccessServiceTest, AdministratorsFindListAndSuspendAccounts)
{
    const QString memberUid = signIn(kMember).user->uid;
    EXPECT_FALSE(test::taskResult(service().getAccess()).suspended);
    // Signing in the administrator replaces the member as the current user, so the next getAccess
    // describes the administrator.
    const QString adminUid = signIn(kAdmin).user->uid;
    const AccountAccess adminAccess = test::taskResult(service().getAccess());
    EXPECT_TRUE(adminAccess.isAdmin);
    EXPECT_FALSE(adminAccess.suspended);

    // The blanks before and the tab after the address must be trimmed, or the lookup would miss.
    // An unknown address is an empty optional, not an error.
    const std::optional<JsonValue> found = test::taskResult(
        service().findAccount(QStringLiteral("  ") + kMember + QStringLiteral("\t")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->value(QStringLiteral("uid")).toString(), memberUid);
    EXPECT_FALSE(test::taskResult(service().findAccount(QStringLiteral("nobody@example.com"))).has_value());

    test::taskResult(service().updateAccount(QStringLiteral("suspend"), memberUid));
    // Administrators cannot suspend themselves: the caller has the right, so the answer is 400 and
    // not 403.
    EXPECT_EQ(outcome(service().updateAccount(QStringLiteral("suspend"), adminUid)),
              QStringLiteral("Bad state: Callable adminUpdateAccount failed (HTTP 400)."));
    // A suspended member can still sign in and read the flag.
    signIn(kMember);
    EXPECT_TRUE(test::taskResult(service().getAccess()).suspended);
}

TEST_F(AccountAccessServiceTest, ListingEndsWhenNoPageTokenComesBack)
{
    // Adds 55 accounts directly to the identity store, without signing each one in through the
    // app. With the administrator that makes the 56 expected below, more than one page holds.
    auto& identity = server().service().standins().identityUsers();
    for (int i = 0; i < 55; ++i)
        identity.signInWithGoogle(QStringLiteral("sub-%1").arg(i), QStringLiteral("sailor%1@example.com").arg(i), 1);
    signIn(kAdmin);
    QStringList uids;
    std::optional<QString> token;
    int pages = 0;
    do {
        const JsonValue page = test::taskResult(service().listAccounts(token));
        ++pages;
        const JsonValue users = page.value(QStringLiteral("users"));
        for (const JsonValue& user : users.items())
            uids.append(user.value(QStringLiteral("uid")).toString());
        const JsonValue next = page.value(QStringLiteral("nextPageToken"));
        // A missing, non-string or empty token ends the loop. The limit of ten pages keeps a token
        // that never stops coming from hanging the test.
        token = next.isString() && !next.toString().isEmpty() ? std::optional<QString>(next.toString()) : std::nullopt;
    } while (token && pages < 10);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(uids.size(), 56);
    // Equal sizes mean that no account was listed on both pages.
    EXPECT_EQ(uids.size(), QSet<QString>(uids.begin(), uids.end()).size());
}

TEST_F(AccountAccessServiceTest, ACallAfterTheIdTokenExpiredSucceedsThroughTheRenewal)
{
    signIn(kMember);
    // Three hours outlast the ID token, so getAccess has to fetch a new one first; the log must
    // show exactly one renewal.
    time().advance(std::chrono::hours(3));
    EXPECT_FALSE(test::taskResult(service().getAccess()).suspended);
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("POST /securetoken.googleapis.com/v1/token 200")).size(), 1);
}

TEST_F(AccountAccessServiceTest, TheFunctionsReceiveExactlyTheirArguments)
{
    signIn(kMember);
    // Answers by path and records each request. The last answer, a null result, serves
    // adminUpdateAccount.
    auto functions = std::make_shared<test::TestHost>([](const test::ReceivedRequest& request) {
        if (request.path == "/getAccountAccess")
            return test::TestHost::Answer{200, "application/json", R"({"result":{"suspended":"true","isAdmin":1}})",
                                          ""};
        if (request.path == "/adminFindAccount")
            return test::TestHost::Answer{200, "application/json", R"({"result":{}})", ""};
        if (request.path == "/adminListAccounts")
            return test::TestHost::Answer{200, "application/json", R"({"result":{"users":[]}})", ""};
        return test::TestHost::Answer{200, "application/json", R"({"result":null})", ""};
    });
    mountHost("functions.test", functions);
    Preferences::instance().setString(QStringLiteral("cloud/endpoint/functions"),
                                      QStringLiteral("https://functions.test"));

    // Only the JSON value true counts.
    const AccountAccess access = test::taskResult(service().getAccess());
    EXPECT_FALSE(access.suspended);
    EXPECT_FALSE(access.isAdmin);
    EXPECT_FALSE(test::taskResult(service().findAccount(QStringLiteral(" ann@example.com "))).has_value());
    test::taskResult(service().listAccounts());
    test::taskResult(service().listAccounts(QStringLiteral("p2")));
    test::taskResult(service().updateAccount(QStringLiteral("suspend"), QStringLiteral("u-9")));

    const std::vector<test::ReceivedRequest> received = functions->received();
    // Stops here on a wrong count, since the indexes below would run past the end.
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].body, R"({"data":null})");
    EXPECT_EQ(received[1].body, R"({"data":{"query":"ann@example.com"}})");
    // Without a page token the argument is an empty object, not a null pageToken.
    EXPECT_EQ(received[2].body, R"({"data":{}})");
    EXPECT_EQ(received[3].body, R"({"data":{"pageToken":"p2"}})");
    EXPECT_EQ(received[4].body, R"({"data":{"uid":"u-9","action":"suspend"}})");
}

TEST(AccountAccessTest, OnlyTheJsonValueTrueSetsAFlag)
{
    struct Case {
        const char* answer;
        bool suspended;
        bool isAdmin;
    };
    const Case cases[] = {
        {R"({"suspended":true,"isAdmin":true})", true, true},
        {R"({"suspended":"true","isAdmin":1})", false, false},
        {R"({"suspended":false})", false, false},
        {R"({})", false, false},
    };
    // A string, a number and a missing key all leave the flag false, so a malformed answer grants
    // no administrator rights.
    for (const Case& c : cases) {
        const AccountAccess access = AccountAccess::fromMap(JsonValue::parse(c.answer));
        EXPECT_EQ(access.suspended, c.suspended) << c.answer;
        EXPECT_EQ(access.isAdmin, c.isAdmin) << c.answer;
    }
}
