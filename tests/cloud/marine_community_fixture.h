/*
 * Starts a fresh cloud server for each test, signs five accounts in over its port and suspends one
 * of them. Requests go out through callFunction with the caller's ID token, and call narrows that
 * to the marineCommunity function. From there result insists on status 200 and unwraps the answer,
 * while outcome reduces a reply to one word for tests that expect a refusal. The accounts and
 * helpers rely on the running server and the test clock of the base class, so SetUp has to finish
 * first.
 */
#pragma once

#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <string>

namespace pelorin::test {

// The community board on pelorin-cloud, with accounts signed in through its OAuth stand-in: an
// author, a member, a moderator (by the server's moderator e-mails), an administrator without
// the moderator claim, and a member the administrator suspended.
class MarineCommunityTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        settings.moderatorEmails = {QStringLiteral("moderator@example.com")};
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
        author = signIn("author@example.com");
        member = signIn("member@example.com");
        moderator = signIn("moderator@example.com");
        admiral = signIn("admiral@example.com");
        suspended = signIn("suspended@example.com");
        // Needs both the uid from the sign-in above and the administrator's token, so it comes
        // last. A fatal failure here keeps gtest from running the test body, which would otherwise
        // meet a member who is not suspended.
        ASSERT_EQ(callFunction("adminUpdateAccount", {{"uid", suspended.uid}, {"action", "suspend"}}, admiral).status,
                  200);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the server stops while the environment it was started in still
        // exists.
        server.reset();
        TestEnvironment::TearDown();
    }

    IdentitySession signIn(const std::string& email)
    {
        IdentitySession session = identitySession(server->port(), email);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed sign-in is
        // recorded with its e-mail and the session is still returned.
        EXPECT_FALSE(session.idToken.empty()) << email;
        return session;
    }

    CloudReply callFunction(const std::string& function, const cloud::Json& data, const IdentitySession& caller)
    {
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data,
                                 QString::fromStdString(caller.idToken));
    }
    CloudReply call(const IdentitySession& caller, const cloud::Json& data)
    {
        return callFunction("marineCommunity", data, caller);
    }
    cloud::Json result(const IdentitySession& caller, const cloud::Json& data)
    {
        const CloudReply reply = call(caller, data);
        EXPECT_EQ(reply.status, 200) << data.value("op", "") << " " << reply.text;
        return reply.body["result"];
    }
    // "OK" for an answer, else the error's status.
    static std::string outcome(const CloudReply& reply)
    {
        if (reply.status == 200 && reply.body.contains("result"))
            return "OK";
        return reply.body["error"].value("status", "?");
    }

    // A valid crew post that tests alter one field at a time. Its body lacks the job-seeking
    // marker, so it is announced as newJob.
    static cloud::Json draft(const std::string& requestId, const std::string& title = "Deckhand wanted")
    {
        return {{"op", "publish"},
                {"category", "crew"},
                {"specialty", "deckhand"},
                {"title", title},
                {"body", "Περιοχή: Κυκλάδες\n\nA season on a 15 m sailing yacht."},
                {"requestId", requestId}};
    }
    // Publishes as the author, past the minute between two posts.
    std::string publish(const std::string& requestId)
    {
        time().advance(std::chrono::seconds(61));
        const cloud::Json answer = result(author, draft(requestId));
        // An answer for a post that already existed would not count, so each call needs a
        // requestId not used before.
        EXPECT_EQ(answer.value("created", false), true) << answer.dump();
        return answer.value("id", "");
    }
    // The size includes the 9-byte header: the default 64 gives 55 filler bytes. A size below 9
    // cannot be met, as the header is written whole.
    static QByteArray pdfBytes(qsizetype size = 64)
    {
        QByteArray bytes = "%PDF-1.7\n";
        bytes.append(QByteArray(size - bytes.size(), 'x'));
        return bytes;
    }
    static cloud::Json pdfInterest(const std::string& postId, const QByteArray& bytes)
    {
        return {{"op", "interestWithPdf"},
                {"postId", postId},
                {"name", "Member"},
                {"phone", "+306900000001"},
                {"pdf", {{"name", "cv.pdf"}, {"bytes", bytes.toBase64().toStdString()}}}};
    }

    std::unique_ptr<CloudServer> server;
    IdentitySession author, member, moderator, admiral, suspended;
};

} // namespace pelorin::test
