/*
 * Sends record, import, attachment and profile requests to the crew function and compares the
 * answers, refusals included, word for word. Most tests first bring the boat to a known revision,
 * then run a table of requests that each break one rule, and last read the store again to show
 * that nothing moved. Revisions tie the steps together: an update or delete must name the current
 * one, so the numbers in a test follow from the successful calls before them. One test needs no
 * server and compares the profile field list with the application's database table.
 */
#include "tests/cloud/crew_shared_boat_fixture.h"

#include "app/store/database.h"
#include "app/store/schema_boat_tables.h"
#include "cloud/functions/crew_boat_profile_fields.h"
#include "cloud/functions/shared_record_schema.h"
#include "cloud/standins/vendor_http.h"

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace pelorin::test {

using cloud::Json;

namespace {

// Builds one create change for a commitRecords set. The requestId decides the id of the new
// record, which crewIdOf works out in advance.
Json crewCreate(const char* table, const std::string& requestId, Json data)
{
    return Json{{"table", table}, {"action", "create"}, {"requestId", requestId}, {"data", std::move(data)}};
}

// Repeats the server's rule for record ids: "r_" and the first 40 hex digits of the SHA-256 of the
// client's id, 42 characters in all. With it a test can name a record before the server has
// answered, or one that was never made. Imported source ids follow the same rule.
std::string crewIdOf(const std::string& clientId)
{
    return "r_" + cloud::vendor::sha256Hex(clientId).substr(0, 40);
}

// Gives the two keys the document tests start from, with the extra ones laid over them: an extra
// quantity makes a third key, while an extra document_key would replace "epirb".
Json crewDocument(Json extra = Json::object())
{
    Json data{{"document_key", "epirb"}, {"category_id", "safety"}};
    data.update(extra);
    return data;
}

} // namespace

// Each row but the last puts a valid create in front of a bad change. The valid one would leave a
// record behind if the server stored changes one by one and stopped at the bad one.
TEST_F(CrewSharedBoatTest, ACommitWithOneBadChangeIsRefusedWholeAndChangesNothing)
{
    // This record stands at revision 1. The rows use it as a target with the wrong revision, as an
    // id of the wrong table and as an id that is already taken.
    const std::string documentId = createDocument("document-1");
    const Json good = crewCreate("document_records", "good-1", crewDocument());
    // Runs from 0 to 1000, which makes 1,001 changes, one above the limit. Each is valid by
    // itself, so only the count can be the reason for the refusal.
    Json many = Json::array();
    for (int i = 0; i < 1001; ++i)
        many.push_back(crewCreate("maintenance_log", "log-" + std::to_string(i), Json{{"task_key", "oil"}}));
    // Positions in the messages count from zero, so changes[1] is the bad second change. The
    // update row names revision 2 while the record is at 1: a revision must match exactly. In the
    // row with the same create twice, the second one must see the first although nothing is stored
    // yet.
    const struct {
        // Goes to SCOPED_TRACE, so that a failure tells which row it belongs to.
        const char* label;
        Json changes;
        std::string expected;
    } refused[] = {
        {"unknown table",
         {good, crewCreate("sails", "x", Json::object())},
         "INVALID_ARGUMENT: changes[1]: table sails is not a shared record table."},
        {"the boats table",
         {good, crewCreate("boats", "x", Json{{"name", "Other"}})},
         "INVALID_ARGUMENT: changes[1]: table boats is not a shared record table."},
        {"unknown field",
         {good, crewCreate("document_records", "x", crewDocument({{"boat_id", 3}}))},
         "INVALID_ARGUMENT: changes[1]: document_records has no field boat_id."},
        {"INTEGER 1.5",
         {good, crewCreate("document_records", "x", crewDocument({{"quantity", 1.5}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.quantity must be a whole number or null."},
        {"INTEGER true",
         {good, crewCreate("document_records", "x", crewDocument({{"enabled", true}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.enabled must be a whole number or null."},
        {"REAL x",
         {good, crewCreate("document_records", "x", crewDocument({{"cost", "x"}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.cost must be a finite number or null."},
        {"text of 20,001 characters",
         {good, crewCreate("document_records", "x", crewDocument({{"notes", std::string(20001, 'a')}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.notes must be a text of at most 20000 characters or null."},
        {"a list value",
         {good, crewCreate("document_records", "x", crewDocument({{"notes", Json::array({"a"})}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.notes must be a text of at most 20000 characters or null."},
        {"an object value",
         {good, crewCreate("document_records", "x", crewDocument({{"cost", Json{{"eur", 1}}}}))},
         "INVALID_ARGUMENT: changes[1]: document_records.cost must be a finite number or null."},
        {"a dangling item_id",
         {good,
          crewCreate("inventory_movements", "x", Json{{"item_id", crewIdOf("nowhere")}, {"movement_type", "in"}})},
         "INVALID_ARGUMENT: changes[1]: inventory_movements.item_id names no inventory_items record."},
        {"an item_id of another table",
         {good, crewCreate("inventory_movements", "x", Json{{"item_id", documentId}, {"movement_type", "in"}})},
         "INVALID_ARGUMENT: changes[1]: inventory_movements.item_id names no inventory_items record."},
        {"an item_id that is no shared id",
         {good, crewCreate("inventory_movements", "x", Json{{"item_id", "7"}})},
         "INVALID_ARGUMENT: changes[1]: inventory_movements.item_id must be a shared record id or null."},
        {"a stale revision",
         {good,
          {{"table", "document_records"},
           {"action", "update"},
           {"recordId", documentId},
           {"revision", 2},
           {"data", crewDocument()}}},
         "FAILED_PRECONDITION: This record changed. Refresh the shared boat."},
        {"a record that is gone",
         {good,
          {{"table", "document_records"}, {"action", "delete"}, {"recordId", crewIdOf("never")}, {"revision", 1}}},
         "FAILED_PRECONDITION: This record changed. Refresh the shared boat."},
        {"a create whose id exists",
         {good, crewCreate("document_records", "document-1", crewDocument())},
         "ALREADY_EXISTS: changes[1]: this record exists already."},
        {"the same create twice in one set", {good, good}, "ALREADY_EXISTS: changes[1]: this record exists already."},
        {"an unknown action",
         {good, {{"table", "document_records"}, {"action", "upsert"}, {"requestId", "x"}}},
         "INVALID_ARGUMENT: changes[1]: action must be create, update or delete."},
        {"1,001 changes", many, "INVALID_ARGUMENT: At most 1000 changes can be committed at once."},
    };
    // Taken once, before the loop, as no row may change the store.
    const Json before = everyRecord(boatId);
    int set = 0;
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        // Every row sends a requestId of its own, refused-1, refused-2 and so on, because a
        // repeated id from the same account marks a retry of an earlier set.
        const CloudReply reply = call(owner,
                                      {{"op", "commitRecords"},
                                       {"boatId", boatId},
                                       {"requestId", "refused-" + std::to_string(++set)},
                                       {"changes", row.changes}});
        EXPECT_EQ(outcome(reply), row.expected);
        // The rows also depend on this: had one of them stored good-1, the next would be refused
        // at changes[0] because that record exists already.
        EXPECT_EQ(everyRecord(boatId), before);
    }
}

// Creates, a link and an update share one set here, so the test fails if changes are checked only
// against the store as it was before the set.
TEST_F(CrewSharedBoatTest, ACommitAppliesEveryChangeInOrderAndAnswersEachRevision)
{
    const std::string documentId = createDocument("document-1");
    // The update names revision 1, which createDocument left. Its notes have 20,000 characters,
    // the most a text may have, and its quantity is sent as 2.0 to show that a fraction of zero
    // passes as a whole number.
    const Json changes = {
        crewCreate("inventory_items", "item-1", Json{{"name", "Impeller"}, {"category", "engine"}, {"quantity", 2}}),
        // A movement may name the item created just before it in the same set.
        crewCreate("inventory_movements", "move-1",
                   Json{{"notes", "fitted"},
                        {"item_id", crewIdOf("item-1")},
                        {"quantity_change", -1.5},
                        {"movement_type", "out"}}),
        {{"table", "document_records"},
         {"action", "update"},
         {"recordId", documentId},
         {"revision", 1},
         {"data", crewDocument({{"quantity", 2.0}, {"notes", std::string(20000, 'a')}, {"cost", nullptr}})}},
        crewCreate("hydraulic_equipment", "unit-1", Json{{"system_type", "power_unit"}, {"power_unit_id", nullptr}}),
    };
    const Json answer = result(
        owner, {{"op", "commitRecords"}, {"boatId", boatId}, {"requestId", "set-2"}, {"changes", changes}});
    // The answer has one entry for each change, in the order sent: creates give revision 1 and the
    // update goes from 1 to 2. The ids of the creates must equal those worked out by crewIdOf.
    EXPECT_EQ(answer,
              (Json{{"records",
                     {{{"id", crewIdOf("item-1")}, {"revision", 1}},
                      {{"id", crewIdOf("move-1")}, {"revision", 1}},
                      {{"id", documentId}, {"revision", 2}},
                      {{"id", crewIdOf("unit-1")}, {"revision", 1}}}}}));
    // Data comes back in the table's field order, whole numbers as whole numbers.
    EXPECT_EQ(
        records("inventory_movements").at(0).at("data").dump(),
        Json(
            {{"item_id", crewIdOf("item-1")}, {"movement_type", "out"}, {"quantity_change", -1.5}, {"notes", "fitted"}})
            .dump());
    // Compared as text because Json holds 2 and 2.0 to be equal; only the dump shows that the 2.0
    // sent above was stored as a whole number.
    EXPECT_EQ(records("document_records").at(0).at("data").at("quantity").dump(), "2");
    // The key is there with a null value when a record has no file; at() would throw if it were
    // left out.
    EXPECT_EQ(records("document_records").at(0).at("attachment"), nullptr);

    // Exactly the limit, the counterpart of the 1,001 changes refused in the test above.
    Json thousand = Json::array();
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(crewCreate("maintenance_log", "log-" + std::to_string(i), Json{{"task_key", "oil"}}));
    EXPECT_EQ(
        result(owner, {{"op", "commitRecords"}, {"boatId", boatId}, {"requestId", "set-3"}, {"changes", thousand}})
            .at("records")
            .size(),
        1000u);
    // A set of 1,000 is listed in the order of its changes. The ids are hashes, so sorting by id
    // would not give log-0 first and log-999 last.
    const Json logs = records("maintenance_log");
    ASSERT_EQ(logs.size(), 1000u);
    EXPECT_EQ(logs.at(0).at("id"), crewIdOf("log-0"));
    EXPECT_EQ(logs.at(999).at("id"), crewIdOf("log-999"));

    // The delete must name revision 2, since the update earlier in this test raised the document
    // from 1.
    result(owner,
           {{"op", "commitRecords"},
            {"boatId", boatId},
            {"requestId", "set-4"},
            {"changes",
             {{{"table", "document_records"}, {"action", "delete"}, {"recordId", documentId}, {"revision", 2}}}}});
    EXPECT_EQ(records("document_records"), Json::array());
}

// Follows one movement through the loss of its item. Both ids are worked out in advance, so that
// the first set can create the item and link to it at once.
TEST_F(CrewSharedBoatTest, AMovementWhoseItemWasDeletedStaysEditableButCannotBeLinkedToAMissingItem)
{
    const std::string item = crewIdOf("item-1");
    const std::string movement = crewIdOf("move-1");
    result(owner,
           {{"op", "commitRecords"},
            {"boatId", boatId},
            {"requestId", "set-1"},
            {"changes",
             {crewCreate("inventory_items", "item-1", Json{{"name", "Impeller"}}),
              crewCreate("inventory_movements", "move-1", Json{{"item_id", item}, {"movement_type", "in"}})}}});
    // The delete goes through although a movement still names the item, and the movement keeps its
    // now dangling item_id.
    result(owner,
           {{"op", "commitRecords"},
            {"boatId", boatId},
            {"requestId", "set-2"},
            {"changes", {{{"table", "inventory_items"}, {"action", "delete"}, {"recordId", item}, {"revision", 1}}}}});

    // The link the movement already has is kept as it is; only a link the change sets is checked.
    const auto update = [&](const std::string& requestId, const std::string& itemId, qint64 revision) {
        // The data holds the whole record, link included, so even a change of the notes sends
        // item_id again. The caller must pass the movement's current revision.
        return call(owner,
                    {{"op", "commitRecords"},
                     {"boatId", boatId},
                     {"requestId", requestId},
                     {"changes",
                      {{{"table", "inventory_movements"},
                        {"action", "update"},
                        {"recordId", movement},
                        {"revision", revision},
                        {"data", {{"item_id", itemId}, {"movement_type", "in"}, {"notes", "counted"}}}}}}});
    };
    // Sends the old link unchanged and succeeds, which raises the movement to revision 2. The next
    // call passes 2 for that reason.
    EXPECT_EQ(outcome(update("set-3", item, 1)), "OK");
    EXPECT_EQ(records("inventory_movements").at(0).at("data").at("notes"), "counted");
    // The revision is right here, so the refusal can only come from the new link to an item that
    // does not exist.
    EXPECT_EQ(outcome(update("set-4", crewIdOf("nowhere"), 2)),
              "INVALID_ARGUMENT: changes[0]: inventory_movements.item_id names no inventory_items record.");
    EXPECT_EQ(records("inventory_movements").at(0).at("data").at("item_id"), item);
}

// Shows that the kept answer of a set is found by account and requestId together, and for how long
// it is kept.
TEST_F(CrewSharedBoatTest, ASetSentAgainIsAppliedOnceAndAnotherAccountsSameRequestIdIsItsOwn)
{
    const std::string documentId = createDocument("document-1");
    // Names revision 1. If the server ran this set again it would find revision 2 and refuse it,
    // so a second good answer proves that it was not run.
    const Json update{{"op", "commitRecords"},
                      {"boatId", boatId},
                      {"requestId", "retry-1"},
                      {"changes",
                       {{{"table", "document_records"},
                         {"action", "update"},
                         {"recordId", documentId},
                         {"revision", 1},
                         {"data", crewDocument({{"quantity", 5}})}}}}};
    const Json first = result(owner, update);
    const Json afterFirst = everyRecord(boatId);
    // The answer was lost and the client sends the set again: it gets the same answer and the
    // record is not changed a second time (nor refused as stale).
    EXPECT_EQ(result(owner, update), first);
    EXPECT_EQ(everyRecord(boatId), afterFirst);
    // Different content under a used requestId is not looked at: the first answer comes back and
    // the quantity stays 5. A client must therefore choose a new requestId whenever it changes a
    // set.
    Json altered = update;
    altered["changes"][0]["data"]["quantity"] = 9;
    EXPECT_EQ(result(owner, altered), first);
    EXPECT_EQ(everyRecord(boatId), afterFirst);
    EXPECT_EQ(first, (Json{{"records", {{{"id", documentId}, {"revision", 2}}}}}));

    // The member sends the same requestId, retry-1, but with the current revision 2. Getting
    // revision 3 and not the owner's kept answer shows that the account is part of the key.
    Json byMember = update;
    byMember["changes"][0]["revision"] = 2;
    byMember["changes"][0]["data"]["quantity"] = 7;
    EXPECT_EQ(result(with, byMember), (Json{{"records", {{{"id", documentId}, {"revision", 3}}}}}));
    EXPECT_EQ(records("document_records").at(0).at("data").at("quantity"), 7);

    // A create set sent twice makes one record.
    const Json create{{"op", "commitRecords"},
                      {"boatId", boatId},
                      {"requestId", "retry-2"},
                      {"changes", {crewCreate("maintenance_log", "log-1", Json{{"task_key", "oil"}})}}};
    // C++ does not fix which of the two calls runs first. That does not matter here, as both send
    // the same set and must get the same answer.
    EXPECT_EQ(result(owner, create), result(owner, create));
    EXPECT_EQ(records("maintenance_log").size(), 1u);

    // A kept answer goes after a week; the set is then a new one and its create finds its record.
    const std::string ownerUid = owner.uid;
    // 167 hours, one less than a week, so the answer must still be there.
    time().advance(std::chrono::hours(24 * 7 - 1));
    // Signs in again because the owner's token was issued 167 hours earlier by the test clock. The
    // fixture's helpers use the new session from here on.
    owner = identitySession(server->port(), "owner@example.com");
    // The kept answer belongs to the account, so the next checks mean something only if the new
    // sign-in gave the same uid.
    ASSERT_EQ(owner.uid, ownerUid);
    // Without the kept answer this would be refused, as log-1 exists; OK means that the server
    // still remembers the set.
    EXPECT_EQ(outcome(call(owner, create)), "OK");
    // Now 169 hours have passed, one more than a week.
    time().advance(std::chrono::hours(2));
    owner = identitySession(server->port(), "owner@example.com");
    EXPECT_EQ(outcome(call(owner, create)), "ALREADY_EXISTS: changes[0]: this record exists already.");
    EXPECT_EQ(records("maintenance_log").size(), 1u);
}

// An import names its records by sourceId and sends no revision, so the same call creates a record
// the first time and updates it the next time.
TEST_F(CrewSharedBoatTest, ImportedIdsBelongToTheirWorkspaceAndAnImportAgainRaisesRevisionsAndKeepsAttachments)
{
    const std::string otherBoat
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Other"}}).at("id");
    // The source id is the same in every call; workspace and data are all that differ between the
    // imports compared below.
    const auto importOne = [&](const std::string& workspace, const Json& data) {
        return call(owner,
                    {{"op", "importRecords"},
                     {"boatId", workspace},
                     {"table", "document_records"},
                     {"records", {{{"sourceId", "local_1"}, {"data", data}}}}});
    };
    ASSERT_EQ(outcome(importOne(boatId, crewDocument({{"notes", "first boat"}}))), "OK");
    ASSERT_EQ(outcome(importOne(otherBoat, crewDocument({{"notes", "second boat"}}))), "OK");
    const Json first = records("document_records");
    const Json second
        = result(owner, {{"op", "listRecords"}, {"boatId", otherBoat}, {"table", "document_records"}}).at("records");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Both records have the same id because it is made from the source id alone. A record is thus
    // identified by its workspace and id together, and code that looks it up by id alone would mix
    // up the two boats.
    EXPECT_EQ(first[0].at("id"), crewIdOf("local_1"));
    EXPECT_EQ(second[0].at("id"), crewIdOf("local_1"));
    EXPECT_EQ(first[0].at("data").at("notes"), "first boat");
    EXPECT_EQ(second[0].at("data").at("notes"), "second boat");

    // Stored at revision 1, which it does not raise. That is why the import that follows must lead
    // to revision 2 and not 3.
    result(owner,
           {{"op", "putAttachment"},
            {"boatId", boatId},
            {"table", "document_records"},
            {"recordId", crewIdOf("local_1")},
            {"revision", 1},
            {"name", "epirb.pdf"},
            {"base64", "JVBERg=="}});
    // The second import finds the record by its id, replaces the data and raises the revision. The
    // file has to survive, since an import does not carry it.
    ASSERT_EQ(outcome(importOne(boatId, crewDocument({{"notes", "published again"}}))), "OK");
    const Json again = records("document_records");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].at("revision"), 2);
    EXPECT_EQ(again[0].at("data").at("notes"), "published again");
    EXPECT_EQ(again[0].at("attachment"), (Json{{"name", "epirb.pdf"}}));
    // The other boat has a record with the same id, which must stay at revision 1 when this boat
    // is imported again.
    EXPECT_EQ(result(owner, {{"op", "listRecords"}, {"boatId", otherBoat}, {"table", "document_records"}})
                  .at("records")[0]
                  .at("revision"),
              1);

    // A link needs only the form of a shared id: its item may come in a later chunk.
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "importRecords"},
                            {"boatId", boatId},
                            {"table", "inventory_movements"},
                            {"records", {{{"sourceId", "local_2"}, {"data", {{"item_id", crewIdOf("local_9")}}}}}}})),
              "OK");
    // Source ids count characters, not bytes.
    const auto greekId = [](int characters) {
        // In UTF-8 each of these letters takes two bytes, so 200 characters are 400 bytes. A limit
        // that counted bytes would refuse the id that is accepted next.
        std::string id;
        for (int i = 0; i < characters; ++i)
            id += "α";
        return id;
    };
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "importRecords"},
                            {"boatId", boatId},
                            {"table", "maintenance_log"},
                            {"records", {{{"sourceId", greekId(200)}, {"data", {{"task_key", "oil"}}}}}}})),
              "OK");
    // Runs from 0 to 100, one record above the limit of an import.
    Json hundredOne = Json::array();
    for (int i = 0; i < 101; ++i)
        hundredOne.push_back(Json{{"sourceId", "local_" + std::to_string(i)}, {"data", Json::object()}});
    // The rows give only the table and the records; the loop adds what they share. The link
    // "local_9" is refused for its form, while the shared id made from the same text was accepted
    // above. The boats table is refused even with an empty list, so the table is checked whether
    // or not there are records.
    const struct {
        const char* label;
        Json data;
        std::string expected;
    } refused[] = {
        {"101 records",
         {{"table", "maintenance_log"}, {"records", hundredOne}},
         "INVALID_ARGUMENT: At most 100 records can be imported at once."},
        {"a link that is no shared id",
         {{"table", "inventory_movements"}, {"records", {{{"sourceId", "a"}, {"data", {{"item_id", "local_9"}}}}}}},
         "INVALID_ARGUMENT: records[0]: inventory_movements.item_id must be a shared record id or null."},
        {"no source id",
         {{"table", "maintenance_log"}, {"records", {{{"data", Json::object()}}}}},
         "INVALID_ARGUMENT: records[0]: sourceId must be a text of 1 to 200 characters."},
        {"a source id of 201 characters",
         {{"table", "maintenance_log"}, {"records", {{{"sourceId", greekId(201)}, {"data", Json::object()}}}}},
         "INVALID_ARGUMENT: records[0]: sourceId must be a text of 1 to 200 characters."},
        {"the boats table",
         {{"table", "boats"}, {"records", Json::array()}},
         "INVALID_ARGUMENT: table boats is not a shared record table."},
        {"a bad value",
         {{"table", "engine_hours"}, {"records", {{{"sourceId", "a"}, {"data", {{"hours", "many"}}}}}}},
         "INVALID_ARGUMENT: records[0]: engine_hours.hours must be a whole number or null."},
    };
    // Taken after the accepted imports above, so that it holds them and shows only what the rows
    // would change.
    const Json before = everyRecord(boatId);
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        // A copy, because the rows are const and each request still needs its operation and boat.
        Json data = row.data;
        data["op"] = "importRecords";
        data["boatId"] = boatId;
        EXPECT_EQ(outcome(call(owner, data)), row.expected);
        EXPECT_EQ(everyRecord(boatId), before);
    }
}

// Tests the limits of a file's size, name and Base64 form, then which rights reading and writing
// it need. The document stays at revision 1 throughout.
TEST_F(CrewSharedBoatTest, AttachmentsAreBoundedPlainFilesThatLeaveTheRevisionAsItIs)
{
    const std::string documentId = createDocument("document-1");
    // Gives back the outcome as text for both good and refused calls. The revision can default to
    // 1 since storing a file does not raise it; only a call that tests a wrong revision passes
    // another.
    const auto put =
        [&](const IdentitySession& caller, const std::string& name, const std::string& base64, qint64 revision = 1) {
        return outcome(call(caller,
                            {{"op", "putAttachment"},
                             {"boatId", boatId},
                             {"table", "document_records"},
                             {"recordId", documentId},
                             {"revision", revision},
                             {"name", name},
                             {"base64", base64}}));
    };
    // 524,288 bytes are 512 times 1,024, the largest file allowed. As Base64 that makes 699,052
    // characters, so the limit must be applied to the decoded bytes and not to the text sent.
    const std::string largest = QByteArray(524288, 'x').toBase64().toStdString();
    ASSERT_EQ(put(owner, "largest.pdf", largest), "OK");
    const Json got = result(
        owner, {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId}});
    EXPECT_EQ(got.at("name"), "largest.pdf");
    EXPECT_EQ(got.at("base64"), largest);
    EXPECT_EQ(records("document_records").at(0).at("revision"), 1);
    // A listing gives the name of the file but not its content, which takes a getAttachment call
    // of its own.
    EXPECT_EQ(records("document_records").at(0).at("attachment"), (Json{{"name", "largest.pdf"}}));

    // A name with Greek letters and a blank. It is put to use after the refused rows, where it
    // must be accepted, so in the rows that share it the name is not the reason for the refusal.
    const std::string name = "Πιστοποιητικό 2026.pdf";
    const std::string pdf = QByteArray("%PDF").toBase64().toStdString();
    // Each row breaks one rule. The long name has 197 letters and a suffix of 4, which makes 201.
    // In the row about stray bits, two characters before "==" carry 12 bits for a byte of 8, and
    // the 4 left over must be zero: "g" has them zero and "h" does not.
    const struct {
        const char* label;
        std::string name;
        std::string base64;
        std::string expected;
    } refused[] = {
        {"one byte more", name, QByteArray(524289, 'x').toBase64().toStdString(),
         "INVALID_ARGUMENT: The attachment is larger than 512 KB."},
        {"a path", "a/../b.pdf", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"a Windows path", "..\\boot.ini", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"a drive", "C:evil.pdf", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"a line feed", "a\nb.pdf", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"the parent folder", "..", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"201 characters", std::string(197, 'a') + ".pdf", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"no name", "", pdf,
         "INVALID_ARGUMENT: name must be a file name of 1 to 200 characters without folders or control characters."},
        {"unpadded", name, "JVBERg", "INVALID_ARGUMENT: base64 must be standard padded Base64."},
        {"URL alphabet", name, "-_-_", "INVALID_ARGUMENT: base64 must be standard padded Base64."},
        {"a line break", name, "JVBE\nRg==", "INVALID_ARGUMENT: base64 must be standard padded Base64."},
        {"stray bits", name, "JVBERh==", "INVALID_ARGUMENT: base64 must be standard padded Base64."},
        {"padding inside", name, "JV==RERg", "INVALID_ARGUMENT: base64 must be standard padded Base64."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(put(owner, row.name, row.base64), row.expected);
    }
    // The file stored before the rows is still the one returned, so a refused call neither
    // replaces nor removes it.
    EXPECT_EQ(
        result(owner,
               {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId}})
            .at("name"),
        "largest.pdf");

    ASSERT_EQ(put(owner, name, pdf), "OK");
    // 196 letters and the suffix of 4 make 200 characters, the longest name allowed.
    ASSERT_EQ(put(owner, std::string(196, 'a') + ".pdf", pdf), "OK");
    // Revision 2 does not exist: the files stored so far have left the record at 1. A file must
    // name the current revision just as an update of the data does.
    EXPECT_EQ(put(owner, name, pdf, 2), "FAILED_PRECONDITION: This record changed. Refresh the shared boat.");

    // Reading and writing need their own rights, and only documents carry files.
    IdentitySession editor = signIn("editor@example.com");
    // May read and update documents but lacks documents.download, which separates seeing a record
    // from fetching its file.
    join(editor, "editor@example.com", Json{{"documents.read", true}, {"documents.update", true}});
    EXPECT_EQ(
        outcome(call(
            editor,
            {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId}})),
        "PERMISSION_DENIED: This needs the documents.download permission.");
    // The same member who may not fetch the file may replace it, because writing asks for the
    // update right and not for download.
    EXPECT_EQ(put(editor, name, pdf), "OK");
    // Asked as the owner, so that the refusal is about the table and not about a missing right.
    EXPECT_EQ(outcome(call(
                  owner,
                  {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "medical_items"}, {"recordId", documentId}})),
              "INVALID_ARGUMENT: Only document_records carry attachments.");

    ASSERT_EQ(outcome(call(editor,
                           {{"op", "removeAttachment"},
                            {"boatId", boatId},
                            {"table", "document_records"},
                            {"recordId", documentId},
                            {"revision", 1}})),
              "OK");
    EXPECT_EQ(records("document_records").at(0).at("attachment"), nullptr);
    // Removing the file leaves the revision alone too, so a client with the record open can still
    // save its changes with revision 1.
    EXPECT_EQ(records("document_records").at(0).at("revision"), 1);
    // A record without a file answers NOT_FOUND, not an empty file. The owner asks, as the editor
    // would be refused for the missing download right.
    EXPECT_EQ(
        outcome(call(
            owner,
            {{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId}})),
        "NOT_FOUND: This record has no attachment.");
}

// Goes through the two ways to write the profile: publishProfile sends no revision and answers the
// new one, while updateProfile must name the current one.
TEST_F(CrewSharedBoatTest, TheProfileTakesOnlyItsKeysAndAnUpdateNeedsTheCurrentRevision)
{
    EXPECT_EQ(result(owner,
                     {{"op", "publishProfile"},
                      {"boatId", boatId},
                      {"profile", {{"mmsi", "237000000"}, {"flag", "GR"}, {"crew_required", 1}, {"hin", nullptr}}}}),
              (Json{{"revision", 1}}));
    // Read by the member without rights, so the profile is open to each member of the boat
    // whatever the permissions.
    const Json boat = result(without, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat");
    // The null hin is kept as a key with a null value and is not dropped, and the dump also tells
    // whole numbers from fractions.
    EXPECT_EQ(boat.at("profile").dump(),
              Json({{"flag", "GR"}, {"mmsi", "237000000"}, {"hin", nullptr}, {"crew_required", 1}}).dump());
    EXPECT_EQ(boat.at("profileRevision"), 1);

    // The name has a blank at each end to show that it is trimmed before it is stored.
    const Json update{{"op", "updateProfile"},
                      {"boatId", boatId},
                      {"revision", 1},
                      {"name", " Thalassa II "},
                      {"profile", {{"flag", "MT"}}}};
    // The member's update goes first and moves the profile from revision 1 to 2. The owner's
    // identical request on the next line is then out of date: being the owner gives no way around
    // the revision.
    EXPECT_EQ(result(with, update), (Json{{"revision", 2}}));
    EXPECT_EQ(outcome(call(owner, update)), "FAILED_PRECONDITION: This record changed. Refresh the shared boat.");
    const Json renamed = result(owner, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat");
    EXPECT_EQ(renamed.at("name"), "Thalassa II");
    // An update replaces the whole profile: mmsi, hin and crew_required were not sent and are
    // gone. A client must send every field it wants to keep.
    EXPECT_EQ(renamed.at("profile"), (Json{{"flag", "MT"}}));

    // Starts from a request that would succeed at revision 2 and replaces whole top-level keys, so
    // each row has a single reason to be refused. A row that gives a profile loses the default
    // flag.
    const auto with2 = [&](Json changes) {
        Json data{{"op", "updateProfile"},
                  {"boatId", boatId},
                  {"revision", 2},
                  {"name", "Thalassa"},
                  {"profile", {{"flag", "GR"}}}};
        data.update(changes);
        return data;
    };
    // Numbers and texts are not converted into each other: "12.5" is refused for a length and
    // 9074729 for a text. True is no whole number either. The key of 200,000 characters comes back
    // cut to 100, which keeps the message short.
    const struct {
        const char* label;
        Json data;
        std::string expected;
    } refused[] = {
        {"a key outside the profile", with2({{"profile", {{"owner_uid", "x"}}}}),
         "INVALID_ARGUMENT: profile.owner_uid is not a boat profile field."},
        {"the name inside the profile", with2({{"profile", {{"name", "x"}}}}),
         "INVALID_ARGUMENT: profile.name is not a boat profile field."},
        {"a list value", with2({{"profile", {{"flag", {"GR"}}}}}),
         "INVALID_ARGUMENT: profile.flag must be a text or null."},
        {"a column of the boat's own copy", with2({{"profile", {{"calendar_event_id", "e1"}}}}),
         "INVALID_ARGUMENT: profile.calendar_event_id is not a boat profile field."},
        {"the boat's uuid", with2({{"profile", {{"uuid", "u1"}}}}),
         "INVALID_ARGUMENT: profile.uuid is not a boat profile field."},
        {"a number for a text", with2({{"profile", {{"imo_number", 9074729}}}}),
         "INVALID_ARGUMENT: profile.imo_number must be a text or null."},
        {"a text for a length", with2({{"profile", {{"length_overall_meters", "12.5"}}}}),
         "INVALID_ARGUMENT: profile.length_overall_meters must be a number or null."},
        {"a fraction of persons", with2({{"profile", {{"maximum_persons", 10.5}}}}),
         "INVALID_ARGUMENT: profile.maximum_persons must be a whole number or null."},
        {"a boolean flag", with2({{"profile", {{"registry_active", true}}}}),
         "INVALID_ARGUMENT: profile.registry_active must be a whole number or null."},
        {"an address of 1001 characters", with2({{"profile", {{"owner_address", std::string(1001, 'a')}}}}),
         "INVALID_ARGUMENT: profile.owner_address is too long."},
        {"a key of 200,000 characters", with2({{"profile", {{std::string(200000, 'k'), 1}}}}),
         "INVALID_ARGUMENT: profile." + std::string(100, 'k') + " is not a boat profile field."},
        {"an empty name", with2({{"name", "  "}}), "INVALID_ARGUMENT: name is required."},
        {"a name of 201 characters", with2({{"name", std::string(201, 'a')}}), "INVALID_ARGUMENT: name is too long."},
        {"no revision", with2({{"revision", nullptr}}), "INVALID_ARGUMENT: revision must be a whole number."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(outcome(call(owner, row.data)), row.expected);
    }
    // Succeeds with revision 2 and a name of exactly 200 characters. This shows both that the
    // limit is inclusive and that none of the refused rows raised the revision.
    EXPECT_EQ(result(owner, with2({{"name", std::string(200, 'a')}})), (Json{{"revision", 3}}));
    EXPECT_EQ(result(owner, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat").at("profile"),
              (Json{{"flag", "GR"}}))
        << "a refused update keeps the profile before it";
}

// A member with the right saves the shared boat's whole row form, and every member reads it back
// whole, in the table's order. The owner's publish carries only the vessel particulars and
// replaces only those: what a member saved of the rest stays, and the owner's own details are
// refused rather than shown to the crew.
TEST_F(CrewSharedBoatTest, AnUpdateKeepsTheWholeRowFormAndAPublishReplacesOnlyTheVesselParticulars)
{
    // Filled with a different value for each field, so that a value stored under the wrong key
    // shows up. Texts hold their own key and some Greek letters, and numbers come from one
    // counter.
    Json profile = Json::object();
    qint64 number = 1;
    for (const cloud::BoatProfileField& field : cloud::boatProfileFields()) {
        switch (field.type) {
        case cloud::BoatProfileType::Text:
            profile[field.key] = field.key + " \u03c4\u03b9\u03bc\u03ae";
            break;
        case cloud::BoatProfileType::Integer:
            profile[field.key] = number++;
            break;
        case cloud::BoatProfileType::Real:
            // Adding .25 keeps the value a fraction, and one that binary floating point holds
            // exactly: a counter of 1 gives 11.25, which reads back the same.
            profile[field.key] = 10.25 + double(number++);
            break;
        }
    }
    // The longest address allowed; the test above has 1,001 characters refused.
    profile["owner_address"] = std::string(1000, 'a');
    // Stops the test when a field is added or removed, so that the expectations below are looked
    // at again.
    ASSERT_EQ(profile.size(), 32u);
    // Reads as the member without rights, so what is compared is what the crew sees and not only
    // what the owner sees.
    const auto sharedProfile = [&] {
        return result(without, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat").at("profile");
    };
    // Gives back the reply unchecked, as most calls through it are meant to be refused.
    const auto publish = [&](const Json& given) {
        return call(owner, {{"op", "publishProfile"}, {"boatId", boatId}, {"profile", given}});
    };
    // The fields an owner may publish, 13 of the 32 a member with the right can save.
    const std::vector<std::string>& vesselKeys = cloud::sharedRecordSchema().profileKeys();
    ASSERT_EQ(vesselKeys.size(), 13u);
    Json vessel = Json::object();
    for (const std::string& key : vesselKeys)
        vessel[key] = profile.at(key);

    // The whole form is refused at a field outside the 13, though the vessel fields in it are
    // valid. The next line shows that those were not stored either.
    EXPECT_EQ(outcome(publish(profile)), "INVALID_ARGUMENT: profile.e_registry_number is not published to the crew.");
    EXPECT_EQ(sharedProfile(), Json::object()) << "a refused publish stores nothing";
    EXPECT_EQ(result(owner, {{"op", "publishProfile"}, {"boatId", boatId}, {"profile", vessel}}),
              (Json{{"revision", 1}}));
    // Comparing the dumps checks the kinds of the numbers as well as their values.
    EXPECT_EQ(sharedProfile().dump(), vessel.dump());

    // Changes three fields of the form, among them one to null and one to 0. Both must come back
    // as sent, neither dropped nor taken for a missing value.
    Json changed = profile;
    changed["gross_tonnage"] = 42;
    changed["owner_email"] = nullptr;
    changed["registry_active"] = 0;
    EXPECT_EQ(
        result(
            with,
            {{"op", "updateProfile"}, {"boatId", boatId}, {"revision", 1}, {"name", "Thalassa"}, {"profile", changed}}),
        (Json{{"revision", 2}}));
    EXPECT_EQ(sharedProfile().dump(), changed.dump());
    // Names the current revision 2 and a valid profile, so the missing right is the only reason
    // left for the refusal.
    EXPECT_EQ(outcome(call(without,
                           {{"op", "updateProfile"},
                            {"boatId", boatId},
                            {"revision", 2},
                            {"name", "Thalassa"},
                            {"profile", profile}})),
              "PERMISSION_DENIED: This needs the configuration.update permission.");

    // The owner publishes again: the particulars he sends replace the member's, the rest stays.
    Json republished{{"flag", "MT"}, {"hin", nullptr}, {"construction_year", 2011}};
    // Carries no revision and still moves the profile from 2 to 3, so an owner's publish is not
    // refused when a member has saved in between.
    EXPECT_EQ(result(owner, {{"op", "publishProfile"}, {"boatId", boatId}, {"profile", republished}}),
              (Json{{"revision", 3}}));
    // Starts from what the member saved and replaces the three keys published. The null hin must
    // overwrite the member's value, and the ten other vessel fields stay because they were not
    // sent.
    Json expected = changed;
    expected.update(republished);
    EXPECT_EQ(sharedProfile().dump(), expected.dump());

    // A key of the caller's is named by its first 100 characters, a Greek one by whole letters.
    const std::string longKey(200000, 'k');
    // Each letter takes two bytes in UTF-8, so the key has 150 letters and 300 bytes. Its first
    // 100 letters are 200 bytes, which is why the expected message uses substr(0, 200); a cut at
    // 100 bytes would give only 50 letters.
    std::string greekKey;
    for (int i = 0; i < 150; ++i)
        greekKey += "\u03ba";
    // The first row joins a field that may be published with one that may not: the valid flag must
    // not be stored by itself. The row with the wrong kind shows that fields on the list are still
    // checked for their type.
    const struct {
        const char* label;
        Json profile;
        std::string expected;
    } refused[] = {
        {"the owner's e-mail",
         {{"flag", "GR"}, {"owner_email", "o@example.com"}},
         "INVALID_ARGUMENT: profile.owner_email is not published to the crew."},
        {"a certificate number",
         {{"certificate_number", "C-1"}},
         "INVALID_ARGUMENT: profile.certificate_number is not published to the crew."},
        {"the length",
         {{"length_overall_meters", 12.5}},
         "INVALID_ARGUMENT: profile.length_overall_meters is not published to the crew."},
        {"the name", {{"name", "x"}}, "INVALID_ARGUMENT: profile.name is not published to the crew."},
        {"a particular of the wrong kind",
         {{"construction_year", "2011"}},
         "INVALID_ARGUMENT: profile.construction_year must be a whole number or null."},
        {"a key of 200,000 characters",
         {{longKey, 1}},
         "INVALID_ARGUMENT: profile." + longKey.substr(0, 100) + " is not published to the crew."},
        {"a Greek key of 150 letters",
         {{greekKey, 1}},
         "INVALID_ARGUMENT: profile." + greekKey.substr(0, 200) + " is not published to the crew."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(outcome(publish(row.profile)), row.expected);
    }
    EXPECT_EQ(sharedProfile().dump(), expected.dump()) << "refused publishes change nothing";
    // The revision is still the 3 of the last good publish, so the refused ones did not count.
    EXPECT_EQ(result(without, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat").at("profileRevision"), 3);
}

// The server's profile columns are the application's boats table less the columns each copy of
// the boat keeps for itself, with the same types.
TEST(BoatProfileFields, AreTheBoatsTableLessItsOwnColumns)
{
    // Needs no server or fixture: the application's own code creates the table in memory, and the
    // test reads the columns back from SQLite.
    Database db = Database::openInMemory();
    SchemaBoatTables::createBoatsTable(db);
    std::vector<std::pair<std::string, std::string>> columns;
    // Sorted by cid, the order in which the table declares its columns, because the comparison at
    // the end includes the order.
    for (const Row& column :
         db.query(QStringLiteral("SELECT name, type FROM pragma_table_info('boats') ORDER BY cid"))) {
        const std::string name = column["name"].toText().toStdString();
        // These six are left out of the profile. The boat's name is shared as well, but it travels
        // beside the profile in a request and not inside it.
        if (name != "id" && name != "uuid" && name != "name" && name != "created_at" && name != "updated_at"
            && name != "calendar_event_id")
            columns.emplace_back(name, column["type"].toText().toStdString());
    }
    std::vector<std::pair<std::string, std::string>> fields;
    for (const cloud::BoatProfileField& field : cloud::boatProfileFields()) {
        // Turns the field types into the names SQLite gives for the columns, so that both lists
        // can be compared as pairs of name and type.
        const char* type = field.type == cloud::BoatProfileType::Text ? "TEXT"
            : field.type == cloud::BoatProfileType::Integer           ? "INTEGER"
                                                                      : "REAL";
        fields.emplace_back(field.key, type);
    }
    // Fails when a column is added to the boats table, renamed, moved or given another type
    // without the same change in the server's list. A column that should stay with each copy
    // belongs in the exclusions above.
    EXPECT_EQ(fields, columns);
}

} // namespace pelorin::test

namespace pelorin::test {

// 2,500 records of one table: pages of 1,000 in the order they were made, whose tokens walk the
// table whole for a listing and an export, also while a set deletes what the pages gave.
TEST_F(CrewSharedBoatTest, RecordsComeInPagesWhoseTokensWalkTheTableWhole)
{
    // Keeps the expected ids in the order of creation, the order in which every walk must give
    // them back.
    std::vector<std::string> made;
    // A commit takes at most 1,000 changes, so 2,500 records need three sets: 0 to 999, 1000 to
    // 1999 and 2000 to 2499.
    for (int set = 0; set < 3; ++set) {
        Json changes = Json::array();
        for (int i = set * 1000; i < std::min(2500, (set + 1) * 1000); ++i) {
            const std::string requestId = "log-" + std::to_string(i);
            changes.push_back(crewCreate("maintenance_log", requestId, {{"task_key", "oil"}}));
            made.push_back(crewIdOf(requestId));
        }
        ASSERT_EQ(outcome(call(owner,
                               {{"op", "commitRecords"},
                                {"boatId", boatId},
                                {"requestId", "set-" + std::to_string(set)},
                                {"changes", changes}})),
                  "OK");
    }
    // Follows the tokens from the first page to the last and gives back the ids in the order seen,
    // with the size of each page. With deleting set, it removes each page's records before it asks
    // for the next page.
    const auto walk = [&](const char* op, bool deleting) {
        std::pair<std::vector<std::string>, std::vector<size_t>> walked;
        Json request{{"op", op}, {"boatId", boatId}, {"table", "maintenance_log"}};
        // Far more than the three pages expected; it only keeps a token that never ends from
        // hanging the test.
        for (int page = 0; page < 100; ++page) {
            const Json answer = result(owner, request);
            Json deletions = Json::array();
            for (const Json& record : answer.at("records")) {
                walked.first.push_back(record.at("id"));
                // The delete uses the revision just listed, which is current because nothing else
                // writes to the table during the walk.
                deletions.push_back({{"table", "maintenance_log"},
                                     {"action", "delete"},
                                     {"recordId", record.at("id")},
                                     {"revision", record.at("revision")}});
            }
            walked.second.push_back(answer.at("records").size());
            // Runs before the token is used, so the record the page ended on is already gone. The
            // next page must still begin right after that place, without skipping or repeating a
            // record. The page number keeps the requestIds apart, since a repeated one would bring
            // back an earlier answer and delete nothing.
            if (deleting) {
                EXPECT_EQ(outcome(call(owner,
                                       {{"op", "commitRecords"},
                                        {"boatId", boatId},
                                        {"requestId", "cleanup-" + std::to_string(page)},
                                        {"changes", deletions}})),
                          "OK");
            }
            // The last page is known by the missing token, not by its size: a full page can be the
            // last one too.
            if (!answer.contains("nextPageToken"))
                break;
            request["pageToken"] = answer.at("nextPageToken");
        }
        return walked;
    };
    // Pages of 1,000, 1,000 and 500 add up to the 2,500 records. Comparing the ids in order also
    // rules out gaps and repeats at the page borders.
    EXPECT_EQ(walk("listRecords", false), std::pair(made, std::vector<size_t>{1000, 1000, 500}));
    // Only the ids are compared for the export; the sizes of its pages are left open.
    EXPECT_EQ(walk("exportRecords", false).first, made);

    // A token names a place in its own table's listing only.
    const std::string token
        = result(owner, {{"op", "listRecords"}, {"boatId", boatId}, {"table", "maintenance_log"}}).at("nextPageToken");
    // Three kinds of wrong token: a real one used for another table, a text the server did not
    // hand out and a number. All get the same refusal, not a listing from the start, which a
    // client could take for the next page.
    for (const Json& wrong : {Json{{"table", "document_records"}, {"pageToken", token}},
                              Json{{"table", "maintenance_log"}, {"pageToken", "bm9ib2R5"}},
                              Json{{"table", "maintenance_log"}, {"pageToken", 3}}}) {
        SCOPED_TRACE(wrong.dump());
        Json request{{"op", "listRecords"}, {"boatId", boatId}};
        request.update(wrong);
        EXPECT_EQ(outcome(call(owner, request)), "INVALID_ARGUMENT: pageToken is not a token of this listing.");
    }

    // Comes last because it empties the table that the checks above need.
    EXPECT_EQ(walk("listRecords", true).first, made);
    EXPECT_EQ(records("maintenance_log"), Json::array());
}

} // namespace pelorin::test
