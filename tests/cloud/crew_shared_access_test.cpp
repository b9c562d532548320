/*
 * Checks what each kind of caller may do on a shared boat, what a preview shows, and what remains
 * once the boat is deleted. The first test sends ten operations as nine kinds of caller and
 * compares every answer with a table. The others look at the preview of a member, the tables
 * listed, the rows left in the database and the notes that tell members of a deletion. Requests go
 * through the fixture's call() and result(); where the functions no longer answer for a deleted
 * boat, or time has to pass, the tests use the server's database directly.
 */
#include "tests/cloud/crew_shared_boat_fixture.h"

#include "cloud/functions/crew_member_store.h"
#include "cloud/server_support.h"

#include <QByteArray>

namespace pelorin::test {

using cloud::Json;

namespace {

// The answer every cell of one caller's row expects, per operation: "OK" or "STATUS: message".
struct CrewAccessRow {
    const char* who;
    // Points at a session of the fixture, which outlives the rows because they are local to the
    // test.
    const IdentitySession* caller;
    bool preview; // reads ask for the member with every right
    // One answer per operation, in the order of the operations list; the test checks that the
    // sizes match before it indexes.
    std::vector<std::string> expected;
};

// The same words answer a stranger, an administrator who is not previewing and anyone asking for a
// deleted boat, so the reply does not tell whether the boat exists.
const std::string kNotFound = "NOT_FOUND: Shared boat not found.";
// Takes the place of every other answer: a suspended member gets it for all ten operations, the
// plain reads included.
const std::string kSuspended = "PERMISSION_DENIED: This account is suspended.";

std::string crewAccessDenied(const char* key)
{
    return std::string("PERMISSION_DENIED: This needs the ") + key + " permission.";
}

} // namespace

TEST_F(CrewSharedBoatTest, EveryOperationAnswersEachKindOfCallerAsItsRightsSay)
{
    const std::string documentId = createDocument("document-1");
    const std::string base64 = QByteArray("%PDF-1.4 manual").toBase64().toStdString();
    // Cells that succeed change the record, so the revision is looked up each time a request is
    // built and not kept from the start.
    const auto revisionOf = [&](const std::string& id) {
        for (const Json& record : records("document_records")) {
            if (record.at("id") == id)
                return record.at("revision").get<qint64>();
        }
        // Both returns must have the same type for the lambda's return type to be deduced, hence
        // the qint64.
        return qint64(-1);
    };
    // Puts the attachment in place as the owner. It runs once before the matrix and again after
    // each successful removal.
    const auto attach = [&] {
        result(owner,
               {{"op", "putAttachment"},
                {"boatId", boatId},
                {"table", "document_records"},
                {"recordId", documentId},
                {"revision", revisionOf(documentId)},
                {"name", "manual.pdf"},
                {"base64", base64}});
    };
    attach();
    // Raised for every commitRecords request, which gives "matrix-1", "matrix-2" and so on, so
    // that no cell repeats the request id of an earlier one. The same number goes into quantity,
    // so each commit also writes a new value.
    int set = 0;
    // Each entry holds a function and not a finished request, because revisions and request ids
    // have to be fresh when the cell is run. An empty argument means no preview.
    const std::vector<std::pair<std::string, std::function<Json(const std::string& previewMemberId)>>> operations = {
        {"getSharedBoat", [&](const std::string& preview) {
             Json data{{"op", "getSharedBoat"}, {"boatId", boatId}};
             // The three reads leave the key out when there is no preview; the writes send it even
             // when it is empty.
             if (!preview.empty())
                 data["previewMemberId"] = preview;
             return data;
         }},
        {"listRecords", [&](const std::string& preview) {
             Json data{{"op", "listRecords"}, {"boatId", boatId}, {"table", "document_records"}};
             if (!preview.empty())
                 data["previewMemberId"] = preview;
             return data;
         }},
        {"exportRecords", [&](const std::string& preview) {
             Json data{{"op", "exportRecords"}, {"boatId", boatId}, {"table", "document_records"}};
             if (!preview.empty())
                 data["previewMemberId"] = preview;
             return data;
         }},
        // The writes carry previewMemberId too: it must not lend the member's rights.
        {"commitRecords", [&](const std::string& preview) {
             return Json{{"op", "commitRecords"}, {"boatId", boatId}, {"requestId", "matrix-" + std::to_string(++set)},
                         {"previewMemberId", preview},
                         {"changes", {{{"table", "document_records"}, {"action", "update"}, {"recordId", documentId},
                                       {"revision", revisionOf(documentId)},
                                       {"data", {{"document_key", "epirb"}, {"category_id", "safety"}, {"quantity", set}}}}}}};
         }},
        {"importRecords", [&](const std::string& preview) {
             // Both owner rows send the same sourceId, and the second import is expected to
             // succeed as well.
             return Json{{"op", "importRecords"}, {"boatId", boatId}, {"table", "medical_items"}, {"previewMemberId", preview},
                         {"records", {{{"sourceId", "local_1"}, {"data", {{"name", "Aspirin"}, {"category", "pain"}}}}}}};
         }},
        {"publishProfile", [&](const std::string& preview) {
             return Json{{"op", "publishProfile"}, {"boatId", boatId}, {"previewMemberId", preview}, {"profile", {{"flag", "GR"}}}};
         }},
        {"updateProfile", [&](const std::string& preview) {
             // The revision is read as the owner, because some of the callers may not see the boat
             // at all. The first caller allowed to update is the member with the rights, before
             // any profile has been published, so his request carries revision 0.
             const Json boat = result(owner, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat");
             return Json{{"op", "updateProfile"}, {"boatId", boatId}, {"previewMemberId", preview},
                         {"revision", boat.at("profileRevision")}, {"name", "Thalassa"}, {"profile", {{"flag", "MT"}}}};
         }},
        {"getAttachment", [&](const std::string& preview) {
             return Json{{"op", "getAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId},
                         {"previewMemberId", preview}};
         }},
        {"putAttachment", [&](const std::string& preview) {
             return Json{{"op", "putAttachment"}, {"boatId", boatId}, {"table", "document_records"}, {"recordId", documentId},
                         {"revision", revisionOf(documentId)}, {"name", "manual.pdf"}, {"base64", base64},
                         {"previewMemberId", preview}};
         }},
        {"removeAttachment", [&](const std::string& preview) {
             return Json{{"op", "removeAttachment"}, {"boatId", boatId}, {"table", "document_records"},
                         {"recordId", documentId}, {"revision", revisionOf(documentId)}, {"previewMemberId", preview}};
         }},
    };
    const std::string ok = "OK";
    const std::string ownerOnly = "PERMISSION_DENIED: Only the owner can do this.";
    const std::string previewRefused = "PERMISSION_DENIED: Only the owner or an administrator can preview a member.";
    // importRecords and publishProfile stay with the owner, even for the member who holds every
    // right. An administrator reaches the three reads, and only while naming a member; the writes
    // answer him as if there were no boat.
    const CrewAccessRow rows[] = {
        {"stranger", &stranger, false, std::vector<std::string>(10, kNotFound)},
        {"member without the rights",
         &without,
         false,
         {ok, crewAccessDenied("documents.read"), crewAccessDenied("documents.read"),
          crewAccessDenied("documents.update"), ownerOnly, ownerOnly, crewAccessDenied("configuration.update"),
          crewAccessDenied("documents.download"), crewAccessDenied("documents.update"),
          crewAccessDenied("documents.update")}},
        {"member with the rights", &with, false, {ok, ok, ok, ok, ownerOnly, ownerOnly, ok, ok, ok, ok}},
        // Naming a member with more rights lends none of them.
        {"member without the rights previewing",
         &without,
         true,
         {previewRefused, previewRefused, previewRefused, crewAccessDenied("documents.update"), ownerOnly, ownerOnly,
          crewAccessDenied("configuration.update"), crewAccessDenied("documents.download"),
          crewAccessDenied("documents.update"), crewAccessDenied("documents.update")}},
        {"owner", &owner, false, std::vector<std::string>(10, ok)},
        {"owner previewing", &owner, true, std::vector<std::string>(10, ok)},
        {"administrator", &admiral, false, std::vector<std::string>(10, kNotFound)},
        {"administrator previewing",
         &admiral,
         true,
         {ok, ok, ok, kNotFound, kNotFound, kNotFound, kNotFound, kNotFound, kNotFound, kNotFound}},
        {"suspended member", &suspended, false, std::vector<std::string>(10, kSuspended)},
    };
    for (const CrewAccessRow& row : rows) {
        // Fatal, because a row that is too short would be read past its end. A new operation needs
        // a new entry in every row, and the vectors of ten must grow with it.
        ASSERT_EQ(row.expected.size(), operations.size());
        for (std::size_t i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(std::string(row.who) + " " + operations[i].first);
            // The member named is the one with every right, so if a preview lent any of them to
            // the caller, a refusal in the table would turn into "OK".
            const Json data = operations[i].second(row.preview ? with.uid : std::string());
            const CloudReply reply = call(*row.caller, data);
            EXPECT_EQ(outcome(reply), row.expected[i]) << reply.text;
            // The next row expects to find an attachment again. A refused removal left it where it
            // was, so nothing is put back then.
            if (operations[i].first == "removeAttachment" && outcome(reply) == ok)
                attach();
        }
    }
}

TEST_F(CrewSharedBoatTest, ThePreviewShowsTheMembersTablesAndRightsAndOnlyForOwnerOrAdministrator)
{
    // Two rights are granted and one is refused explicitly, so that a right set to false is seen
    // to count as not granted.
    IdentitySession reader = signIn("reader@example.com");
    join(reader, "reader@example.com",
         Json{{"documents.read", true}, {"engine_fuel.read", true}, {"finances.read", false}});
    ASSERT_EQ(result(owner,
                     {{"op", "publishCharterMeters"},
                      {"boatId", boatId},
                      {"localBoatUuid", "boat-1"},
                      {"readings",
                       {{{"engine_key", "port"},
                         {"hours", 12.5},
                         {"recorded_at", "2026-05-01T10:00:00Z"},
                         {"source", "checkin"}}}}}),
              Json::object());
    const Json ask{
        {"op", "getSharedBoat"}, {"boatId", boatId}, {"previewMemberId", reader.uid}, {"includeCharterMeters", true}};

    // The owner and the administrator must see the same view of the member, so both go through the
    // same checks.
    for (const IdentitySession* previewer : {&owner, &admiral}) {
        const Json answer = result(*previewer, ask);
        const Json& boat = answer.at("boat");
        // False even when the owner asks: the answer describes the boat as the member sees it.
        EXPECT_EQ(boat.at("owner"), false);
        EXPECT_EQ(boat.at("previewMemberId"), reader.uid);
        EXPECT_EQ(boat.at("name"), "Thalassa");
        // Collects the rights that are true in the order of the map, so the comparison below
        // checks their order as well.
        std::vector<std::string> granted;
        for (const auto& [key, value] : boat.at("permissions").items()) {
            if (value == true)
                granted.push_back(key);
        }
        EXPECT_EQ(granted, (std::vector<std::string>{"documents.read", "engine_fuel.read"}));
        // The map is complete: 35 keys, of which two are true here.
        EXPECT_EQ(boat.at("permissions").size(), 35u);
        // Two rights open three tables: documents.read gives the documents, engine_fuel.read gives
        // both engine hours and fuel records.
        EXPECT_EQ(answer.at("tables"),
                  (Json{{{"key", "document_records"}, {"el", "Έγγραφα & εξοπλισμός"}, {"en", "Documents & equipment"}},
                        {{"key", "engine_hours"}, {"el", "Ώρες μηχανών"}, {"en", "Engine hours"}},
                        {{"key", "fuel_records"}, {"el", "Ανεφοδιασμοί"}, {"en", "Fuel records"}}}));
        EXPECT_EQ(answer.at("charterMeters").size(), 1u);
        // The same text on every call while nothing changes.
        EXPECT_EQ(result(*previewer, ask).at("boat").at("permissions").dump(), boat.at("permissions").dump());
        // A preview also takes rights away. The owner may read every table, but while previewing
        // this member he is refused what the member may not read.
        EXPECT_EQ(outcome(call(*previewer,
                               {{"op", "listRecords"},
                                {"boatId", boatId},
                                {"table", "boat_charters"},
                                {"previewMemberId", reader.uid}})),
                  "PERMISSION_DENIED: This needs the finances.read permission.");
        // Reading is not enough to export: the member has documents.read, yet the export needs
        // data.export too.
        EXPECT_EQ(outcome(call(*previewer,
                               {{"op", "exportRecords"},
                                {"boatId", boatId},
                                {"table", "document_records"},
                                {"previewMemberId", reader.uid}})),
                  "PERMISSION_DENIED: This needs the data.export permission.");
    }

    // The owner is not a crew member, so he cannot be previewed. A stranger who tries to preview
    // is told that the boat is not found, and not that previews are reserved for others, which
    // would confirm that the boat exists.
    const struct {
        const char* label;
        const IdentitySession* caller;
        std::string previewMemberId;
        std::string expected;
    } refused[] = {
        {"a stranger as preview member", &owner, stranger.uid, "NOT_FOUND: Crew member not found."},
        {"the owner as preview member", &owner, owner.uid, "NOT_FOUND: Crew member not found."},
        {"a member previewing", &without, reader.uid,
         "PERMISSION_DENIED: Only the owner or an administrator can preview a member."},
        {"a stranger previewing", &stranger, reader.uid, kNotFound},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(
            outcome(call(*row.caller,
                         {{"op", "getSharedBoat"}, {"boatId", boatId}, {"previewMemberId", row.previewMemberId}})),
            row.expected);
    }
}

TEST_F(CrewSharedBoatTest, TheOwnerIsListedEveryTableAndAMemberTheReadableOnes)
{
    const Json ownerView = result(owner, {{"op", "getSharedBoat"}, {"boatId", boatId}, {"includeCharterMeters", true}});
    EXPECT_EQ(ownerView.at("boat").at("owner"), true);
    // The key is there without a preview too, with null as its value.
    EXPECT_EQ(ownerView.at("boat").at("previewMemberId"), nullptr);
    EXPECT_EQ(ownerView.at("boat").at("profile"), Json::object());
    // Zero stands for a profile that was never published, and it is the revision a first update
    // has to send.
    EXPECT_EQ(ownerView.at("boat").at("profileRevision"), 0);
    std::vector<std::string> keys;
    for (const Json& table : ownerView.at("tables"))
        keys.push_back(table.at("key"));
    // All fifteen tables in the order they are listed. The order is part of the comparison, so a
    // new table has to be added here at its own place.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"document_records", "medical_items", "service_records", "service_history",
                                        "maintenance_tasks", "maintenance_log", "engine_hours", "fuel_records",
                                        "boat_finance_expenses", "boat_charters", "boat_config", "hydraulic_equipment",
                                        "service_checklists", "inventory_items", "inventory_movements"}));
    for (const auto& [key, value] : ownerView.at("boat").at("permissions").items())
        EXPECT_EQ(value, true) << key;

    // A member without any readable table still gets the boat, with empty lists in place of a
    // refusal.
    const Json memberView = result(without,
                                   {{"op", "getSharedBoat"}, {"boatId", boatId}, {"includeCharterMeters", true}});
    EXPECT_EQ(memberView.at("boat").at("owner"), false);
    EXPECT_EQ(memberView.at("tables"), Json::array());
    EXPECT_EQ(memberView.at("charterMeters"), Json::array());
    // Alphabetical order would put data.export before directory.read. Finding them last and first
    // shows that the map keeps the order of the rights themselves.
    EXPECT_EQ(memberView.at("boat").at("permissions").begin().key(), "directory.read");
    EXPECT_EQ(std::prev(memberView.at("boat").at("permissions").end()).key(), "data.export");
}

TEST_F(CrewSharedBoatTest, DeletingTheBoatLeavesNoRecordProfileOrKeptAnswerOfIt)
{
    const std::string documentId = createDocument("document-1");
    // The document was just created and not changed since, so its revision is still 1.
    result(owner,
           {{"op", "putAttachment"},
            {"boatId", boatId},
            {"table", "document_records"},
            {"recordId", documentId},
            {"revision", 1},
            {"name", "a.pdf"},
            {"base64", "AAAA"}});
    result(owner, {{"op", "publishProfile"}, {"boatId", boatId}, {"profile", {{"flag", "GR"}}}});
    // Another workspace's rows stay.
    const std::string otherId
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Other"}}).at("id");
    // Gives the other boat exactly one record and, with the profile below, one profile, the two
    // counts checked at the end.
    result(owner,
           {{"op", "importRecords"},
            {"boatId", otherId},
            {"table", "maintenance_log"},
            {"records", {{{"sourceId", "local_1"}, {"data", {{"task_key", "oil"}}}}}}});
    result(owner, {{"op", "publishProfile"}, {"boatId", otherId}, {"profile", {{"flag", "MT"}}}});

    ASSERT_EQ(result(owner, {{"op", "deleteBoat"}, {"boatId", boatId}}), Json::object());
    // Counts in the database, since the functions answer only "not found" once the boat is gone.
    // The table name is put into the text because a placeholder can stand only for a value; the
    // workspace id is bound as one.
    const auto rowsOf = [&](const char* table, const std::string& workspace) {
        return server->service().store().withDatabase([&](Database& db) {
            return db
                .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE workspace_id = ?").arg(QLatin1String(table)),
                        {QString::fromStdString(workspace)})
                .toInt();
        });
    };
    for (const char* table : {"crew_records", "crew_profiles", "crew_commit_answers"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, boatId), 0);
    }
    // Both rows of the other boat are still there, so the deletion was limited to its own
    // workspace.
    EXPECT_EQ(rowsOf("crew_records", otherId), 1);
    EXPECT_EQ(rowsOf("crew_profiles", otherId), 1);
    EXPECT_EQ(outcome(call(owner, {{"op", "listRecords"}, {"boatId", boatId}, {"table", "document_records"}})),
              kNotFound);
}

// listBoats tells the members a deletion ended that the boat went (by a digest of its id), for thirty days: not a member
// removed before it, who learns nothing more of the workspace, nor a stranger, nor the owner.
TEST_F(CrewSharedBoatTest, ADeletionIsToldToTheMembersItEndedAndToNobodyElse)
{
    // Nobody joins this boat. Its deletion further down must therefore add nothing to what the
    // other members are told.
    const std::string otherId
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Kept"}}).at("id");
    // Revoking needs the member's current revision, taken from the roster; a uid that is not
    // listed gives null.
    const auto revisionOf = [&](const std::string& uid) {
        const Json roster = result(owner, {{"op", "roster"}, {"boatId", boatId}});
        for (const Json& member : roster.at("members")) {
            if (member.at("id") == uid)
                return member.at("revision");
        }
        return Json();
    };
    // This has to happen before the deletion: he is then no longer a member whose membership the
    // deletion ends, and must not be told of it.
    ASSERT_EQ(result(owner,
                     {{"op", "revokeMember"},
                      {"boatId", boatId},
                      {"memberId", without.uid},
                      {"revision", revisionOf(without.uid)}}),
              Json::object());
    const auto deletedFor = [&](const IdentitySession& caller) {
        return result(caller, {{"op", "listBoats"}}).at("deletedBoatDigests");
    };
    // Nothing is reported while the boat still exists.
    EXPECT_EQ(deletedFor(with), Json::array());

    ASSERT_EQ(result(owner, {{"op", "deleteBoat"}, {"boatId", boatId}}), Json::object());
    ASSERT_EQ(result(owner, {{"op", "deleteBoat"}, {"boatId", otherId}}), Json::object());
    // One digest although two boats were deleted, because this member was only on the first. The
    // expected value is computed from the id he already knew.
    EXPECT_EQ(deletedFor(with), Json::array({cloud::server::sha256Hex(boatId)}));
    for (const IdentitySession* other : {&without, &stranger, &owner}) {
        EXPECT_EQ(deletedFor(*other), Json::array());
        EXPECT_EQ(outcome(call(*other, {{"op", "getSharedBoat"}, {"boatId", boatId}})), kNotFound);
    }
    // Even the member who is told of the deletion gets the ordinary answer when he asks for the
    // boat.
    EXPECT_EQ(outcome(call(with, {{"op", "getSharedBoat"}, {"boatId", boatId}})), kNotFound);

    // The note grows older on the server's clock (the callers' tokens would not outlive a month).
    const auto age = [&](std::chrono::milliseconds by) {
        // Moves every note's deletion time back by the given span, which has the same effect as
        // letting that much time pass. Repeated calls add up.
        server->service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE crew_deleted_memberships SET deleted_ms = deleted_ms - ?"),
                       {qint64(by.count())});
        });
    };
    // One second short of the lifetime, so the note is still told. The two seconds added next
    // bring its age to one second past the lifetime, and it is told no more.
    age(cloud::kCrewDeletionNoteLifetime - std::chrono::seconds(1));
    EXPECT_EQ(deletedFor(with), Json::array({cloud::server::sha256Hex(boatId)}));
    age(std::chrono::seconds(2));
    EXPECT_EQ(deletedFor(with), Json::array());
    // The next deletion forgets the old notes for good.
    const std::string third
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-3"}, {"name", "Third"}}).at("id");
    // This boat has no members, so its deletion writes no note of its own. A count of zero
    // afterwards means that the expired one was removed from the table and not just left out of
    // the answer.
    ASSERT_EQ(result(owner, {{"op", "deleteBoat"}, {"boatId", third}}), Json::object());
    EXPECT_EQ(server->service().store().withDatabase([](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM crew_deleted_memberships")).toInt();
    }),
              0);
}

// However many shared boats a member saw deleted, no more notes are kept for him than listBoats tells.
TEST_F(CrewSharedBoatTest, AMemberKeepsNoMoreDeletionNotesThanAreTold)
{
    std::string last;
    // Runs once more than the number of notes listed, so exactly one note has to give way.
    for (int i = 0; i <= cloud::kCrewDeletionNotesListed; ++i) {
        // The new id goes into the fixture's boatId because join() is given no boat. Each round
        // has its own requestId, so that each one creates another boat.
        boatId = result(owner, {{"op", "createBoat"}, {"requestId", "many-" + std::to_string(i)}, {"name", "Many"}})
                     .at("id");
        join(with, "with@example.com", everyRight());
        ASSERT_EQ(result(owner, {{"op", "deleteBoat"}, {"boatId", boatId}}), Json::object());
        // Kept for the check below, which needs the boat deleted last.
        last = boatId;
    }
    const Json told = result(with, {{"op", "listBoats"}}).at("deletedBoatDigests");
    ASSERT_EQ(told.size(), size_t(cloud::kCrewDeletionNotesListed));
    // The newest deletion comes first, so it is the oldest note that was dropped.
    EXPECT_EQ(told.front(), cloud::server::sha256Hex(last));
    // The count needs no filter by member: he is the only one who joined these boats, and the
    // owner gets no notes. It shows that the surplus note is gone from the table too.
    EXPECT_EQ(server->service().store().withDatabase([](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM crew_deleted_memberships")).toInt();
    }),
              cloud::kCrewDeletionNotesListed);
}

} // namespace pelorin::test
