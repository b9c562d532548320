/*
 * Starts a CloudServer on a local port for every test, signs six accounts in to it and builds one
 * boat whose members differ only in their rights and their state. Requests of the tests go through
 * callFunction: call adds the name of the crew function, result also expects status 200 and
 * unwraps the answer, and outcome turns a reply into one line of text to compare. The listing
 * helpers are built on result and follow page tokens to the end. The sessions, the server and
 * boatId are shared by the helpers, so none of them works before SetUp has filled these members.
 */
#pragma once

#include "app/core/crew_permission.h"
#include "tests/cloud/cloud_test_client.h"
#include "tests/cloud/standin_test_client.h"
#include "tests/support/cloud_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pelorin::test {

// One shared boat on pelorin-cloud, with accounts signed in through its OAuth stand-in: the
// owner, a member without rights, a member with every right, a stranger, an administrator and
// a member whose account the administrator suspended.
class CrewSharedBoatTest : public TestEnvironment {
protected:
    // The order counts: sign-ins need the server's port, join needs boatId and the owner's
    // session, and the suspension comes last, when that account is already a member with every
    // right.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        cloud::StandinSettings settings;
        // The settings are handed to the server when it is made, so the administrator must be
        // named before that.
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        server = std::make_unique<CloudServer>(QStringLiteral("pelorin-local"), QByteArray(), settings);
        owner = signIn("owner@example.com");
        without = signIn("without@example.com");
        with = signIn("with@example.com");
        stranger = signIn("stranger@example.com");
        admiral = signIn("admiral@example.com");
        suspended = signIn("suspended@example.com");
        boatId = result(owner, {{"op", "createBoat"}, {"requestId", "boat-1"}, {"name", "Thalassa"}}).at("id");
        join(without, "without@example.com", cloud::Json::object());
        join(with, "with@example.com", everyRight());
        join(suspended, "suspended@example.com", everyRight());
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with an
        // account that was not suspended.
        ASSERT_EQ(callFunction("adminUpdateAccount", {{"uid", suspended.uid}, {"action", "suspend"}}, admiral).status,
                  200);
    }
    // Undoes SetUp in reverse: the server goes while the environment it was started in still
    // stands.
    void TearDown() override
    {
        server.reset();
        TestEnvironment::TearDown();
    }

    IdentitySession signIn(const std::string& email)
    {
        // One second apart, so every account's creation has its own time.
        time().advance(std::chrono::seconds(1));
        IdentitySession session = identitySession(server->port(), email);
        EXPECT_FALSE(session.idToken.empty()) << email;
        return session;
    }

    // Invites the account with these rights and accepts the invitation as it.
    void join(const IdentitySession& member, const std::string& email, const cloud::Json& permissions)
    {
        // The result helper checks each step for status 200, so a failed invitation is reported
        // with the request that caused it.
        result(
            owner,
            {{"op", "invite"}, {"boatId", boatId}, {"email", email}, {"role", "crew"}, {"permissions", permissions}});
        // Takes the last invitation listed for the member; an account that was invited once has
        // just that one.
        const std::string inviteId = result(member, {{"op", "listInvites"}}).at("invites").back().at("id");
        result(member, {{"op", "acceptInvite"}, {"inviteId", inviteId}});
    }

    static cloud::Json everyRight()
    {
        // Built from the application's own permission list, so a permission added there is granted
        // here without an edit.
        cloud::Json map = cloud::Json::object();
        for (const CrewPermission permission : crewPermissions())
            map[crewPermissionKey(permission).toStdString()] = true;
        return map;
    }

    CloudReply callFunction(const std::string& function, const cloud::Json& data, const IdentitySession& caller)
    {
        // The token is read from the session at each call, so a test that signs an account in
        // again only has to replace its session.
        return callCloudFunction(server->port(),
                                 (QLatin1Char('/') + server->functionsHost()).toStdString() + "/" + function, data,
                                 QString::fromStdString(caller.idToken));
    }
    CloudReply call(const IdentitySession& caller, const cloud::Json& data)
    {
        // Leaves the status unchecked, which makes this the helper for requests that should be
        // refused.
        return callFunction("crewAccess", data, caller);
    }
    cloud::Json result(const IdentitySession& caller, const cloud::Json& data)
    {
        const CloudReply reply = call(caller, data);
        EXPECT_EQ(reply.status, 200) << data.dump() << " " << reply.text;
        return reply.body["result"];
    }
    // "OK" for an answer, else "STATUS: message".
    static std::string outcome(const CloudReply& reply)
    {
        // Status 200 alone is not enough: a reply without a result is not reported as OK.
        if (reply.status == 200 && reply.body.contains("result"))
            return "OK";
        return reply.body["error"].value("status", "") + ": " + reply.body["error"].value("message", "");
    }

    // Every record of a table as the caller lists it, page after page.
    cloud::Json recordsOf(const IdentitySession& caller, const std::string& workspace, const std::string& table)
    {
        cloud::Json all = cloud::Json::array();
        cloud::Json request{{"op", "listRecords"}, {"boatId", workspace}, {"table", table}};
        // The bound ends the loop with a test failure if the server keeps handing out tokens.
        for (int page = 0; page < 1000; ++page) {
            const cloud::Json answer = result(caller, request);
            for (const cloud::Json& record : answer.value("records", cloud::Json::array()))
                all.push_back(record);
            if (!answer.contains("nextPageToken"))
                return all;
            // The token goes into the same request, so boat and table stay the same from page to
            // page.
            request["pageToken"] = answer.at("nextPageToken");
        }
        ADD_FAILURE() << "the listing of " << table << " did not end";
        return all;
    }
    // Every table's records as the owner lists them: the whole store of the workspace.
    cloud::Json everyRecord(const std::string& workspace)
    {
        // Tests compare this before and after a refused request. A shared table missing from the
        // list below would escape that comparison.
        cloud::Json all = cloud::Json::object();
        for (const char* table :
             {"document_records", "medical_items", "service_records", "service_history", "maintenance_tasks",
              "maintenance_log", "engine_hours", "fuel_records", "boat_finance_expenses", "boat_charters",
              "boat_config", "hydraulic_equipment", "service_checklists", "inventory_items", "inventory_movements"})
            all[table] = recordsOf(owner, workspace, table);
        return all;
    }
    cloud::Json records(const std::string& table) { return recordsOf(owner, boatId, table); }

    // Creates one document record as the owner and returns its id.
    std::string createDocument(const std::string& requestId,
                               const cloud::Json& data = {{"document_key", "epirb"}, {"category_id", "safety"}})
    {
        // The set and the record have request ids of their own: "document-1" names the record and
        // "set-document-1" the commit. The new record starts at revision 1.
        const cloud::Json answer = result(
            owner,
            {{"op", "commitRecords"},
             {"boatId", boatId},
             {"requestId", "set-" + requestId},
             {"changes",
              {{{"table", "document_records"}, {"action", "create"}, {"requestId", requestId}, {"data", data}}}}});
        return answer.at("records").at(0).at("id");
    }

    std::unique_ptr<CloudServer> server;
    IdentitySession owner, without, with, stranger, admiral, suspended;
    std::string boatId;
};

} // namespace pelorin::test
