/*
 * Drives the cloud store to the edge of one quota at a time and checks what happens on each side
 * of it. The tests put a small quota on the fixture's running server, fill it through ordinary
 * requests, and compare the refusal word for word, so a change to a message in the store must be
 * made here too. After a refusal most of them read the state back to show that nothing was half
 * kept, then free some room and show that the next request passes. The quotas may be set after
 * data exists, and two tests rely on that by measuring real use first and making it the quota.
 */
#include "app/store/database.h"
#include "cloud/store_quotas.h"
#include "tests/cloud/crew_shared_boat_fixture.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace pelorin::test {

using cloud::Json;

namespace {

// The request id tells one create from another, while the task key stays the same, so two such
// records differ in data size only by the length of their notes.
Json quotaCreate(const std::string& requestId, const std::string& notes = "n")
{
    return Json{{"table", "maintenance_log"},
                {"action", "create"},
                {"requestId", requestId},
                {"data", {{"task_key", "oil"}, {"notes", notes}}}};
}

// The bytes a record's data takes as the store keeps it: the data as listed, written out.
std::int64_t storedBytes(const Json& everyTable)
{
    std::int64_t bytes = 0;
    // Expects an object that maps each table's name to an array of its records. Only the "data"
    // member is counted, so ids and revisions add nothing: {"notes":"n","task_key":"oil"} comes to
    // 30 bytes.
    for (const auto& [table, records] : everyTable.items()) {
        for (const Json& record : records)
            bytes += std::int64_t(record.at("data").dump().size());
    }
    return bytes;
}

// The size asked for is that of the decoded content, not of the text returned: 3000 bytes become
// 4000 characters of base64.
std::string base64Of(size_t bytes)
{
    return QByteArray(qsizetype(bytes), 'a').toBase64().toStdString();
}

} // namespace

class StoreQuotasTest : public CrewSharedBoatTest {
protected:
    // Takes effect on the server already running. Callers start from a default StoreQuotas and
    // change one field, so the other limits stay at their defaults and can't be what refuses a
    // request.
    void setQuotas(const cloud::StoreQuotas& quotas) { server->service().store().setQuotas(quotas); }
    CloudReply commit(const std::string& requestId, const Json& changes)
    {
        // A list of one change would be taken for the change itself.
        return call(owner,
                    {{"op", "commitRecords"},
                     {"boatId", boatId},
                     {"requestId", requestId},
                     {"changes", changes.is_array() ? changes : Json::array({changes})}});
    }
};

// Goes from two records to the quota of three, tries to pass it by commit and by import, then
// changes the table while it is full.
TEST_F(StoreQuotasTest, SharedRecordsStopAtTheWorkspacesCountAndTheLastOneWithinIsKept)
{
    cloud::StoreQuotas quotas;
    quotas.sharedRecordsPerWorkspace = 3;
    setQuotas(quotas);
    ASSERT_EQ(outcome(commit("set-1", {quotaCreate("a"), quotaCreate("b")})), "OK");
    const std::string full
        = "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most 3 records. Delete records before adding more.";
    // Two more in one set: refused whole, the first of them kept no more than the second.
    EXPECT_EQ(outcome(commit("set-2", {quotaCreate("c"), quotaCreate("d")})), full);
    // The count is still two, although the first create of the refused set would have fitted on
    // its own.
    EXPECT_EQ(records("maintenance_log").size(), 2u);
    // Sends the refused create "c" again in a new set; the earlier refusal must not stand in its
    // way.
    ASSERT_EQ(outcome(commit("set-3", {quotaCreate("c")})), "OK");
    // A snapshot of the full boat, so that the check after both refusals covers contents as well
    // as the count.
    const Json atQuota = everyRecord(boatId);
    EXPECT_EQ(outcome(commit("set-4", {quotaCreate("d")})), full);
    // An import counts the same.
    const CloudReply imported = call(owner,
                                     {{"op", "importRecords"},
                                      {"boatId", boatId},
                                      {"table", "maintenance_log"},
                                      {"records", {{{"sourceId", "old-1"}, {"data", {{"task_key", "oil"}}}}}}});
    EXPECT_EQ(outcome(imported), full);
    EXPECT_EQ(everyRecord(boatId), atQuota);

    // A delete makes room for the next create, within one set or after it; an update needs none.
    const Json first = records("maintenance_log").at(0);
    // Delete and create travel in one set: 3 - 1 + 1 leaves three records, which is within the
    // quota.
    const Json swap = {{{"table", "maintenance_log"},
                        {"action", "delete"},
                        {"recordId", first.at("id")},
                        {"revision", first.at("revision")}},
                       quotaCreate("d")};
    EXPECT_EQ(outcome(commit("set-5", swap)), "OK");
    // Read afresh, because the record that stood first was deleted by the swap.
    const Json kept = records("maintenance_log").at(0);
    EXPECT_EQ(outcome(commit("set-6",
                             {{{"table", "maintenance_log"},
                               {"action", "update"},
                               {"recordId", kept.at("id")},
                               {"revision", kept.at("revision")},
                               {"data", {{"task_key", "filter"}}}}})),
              "OK");
    EXPECT_EQ(records("maintenance_log").size(), 3u);
}

TEST_F(StoreQuotasTest, SharedRecordDataStopsAtTheWorkspacesBytesExactly)
{
    // The quota is what two records take: measured with both, then met exactly by the second again.
    ASSERT_EQ(
        outcome(commit("set-1", {quotaCreate("a", std::string(500, 'x')), quotaCreate("b", std::string(700, 'y'))})),
        "OK");
    cloud::StoreQuotas quotas;
    // Measured from the store instead of worked out by hand, so the test holds whatever the store
    // adds to a record's data.
    quotas.sharedRecordBytesPerWorkspace = storedBytes(everyRecord(boatId));
    // The second record, with the 700 characters of notes. It is deleted before the quota is set,
    // which leaves just its size free.
    const Json measured = records("maintenance_log").at(1);
    ASSERT_EQ(
        outcome(commit(
            "set-2",
            {{{"table", "maintenance_log"}, {"action", "delete"}, {"recordId", measured.at("id")}, {"revision", 1}}})),
        "OK");
    setQuotas(quotas);
    // Notes of the same length under a new request id bring the total back to exactly the quota,
    // which shows that the limit itself is still allowed.
    ASSERT_EQ(outcome(commit("set-3", {quotaCreate("b-again", std::string(700, 'y'))})), "OK");
    EXPECT_EQ(storedBytes(everyRecord(boatId)), quotas.sharedRecordBytesPerWorkspace);
    const Json atQuota = everyRecord(boatId);

    const std::string full = "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most "
        + std::to_string(quotas.sharedRecordBytesPerWorkspace)
        + " bytes of record data. Delete records or shorten them before adding more.";
    // This id and revision serve both the refused update below and the accepted one at the end, so
    // a refused update must leave the revision alone. That last set cuts the notes from 700 to 600
    // characters, freeing 100 bytes, and adds a record with only 50 characters of notes.
    const Json record = records("maintenance_log").at(1);
    // Two ways past a full quota: a new record, which takes bytes even with empty notes, and an
    // update from 700 to 701 characters, which is over by a single byte.
    const struct {
        const char* label;
        Json changes;
    } refused[] = {
        {"one more record", {quotaCreate("c", "")}},
        {"a record grown by one character",
         {{{"table", "maintenance_log"},
           {"action", "update"},
           {"recordId", record.at("id")},
           {"revision", record.at("revision")},
           {"data", {{"task_key", "oil"}, {"notes", std::string(701, 'y')}}}}}},
    };
    int set = 0;
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        // Each row gets a request id of its own, so the second can't be taken for a repeat of the
        // first.
        EXPECT_EQ(outcome(commit("refused-" + std::to_string(++set), row.changes)), full);
        EXPECT_EQ(everyRecord(boatId), atQuota);
    }
    // Shortening a record frees its bytes for another.
    EXPECT_EQ(outcome(commit("set-4",
                             {{{"table", "maintenance_log"},
                               {"action", "update"},
                               {"recordId", record.at("id")},
                               {"revision", record.at("revision")},
                               {"data", {{"task_key", "oil"}, {"notes", std::string(600, 'y')}}}},
                              quotaCreate("c", std::string(50, 'z'))})),
              "OK");
}

// Works through two documents that share 3000 bytes. The sizes are those of the decoded files;
// counted as base64 text, the first two uploads would already be over.
TEST_F(StoreQuotasTest, AttachmentsStopAtTheWorkspacesBytesAndARefusedOneLeavesTheRecordAsItWas)
{
    const std::string first = createDocument("document-1");
    const std::string second = createDocument("document-2");
    cloud::StoreQuotas quotas;
    quotas.attachmentBytesPerWorkspace = 3000;
    setQuotas(quotas);
    // Sends revision 1 every time, even for a second upload to the same record, so the test also
    // depends on attachments leaving the record's revision as it was.
    const auto put = [&](const std::string& recordId, size_t bytes, const std::string& name) {
        return outcome(call(owner,
                            {{"op", "putAttachment"},
                             {"boatId", boatId},
                             {"table", "document_records"},
                             {"recordId", recordId},
                             {"revision", 1},
                             {"name", name},
                             {"base64", base64Of(bytes)}}));
    };
    // Gives the name and decoded size as one string, such as "b.pdf 1000", or the error's outcome
    // when the request fails, so a mismatch shows its cause.
    const auto attachment = [&](const std::string& recordId) {
        const CloudReply reply = call(
            owner,
            {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", recordId}});
        return reply.status == 200 ? reply.body.at("result").at("name").get<std::string>() + " "
                + std::to_string(QByteArray::fromBase64(
                                     QByteArray::fromStdString(reply.body.at("result").at("base64").get<std::string>()))
                                     .size())
                                   : outcome(reply);
    };
    const std::string full
        = "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most 3000 bytes of attachments."
          " Remove attachments before adding more.";
    ASSERT_EQ(put(first, 2000, "a.pdf"), "OK");
    ASSERT_EQ(put(second, 1000, "b.pdf"), "OK");
    // Replacing 1000 bytes with 1001 makes 2000 + 1001 = 3001, one byte too many.
    EXPECT_EQ(put(second, 1001, "c.pdf"), full);
    // The earlier file must survive a failed replacement, under its old name and with its old
    // size.
    EXPECT_EQ(attachment(second), "b.pdf 1000");
    // A replacement counts only what it adds; a removal frees its bytes.
    EXPECT_EQ(put(first, 2000, "d.pdf"), "OK");
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "removeAttachment"},
                            {"boatId", boatId},
                            {"table", "document_records"},
                            {"recordId", first},
                            {"revision", 1}})),
              "OK");
    // With the first document's file gone, only the 1000 bytes being replaced are in use, so 3000
    // fits exactly.
    EXPECT_EQ(put(second, 3000, "e.pdf"), "OK");
    EXPECT_EQ(attachment(second), "e.pdf 3000");
}

TEST_F(StoreQuotasTest, EachWorkspaceHasAQuotaOfItsOwn)
{
    cloud::StoreQuotas quotas;
    quotas.sharedRecordsPerWorkspace = 1;
    setQuotas(quotas);
    ASSERT_EQ(outcome(commit("set-1", {quotaCreate("a")})), "OK");
    const std::string other
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Galini"}}).at("id");
    // Like commit, but with the workspace as a parameter, since commit is tied to the fixture's
    // boat.
    const auto commitTo = [&](const std::string& workspace, const std::string& requestId) {
        return outcome(call(owner,
                            {{"op", "commitRecords"},
                             {"boatId", workspace},
                             {"requestId", requestId},
                             {"changes", Json::array({quotaCreate("b")})}}));
    };
    // The first boat is already full at one record, so this passes only if the count is kept per
    // workspace.
    EXPECT_EQ(commitTo(other, "set-2"), "OK");
    EXPECT_EQ(
        commitTo(boatId, "set-3"),
        "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most 1 records. Delete records before adding more.");
}

} // namespace pelorin::test

namespace pelorin::test {

// The fixture's own boat counts towards the two, so a single further boat fills the account.
TEST_F(StoreQuotasTest, WorkspacesStopAtTheAccountsQuotaAndARepeatedRequestStillFindsItsOwn)
{
    cloud::StoreQuotas quotas;
    quotas.workspacesPerAccount = 2;
    setQuotas(quotas);
    const auto create = [&](const IdentitySession& caller, const std::string& requestId) {
        return call(caller, {{"op", "createBoat"}, {"requestId", requestId}, {"name", "Boat " + requestId}});
    };
    // Counts only boats listed with the owner flag set; a boat without the flag counts as not
    // owned.
    const auto owned = [&] {
        int count = 0;
        const Json listed = result(owner, {{"op", "listBoats"}});
        for (const Json& boat : listed.at("boats"))
            count += boat.value("owner", false) ? 1 : 0;
        return count;
    };
    const CloudReply second = create(owner, "boat-2");
    ASSERT_EQ(outcome(second), "OK");
    const std::string full
        = "RESOURCE_EXHAUSTED: This account may share at most 2 boats. Delete a shared boat before sharing another.";
    EXPECT_EQ(outcome(create(owner, "boat-3")), full);
    EXPECT_EQ(owned(), 2);
    // A request sent again finds the workspace it made; another account has room of its own.
    EXPECT_EQ(create(owner, "boat-2").body["result"], second.body["result"]);
    EXPECT_EQ(outcome(create(stranger, "boat-3")), "OK");
    // Deleting one makes room for the next.
    ASSERT_EQ(outcome(call(owner, {{"op", "deleteBoat"}, {"boatId", second.body["result"]["id"]}})), "OK");
    // The request id refused earlier now succeeds, so a refusal is not kept as the answer to that
    // id.
    EXPECT_EQ(outcome(create(owner, "boat-3")), "OK");
    EXPECT_EQ(owned(), 2);
}

TEST_F(StoreQuotasTest, SharedTasksStopAtTheWorkspacesQuota)
{
    cloud::StoreQuotas quotas;
    quotas.sharedTasksPerWorkspace = 2;
    setQuotas(quotas);
    const auto task = [](const std::string& title) {
        return Json{{"title", title}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}};
    };
    const auto create = [&](const std::string& title) {
        return call(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", task(title)}});
    };
    const auto titles = [&] {
        std::vector<std::string> found;
        const Json listed = result(owner, {{"op", "listTasks"}, {"boatId", boatId}});
        for (const Json& task : listed.at("tasks"))
            found.push_back(task.at("title"));
        return found;
    };
    // The id is kept for the update and the delete further down.
    const std::string first = create("Antifouling").body["result"]["id"];
    ASSERT_EQ(outcome(create("Anodes")), "OK");
    const std::string full
        = "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most 2 tasks. Delete tasks before adding more.";
    EXPECT_EQ(outcome(create("Impeller")), full);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Antifouling", "Anodes"}));
    // At the quota a task still changes; a deleted one makes room.
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "updateTask"},
                            {"boatId", boatId},
                            {"taskId", first},
                            {"revision", 1},
                            {"task", task("Antifouling, two coats")}})),
              "OK");
    // Revision 2, because the update just before moved the task on from revision 1.
    ASSERT_EQ(outcome(call(owner, {{"op", "deleteTask"}, {"boatId", boatId}, {"taskId", first}, {"revision", 2}})),
              "OK");
    EXPECT_EQ(outcome(create("Impeller")), "OK");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Anodes", "Impeller"}));
}

TEST_F(StoreQuotasTest, KeptCommitAnswersStopAtTheWorkspacesQuotaUntilTheyExpire)
{
    ASSERT_EQ(outcome(commit("set-1", {quotaCreate("a")})), "OK");
    cloud::StoreQuotas quotas;
    // Reads the bytes of kept answers straight from the store's usage table, after one set has
    // been answered. Making that the quota leaves no room for even one more answer.
    quotas.commitAnswerBytesPerWorkspace = server->service().store().withDatabase([&](Database& db) {
        return db
            .scalar(QStringLiteral("SELECT answer_bytes FROM crew_workspace_usage WHERE workspace_id = ?"),
                    {QString::fromStdString(boatId)})
            .toInt();
    });
    // Guards the measurement: a zero would mean the first set's answer had not been counted, and
    // the rest would prove nothing.
    ASSERT_GT(quotas.commitAnswerBytesPerWorkspace, 0);
    setQuotas(quotas);
    const Json kept = everyRecord(boatId);
    EXPECT_EQ(outcome(commit("set-2", {quotaCreate("b")})),
              "RESOURCE_EXHAUSTED: This shared boat is full: it may keep at most "
                  + std::to_string(quotas.commitAnswerBytesPerWorkspace)
                  + " bytes of answers to the change sets of the last 7 days. Send fewer changes until then.");
    // The new record is refused along with its answer, though the boat has room for records.
    EXPECT_EQ(everyRecord(boatId), kept);
    // The set already answered gets its answer again; a week on, its answer has gone.
    EXPECT_EQ(outcome(commit("set-1", {quotaCreate("a")})), "OK");
    // One second past the seven days for which answers are kept.
    time().advance(std::chrono::hours(7 * 24) + std::chrono::seconds(1));
    // Signs in again because the server's clock has jumped a week past the previous sign-in.
    owner = signIn("owner@example.com");
    EXPECT_EQ(outcome(commit("set-2", {quotaCreate("b")})), "OK");
    // Two records, "a" and "b": sending "set-1" a second time returned its answer without creating
    // another.
    EXPECT_EQ(records("maintenance_log").size(), 2u);
}

} // namespace pelorin::test
