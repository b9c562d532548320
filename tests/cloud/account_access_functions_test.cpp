/*
 * Calls the account functions of a local cloud server over HTTP to check who may use them, what a
 * suspension blocks and how accounts are found and paged. Every test starts with three signed-in
 * accounts, of which the admiral is an administrator through the server settings. A suspension is
 * set through adminUpdateAccount, shown by getAccountAccess and enforced by crewAccess. The tests
 * reuse ID tokens issued before a suspension, so its effect has to come from the recorded state
 * rather than from a new sign-in.
 */
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelorin::test {

using cloud::Json;

class AccountAccessFunctionsTest : public TestEnvironment {
protected:
    // The base class comes first because the steps below already use its clock. The
    // administrator's address must be in the settings before the server is built, since they are
    // passed to its constructor.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
        // Accounts come into being by signing in, one second apart so their order is fixed.
        admiral = identitySession(server->port(), "admiral@example.com");
        time().advance(std::chrono::seconds(1));
        member = identitySession(server->port(), "member@example.com");
        time().advance(std::chrono::seconds(1));
        other = identitySession(server->port(), "other@example.com");
        // With an empty token the tests would call as a stranger and fail with puzzling 401s. A
        // fatal failure here keeps the test body from running.
        ASSERT_FALSE(admiral.idToken.empty());
        ASSERT_FALSE(member.idToken.empty());
        ASSERT_FALSE(other.idToken.empty());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the server goes while the environment it was started in still
        // exists.
        server.reset();
        TestEnvironment::TearDown();
    }

    // The functions host is the first part of the path, so one local port can serve several hosts.
    // An empty token stands for a caller who is not signed in.
    CloudReply call(const std::string& function, const Json& data, const std::string& idToken)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data,
                                 QString::fromStdString(idToken));
    }

    std::unique_ptr<CloudServer> server;
    IdentitySession admiral, member, other;
};

TEST_F(AccountAccessFunctionsTest, WhoMayCallWhat)
{
    const Json suspendOther{{"uid", other.uid}, {"action", "suspend"}};
    const Json unsuspendOther{{"uid", other.uid}, {"action", "unsuspend"}};
    struct Call {
        std::string function;
        Json data;
    };
    // The order matters: the suspension comes just before its removal, so the administrator's
    // round leaves the other account as it was.
    const Call calls[] = {
        {"getAccountAccess", nullptr},          {"adminFindAccount", Json{{"query", "other@example.com"}}},
        {"adminListAccounts", Json::object()},  {"adminUpdateAccount", suspendOther},
        {"adminUpdateAccount", unsuspendOther},
    };
    // A claim that is not exactly true grants nothing.
    const std::string almostAdmin = server
                                        ->issueIdToken(QString::fromStdString(member.uid),
                                                       QStringLiteral("member@example.com"),
                                                       Json{{"pelorinAdmin", "true"}})
                                        .toStdString();
    struct Caller {
        const char* label;
        std::string token;
        std::vector<int> statuses; // one per call above
    };
    // 401 means no valid sign-in, 403 a sign-in without administrator rights. Reading one's own
    // access needs just the sign-in, so the first status is 200 for both members.
    const Caller callers[] = {
        {"stranger", "", {401, 401, 401, 401, 401}},
        {"member", member.idToken, {200, 403, 403, 403, 403}},
        {"member with a text claim", almostAdmin, {200, 403, 403, 403, 403}},
        {"administrator", admiral.idToken, {200, 200, 200, 200, 200}},
    };
    for (const Caller& caller : callers) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            // Names the caller, function and data in each failure, as the loops share the same
            // expectations.
            SCOPED_TRACE(std::string(caller.label) + " " + calls[i].function + " " + calls[i].data.dump());
            const CloudReply reply = call(calls[i].function, calls[i].data, caller.token);
            EXPECT_EQ(reply.status, caller.statuses[i]) << reply.text;
            // The whole body is compared, so the same refusal is expected for each administrator
            // function and an added field would fail.
            if (caller.statuses[i] == 403) {
                EXPECT_EQ(
                    reply.body,
                    (Json{{"error",
                           {{"status", "PERMISSION_DENIED"}, {"message", "Administrator rights are required."}}}}));
            }
        }
    }
    // The same rule seen from the answer: the text claim "true" does not make isAdmin true.
    EXPECT_EQ(call("getAccountAccess", nullptr, admiral.idToken).body.at("result").at("isAdmin"), true);
    EXPECT_EQ(call("getAccountAccess", nullptr, almostAdmin).body.at("result").at("isAdmin"), false);
}

TEST_F(AccountAccessFunctionsTest, SuspensionIsRecordedButNeverForAnAdministrator)
{
    const CloudReply suspended = call("adminUpdateAccount", Json{{"uid", member.uid}, {"action", "suspend"}},
                                      admiral.idToken);
    ASSERT_EQ(suspended.status, 200) << suspended.text;
    // Asked with the member's own earlier token, so the answer must reflect what was just
    // recorded.
    const Json access = call("getAccountAccess", nullptr, member.idToken).body.at("result");
    EXPECT_EQ(access.at("suspended"), true);
    EXPECT_EQ(access.at("isAdmin"), false);
    EXPECT_TRUE(access.at("updatedAt").is_string());

    // The administrator tries to suspend itself. The refusal is a 400 with a status of its own,
    // not the 403 given to callers without rights.
    const CloudReply refused = call("adminUpdateAccount", Json{{"uid", admiral.uid}, {"action", "suspend"}},
                                    admiral.idToken);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(
        refused.body,
        (Json{{"error", {{"status", "FAILED_PRECONDITION"}, {"message", "An administrator cannot be suspended."}}}}));
    // The refused call must leave no suspension showing.
    EXPECT_EQ(call("getAccountAccess", nullptr, admiral.idToken).body.at("result").at("suspended"), false);

    // A well-formed uid without an account gives 404. An unknown action, a missing uid, a uid that
    // is a number and data that is no object are all 400.
    const struct {
        Json data;
        int status;
    } invalid[] = {
        {Json{{"uid", "nobody"}, {"action", "suspend"}}, 404},
        {Json{{"uid", member.uid}, {"action", "delete"}}, 400},
        {Json{{"action", "suspend"}}, 400},
        {Json{{"uid", 5}, {"action", "suspend"}}, 400},
        {Json("suspend"), 400},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.data.dump());
        EXPECT_EQ(call("adminUpdateAccount", c.data, admiral.idToken).status, c.status);
    }

    // The member is still suspended from the first call, so this checks a real change back.
    ASSERT_EQ(call("adminUpdateAccount", Json{{"uid", member.uid}, {"action", "unsuspend"}}, admiral.idToken).status,
              200);
    EXPECT_EQ(call("getAccountAccess", nullptr, member.idToken).body.at("result").at("suspended"), false);
}

TEST_F(AccountAccessFunctionsTest, ASuspendedAccountKeepsOnlyItsAccessRecordAndItsOwnData)
{
    const Json listBoats{{"op", "listBoats"}};
    // Succeeds before the suspension, which ties the 403 below to the suspension and not to the
    // request.
    ASSERT_EQ(call("crewAccess", listBoats, member.idToken).status, 200);
    ASSERT_EQ(call("adminUpdateAccount", Json{{"uid", member.uid}, {"action", "suspend"}}, admiral.idToken).status,
              200);

    const CloudReply refused = call("crewAccess", listBoats, member.idToken);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body,
              (Json{{"error", {{"status", "PERMISSION_DENIED"}, {"message", "This account is suspended."}}}}));
    // Writing is refused like reading.
    EXPECT_EQ(
        call("crewAccess", Json{{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Thalassa"}}, member.idToken)
            .status,
        403);
    // A suspended account can still ask for its own state, which lets a client tell suspension
    // from other refusals.
    const CloudReply access = call("getAccountAccess", nullptr, member.idToken);
    ASSERT_EQ(access.status, 200) << access.text;
    EXPECT_EQ(access.body.at("result").at("suspended"), true);
    // Others are served as before.
    EXPECT_EQ(call("crewAccess", listBoats, other.idToken).status, 200);

    // The account's own vendor data stay reachable: its document database and its drive.
    const std::string document
        = "/firestore.googleapis.com/v1/projects/pelorin-local/databases/(default)/documents/account_backups/"
        + member.uid + "/snapshots/s1";
    // In Firestore a PATCH creates the document if there is none. The path holds the member's own
    // uid, matching the ID token sent along. Integers travel as text in this format, hence "1" in
    // quotes.
    const StandinReply written = standinRequest(server->port(), "PATCH", document,
                                                R"({"fields":{"n":{"integerValue":"1"}}})", "application/json",
                                                bearer(member.idToken));
    EXPECT_EQ(written.status, 200) << written.text;
    // Drive takes an access token instead of the ID token. It is fetched after the suspension, so
    // getting a new one must work as well.
    const std::string driveToken = googleTokens(server->port(), "member@example.com").accessToken;
    EXPECT_EQ(
        standinRequest(server->port(), "GET", "/www.googleapis.com/drive/v3/files", {}, {}, bearer(driveToken)).status,
        200);

    ASSERT_EQ(call("adminUpdateAccount", Json{{"uid", member.uid}, {"action", "unsuspend"}}, admiral.idToken).status,
              200);
    // Lifting the suspension is enough; the old token serves again without another sign-in.
    EXPECT_EQ(call("crewAccess", listBoats, member.idToken).status, 200);
}

TEST_F(AccountAccessFunctionsTest, AccessIsAnsweredWhileALongWriteHoldsTheStore)
{
    // One account is suspended up front so that both answers, and a refusal, are tried while the
    // store is held.
    ASSERT_EQ(call("adminUpdateAccount", Json{{"uid", other.uid}, {"action", "suspend"}}, admiral.idToken).status, 200);
    // A write (a large upload, a long commit) holds the store until the calls below have answered.
    std::mutex mutex;
    // One condition variable serves both directions: the writer announces that it holds the store,
    // and the test announces that it may let go. The flags are read and written under the mutex.
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    bool timedOut = false;
    // The transaction stays open for as long as this callback runs. Waiting gives up the mutex but
    // not the store, so the test can go on while the write still blocks others.
    std::thread writer([&] {
        server->service().store().inTransaction([&](Database&) {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            // The limit turns a deadlock into a failure: calls that need the store would get it
            // after 10 seconds, with timedOut set. wait_for returns the condition's value, so its
            // negation means the release never came.
            timedOut = !changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
        });
    });
    {
        // Without this wait the calls could finish before the transaction has begun and prove
        // nothing. The condition also covers a signal sent before the waiting starts.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding; });
    }

    // The replies are just collected here and checked after the join. A failed assertion would
    // return while the thread is still joinable, and destroying such a thread ends the program.
    const CloudReply memberAccess = call("getAccountAccess", nullptr, member.idToken);
    const CloudReply suspendedAccess = call("getAccountAccess", nullptr, other.idToken);
    const CloudReply refused = call("crewAccess", Json{{"op", "listBoats"}}, other.idToken);
    {
        // Read before releasing: if the writer had already given up, the calls above were answered
        // only after it let go of the store.
        std::lock_guard lock(mutex);
        EXPECT_FALSE(timedOut) << "the calls waited for the write";
        released = true;
    }
    changed.notify_all();
    // The writer uses local variables by reference, so it must end before they do.
    writer.join();

    ASSERT_EQ(memberAccess.status, 200) << memberAccess.text;
    EXPECT_EQ(memberAccess.body.at("result").at("suspended"), false);
    ASSERT_EQ(suspendedAccess.status, 200) << suspendedAccess.text;
    EXPECT_EQ(suspendedAccess.body.at("result").at("suspended"), true);
    EXPECT_EQ(refused.body,
              (Json{{"error", {{"status", "PERMISSION_DENIED"}, {"message", "This account is suspended."}}}}));
}

TEST_F(AccountAccessFunctionsTest, AnAdministratorIsNeverRefusedAsSuspended)
{
    // A suspension recorded before the account became an administrator counts for nothing.
    server->service().store().withDatabase([&](Database& db) {
        // Written straight into the table, because adminUpdateAccount refuses to suspend an
        // administrator.
        db.execute(
            QStringLiteral("INSERT INTO account_access (uid, suspended, updated_ms, updated_by) VALUES (?, 1, 1, 'x')"),
            {QString::fromStdString(admiral.uid)});
    });
    // Tried on an ordinary function and on one for administrators, as both must ignore the record.
    EXPECT_EQ(call("crewAccess", Json{{"op", "listBoats"}}, admiral.idToken).status, 200);
    EXPECT_EQ(call("adminListAccounts", Json::object(), admiral.idToken).status, 200);
}

TEST_F(AccountAccessFunctionsTest, FindingAndListingAccounts)
{
    // Gives the search below a suspension to report.
    ASSERT_EQ(call("adminUpdateAccount", Json{{"uid", other.uid}, {"action", "suspend"}}, admiral.idToken).status, 200);

    // The search ignores letter case and the blanks around the address.
    const Json byEmail
        = call("adminFindAccount", Json{{"query", "  Other@Example.com "}}, admiral.idToken).body.at("result");
    const Json& found = byEmail.at("user");
    EXPECT_EQ(found.at("uid"), other.uid);
    EXPECT_EQ(found.at("email"), "other@example.com");
    EXPECT_EQ(found.at("isAdmin"), false);
    // Suspended and disabled are separate: this account is suspended, yet not disabled.
    EXPECT_EQ(found.at("disabled"), false);
    EXPECT_EQ(found.at("access").at("suspended"), true);
    EXPECT_TRUE(found.at("createdAt").is_string());
    EXPECT_TRUE(found.at("lastSignInAt").is_string());
    // The same query field also accepts a uid.
    EXPECT_EQ(call("adminFindAccount", Json{{"query", admiral.uid}}, admiral.idToken).body["result"]["user"]["isAdmin"],
              true);
    // No match is an ordinary answer with a null user, while a blank query is an error.
    EXPECT_EQ(call("adminFindAccount", Json{{"query", "nobody@example.com"}}, admiral.idToken).body.at("result"),
              (Json{{"user", nullptr}}));
    EXPECT_EQ(call("adminFindAccount", Json{{"query", "  "}}, admiral.idToken).status, 400);

    // Two per page: the token comes back only while accounts remain.
    std::vector<std::string> uids;
    // Null stands for the first page, for which no token is sent.
    Json token = nullptr;
    int pages = 0;
    do {
        Json data{{"pageSize", 2}};
        if (!token.is_null())
            data["pageToken"] = token;
        const CloudReply page = call("adminListAccounts", data, admiral.idToken);
        // A failed reply has no users to read, so the loop must not go on.
        ASSERT_EQ(page.status, 200) << page.text;
        for (const Json& user : page.body["result"]["users"])
            uids.push_back(user.at("uid"));
        // Using at() demands that the field is present even on the last page, where it is null.
        token = page.body["result"].at("nextPageToken");
        ++pages;
    } while (!token.is_null() && pages < 5);
    // Three accounts at two per page make pages of 2 and 1. The limit of 5 in the loop ends the
    // test if the token never became null.
    EXPECT_EQ(pages, 2);
    // Accounts come in the order they first signed in, with none repeated or skipped between
    // pages.
    EXPECT_EQ(uids, (std::vector<std::string>{admiral.uid, member.uid, other.uid}));

    const Json whole = call("adminListAccounts", Json::object(), admiral.idToken).body.at("result");
    EXPECT_EQ(whole.at("users").size(), 3u);
    EXPECT_TRUE(whole.at("nextPageToken").is_null());
    // A page that is exactly full and also the last must not offer a token leading to an empty
    // page.
    const Json exact = call("adminListAccounts", Json{{"pageSize", 3}}, admiral.idToken).body.at("result");
    EXPECT_TRUE(exact.at("nextPageToken").is_null());
    // A page token that came from no earlier page is refused rather than read as a start from the
    // beginning.
    EXPECT_EQ(call("adminListAccounts", Json{{"pageToken", "bm9ib2R5"}}, admiral.idToken).status, 400);
}

} // namespace pelorin::test
