/*
 * Runs SharedBoatPublisher against a test cloud server and checks what reaches the shared
 * workspace, which calls were made on the way, and which errors stop it. Rows go into the owner's
 * account database, a snapshot of one boat is taken from there, and the publisher sends it through
 * crewAccess, whose handler is wrapped so that each call is logged before the real one answers.
 * The tests then read the workspace back through the same function or from the server's store.
 * Setup calls are logged like published ones, so a test that counts calls empties the log just
 * before it publishes. Whoever is signed in at that moment makes the call, which is why the
 * two-account test keeps switching between owner and member.
 */
#include "app/account/account_storage.h"
#include "app/boats/boat_records.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_database.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_change_set.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "cloud/functions/crew_attachments.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/sharing/every_boat_field.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <mutex>

using namespace pelorin;

namespace {

const QString kPublishOwner = QStringLiteral("owner@example.com");
const QString kPublishMember = QStringLiteral("mate@example.com");

// One crewAccess call as the function received it: the operation and its data.
struct PublishCall {
    // Empty when the call carried no "op", so a malformed call still shows up in the log instead
    // of throwing inside the handler.
    std::string op;
    // The whole payload, "op" included, so tests can look into arguments such as "records" or
    // "profile".
    cloud::Json data;
};

// The wrapped handler appends to calls while the server is answering and the test body takes them
// out, so both sides hold the mutex when they touch the vector.
struct PublishLog {
    std::mutex mutex;
    std::vector<PublishCall> calls;
};

// The signed-in owner's boat and the workspace made from it, with every crew call logged while
// the real function answers.
class SharedBoatPublishTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // The publisher keeps state outside its instances, so it is reset before each test and
        // again in TearDown; otherwise one test's publish could influence the next.
        SharedBoatPublisher::resetForTesting();
        signIn(kPublishOwner);
        SchemaFinanceTables::createBareboatCharterDetailsTable(db());
        // The registered function is looked up before it is replaced, because its handler has to
        // be copied into the wrapper. After the replacement a lookup would find the wrapper
        // itself.
        auto original = server().service().functions().find("crewAccess");
        ASSERT_TRUE(original);
        // The wrapper captures its own copy of the log's shared_ptr and of the original handler,
        // so it depends on neither the fixture object nor the old registration staying alive.
        server().service().functions().replaceForTesting(
            "crewAccess", [log = log, handler = original->handler](const cloud::CallContext& call) {
                {
                    // The inner block releases the lock before the real handler runs, so a slow
                    // answer does not hold up a test that is reading the log, and other calls can
                    // be recorded meanwhile.
                    std::lock_guard lock(log->mutex);
                    log->calls.push_back({call.data.value("op", std::string()), call.data});
                }
                return handler(call);
            });
    }
    void TearDown() override
    {
        SharedBoatPublisher::resetForTesting();
        CloudFixture::TearDown();
    }

    // This is the database behind AccountDatabase::instance(), the one snapshots are taken from,
    // so rows added through it are seen by the publisher.
    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }

    // Inserts the sample boat and reads it back, so that the result carries its stored id and
    // uuid. The tests dereference both without checking.
    static Boat newBoat(const QString& name)
    {
        const qint64 id = test::taskResult(
            BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(name)));
        return *test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), id));
    }

    static JsonValue object(std::initializer_list<std::pair<const char*, JsonValue>> members)
    {
        JsonValue value = JsonValue::object();
        for (const auto& [key, member] : members)
            value.insert(QString::fromUtf8(key), member);
        return value;
    }

    // Calls the function as the account signed in at that moment and returns its answer. These
    // calls pass through the logging wrapper too, so they appear in the log beside the publisher's
    // own.
    static JsonValue crew(const QString& op, JsonValue arguments)
    {
        return test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
    }

    // Creates the workspace ahead of the publish, with the boat's uuid as the request id. The
    // publisher later sends createBoat with the same request id and is answered with the same
    // workspace, which is how a test knows the id to pass as the expected one.
    static QString workspaceOf(const Boat& boat)
    {
        return crew(QStringLiteral("createBoat"), object({{"requestId", *boat.uuid()}, {"name", boat.name()}}))
            .value(QStringLiteral("id"))
            .toString();
    }

    // Makes a single listRecords call and returns the records of that one answer; it does not
    // follow further pages.
    static JsonValue recordsOf(const QString& workspace, const char* table)
    {
        return crew(QStringLiteral("listRecords"), object({{"boatId", workspace}, {"table", table}}))
            .value(QStringLiteral("records"));
    }

    // Returns the logged calls and leaves the log empty in one locked step, so no call is lost or
    // counted twice between two takes.
    std::vector<PublishCall> takeCalls()
    {
        std::lock_guard lock(log->mutex);
        return std::exchange(log->calls, {});
    }

    static std::vector<std::string> opsOf(const std::vector<PublishCall>& calls)
    {
        std::vector<std::string> ops;
        for (const PublishCall& call : calls)
            ops.push_back(call.op);
        return ops;
    }

    // The outcome of one publish. The error is an empty string when nothing went wrong, so success
    // is checked by comparing it with an empty QString, and progress holds the reported texts in
    // the order they came.
    struct Published {
        std::optional<QString> workspace;
        QString error;
        QStringList progress;
    };

    // Takes a fresh snapshot from the database by the boat's id, then publishes it together with
    // the Boat passed in. The two are separate sources: a changed boat has to be saved as well as
    // passed here for both to agree.
    Published publish(const Boat& boat, QStringList tables, bool attachments, const QString& expected)
    {
        const JsonValue snapshot = test::taskResult(SharedBoatPublisher::snapshot(*boat.id()));
        Published out;
        auto probe = test::startTask(SharedBoatPublisher(CrewAccessService::instance())
                                         .publish(
                                             boat, std::move(tables), snapshot,
                                             [&out](const QString& text) { out.progress << text; }, attachments,
                                             expected));
        // The progress callback writes into the local result by reference, so the task must be
        // done before that result is read and returned.
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        out.workspace = probe->value;
        out.error = test::errorTextOf(probe->error);
        return out;
    }

    std::shared_ptr<PublishLog> log = std::make_shared<PublishLog>();
};

} // namespace

// Two boats with similar rows prove that the snapshot follows ownership. A movement row has no
// boat_id and belongs to a boat through its item, while a hydraulic unit can point to another row
// of its own table. The first half checks the snapshot, the second that the links still resolve
// once published.
TEST_F(SharedBoatPublishTest, TheSnapshotNamesLinksByTheLinkedRowsSourceAndKeepsToTheBoatsOwnRows)
{
    const Boat boat = newBoat(QStringLiteral("Thalassa"));
    const Boat other = newBoat(QStringLiteral("Galini"));
    const qint64 item = test::addRow(
        db(), QStringLiteral("inventory_items"),
        Row{{"uuid", "item-own"}, {"boat_id", *boat.id()}, {"name", "Impeller"}, {"category", "engine"}});
    const qint64 foreign = test::addRow(
        db(), QStringLiteral("inventory_items"),
        Row{{"uuid", "item-other"}, {"boat_id", *other.id()}, {"name", "Filter"}, {"category", "engine"}});
    test::addRow(db(), QStringLiteral("inventory_movements"),
                 Row{{"uuid", "move-own"},
                     {"item_id", item},
                     {"movement_type", "in"},
                     {"quantity_change", 2.0},
                     {"quantity_after", 2.0}});
    test::addRow(db(), QStringLiteral("inventory_movements"),
                 Row{{"uuid", "move-other"},
                     {"item_id", foreign},
                     {"movement_type", "in"},
                     {"quantity_change", 1.0},
                     {"quantity_after", 1.0}});
    // Hydraulic units have no uuid: the unit is named by its local id, and so is the link to it.
    const qint64 unit = test::addRow(
        db(), QStringLiteral("hydraulic_equipment"),
        Row{{"boat_id", *boat.id()}, {"system_type", "power_unit"}, {"power_unit_id", SqlValue()}});
    test::addRow(db(), QStringLiteral("hydraulic_equipment"),
                 Row{{"boat_id", *boat.id()}, {"system_type", "gangway"}, {"power_unit_id", unit}});
    // No row with id 9999 is added, so this is a dangling link; the snapshot has to turn it into
    // null and still keep the crane's record.
    test::addRow(db(), QStringLiteral("hydraulic_equipment"),
                 Row{{"boat_id", *boat.id()}, {"system_type", "crane"}, {"power_unit_id", 9999}});
    // A unit of the other boat. Three units belong to the published boat, so a snapshot that
    // ignored boat_id would hold four.
    test::addRow(db(), QStringLiteral("hydraulic_equipment"), Row{{"boat_id", *other.id()}, {"system_type", "davits"}});

    const JsonValue snapshot = test::taskResult(SharedBoatPublisher::snapshot(*boat.id()));
    // Both sides are ordered lists, so this checks the order of the tables as well as their
    // presence. The loop below does the same for the fields inside each record.
    ASSERT_EQ(snapshot.keys(), sharedBoatSchema().tableKeys());
    for (const SharedBoatTable& table : sharedBoatSchema().tables()) {
        const JsonValue records = snapshot.value(table.key);
        for (const JsonValue& record : records.items()) {
            QStringList fields;
            for (const SharedBoatField& field : table.fields)
                fields << field.key;
            EXPECT_EQ(record.value(QStringLiteral("data")).keys(), fields) << table.key.toStdString();
        }
    }
    const JsonValue movements = snapshot.value(QStringLiteral("inventory_movements"));
    // Of the two movements only "move-own" remains, because the item of "move-other" belongs to
    // the other boat.
    ASSERT_EQ(movements.size(), 1);
    EXPECT_EQ(movements.at(0).value(QStringLiteral("sourceId")), JsonValue("move-own"));
    // The link carries the identity derived from the linked item's uuid, not the local number in
    // item_id, which would mean nothing outside this database.
    EXPECT_EQ(movements.at(0).value(QStringLiteral("data")).value(QStringLiteral("item_id")),
              JsonValue(sharedRecordIdentity(QStringLiteral("item-own"))));

    const JsonValue units = snapshot.value(QStringLiteral("hydraulic_equipment"));
    ASSERT_EQ(units.size(), 3);
    // Without a uuid the source is built from the row id: a unit stored as row 7 would be
    // "local_7". The gangway's link is then the shared identity of that same text.
    const QString unitSource = QStringLiteral("local_") + QString::number(unit);
    EXPECT_EQ(units.at(0).value(QStringLiteral("sourceId")), JsonValue(unitSource));
    EXPECT_TRUE(units.at(0).value(QStringLiteral("data")).value(QStringLiteral("power_unit_id")).isNull());
    EXPECT_EQ(units.at(1).value(QStringLiteral("data")).value(QStringLiteral("power_unit_id")),
              JsonValue(sharedRecordIdentity(unitSource)));
    // A unit that names a row the boat does not have links to nothing.
    EXPECT_TRUE(units.at(2).value(QStringLiteral("data")).value(QStringLiteral("power_unit_id")).isNull());

    // Published, the links name the very records the workspace made of the linked rows.
    const QString workspace = workspaceOf(boat);
    const Published done = publish(boat,
                                   {QStringLiteral("hydraulic_equipment"), QStringLiteral("inventory_items"),
                                    QStringLiteral("inventory_movements")},
                                   false, workspace);
    ASSERT_EQ(done.error, QString());
    const JsonValue sharedUnits = recordsOf(workspace, "hydraulic_equipment");
    ASSERT_EQ(sharedUnits.size(), 3);
    // Compares the link with the id the workspace itself gave the power unit, so the identity
    // computed on the client and the id used by the server must be the same.
    EXPECT_EQ(sharedUnits.at(1).value(QStringLiteral("data")).value(QStringLiteral("power_unit_id")),
              sharedUnits.at(0).value(QStringLiteral("id")));
    const JsonValue sharedItems = recordsOf(workspace, "inventory_items");
    ASSERT_EQ(sharedItems.size(), 1);
    EXPECT_EQ(recordsOf(workspace, "inventory_movements")
                  .at(0)
                  .value(QStringLiteral("data"))
                  .value(QStringLiteral("item_id")),
              sharedItems.at(0).value(QStringLiteral("id")));
}

// Each case lists the exact sequence of calls expected for a choice of tables. All cases publish
// the same boat to the same workspace, so repeated createBoat calls must keep answering with one
// id.
TEST_F(SharedBoatPublishTest, EachChosenTableGoesInOrderInChunksOfAHundredAfterTheProfile)
{
    const Boat boat = newBoat(QStringLiteral("Thalassa"));
    // 250 rows need two full chunks and a rest: 100, 100 and 50. The day is 1 + i % 28, padded to
    // two digits, so i = 27 gives 28 and i = 28 starts again at 01, which keeps every date valid
    // in June.
    for (int i = 0; i < 250; ++i) {
        test::addRow(db(), QStringLiteral("fuel_records"),
                     Row{{"boat_id", *boat.id()},
                         {"fuel_date", QStringLiteral("2025-06-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                         {"liters", 10.0 + i}});
    }
    const QString workspace = workspaceOf(boat);
    const struct {
        const char* name;
        QStringList tables;
        std::vector<std::string> ops;
        std::vector<size_t> chunks;
        QStringList progress;
    } cases[] = {
        {"two tables, the second empty",
         {QStringLiteral("fuel_records"), QStringLiteral("service_history")},
         {"createBoat", "publishProfile", "importRecords", "importRecords", "importRecords"},
         {100, 100, 50},
         {QStringLiteral("Ανεφοδιασμοί…"), QStringLiteral("Ιστορικό Service…")}},
        {"nothing chosen", {}, {"createBoat", "publishProfile"}, {}, {}},
        {"engine hours bring the meter readings",
         {QStringLiteral("engine_hours")},
         {"createBoat", "publishProfile", "publishCharterMeters"},
         {},
         {QStringLiteral("Ώρες μηχανών…")}},
    };
    // The log is emptied at the start of each round, which drops the calls of the setup and of the
    // previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        takeCalls();
        const Published done = publish(boat, c.tables, true, workspace);
        EXPECT_EQ(done.error, QString());
        EXPECT_EQ(done.workspace, workspace);
        EXPECT_EQ(done.progress, c.progress);
        const std::vector<PublishCall> calls = takeCalls();
        EXPECT_EQ(opsOf(calls), c.ops);
        std::vector<size_t> chunks;
        for (const PublishCall& call : calls) {
            if (call.op == "importRecords")
                chunks.push_back(call.data.at("records").size());
        }
        EXPECT_EQ(chunks, c.chunks);
        // The lines below index the first two calls, so the test stops here if the publish ended
        // earlier.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0].data.at("requestId"), boat.uuid()->toStdString());
        const cloud::Json& profile = calls[1].data.at("profile");
        std::vector<std::string> keys;
        for (const auto& [key, value] : profile.items())
            keys.push_back(key);
        // Only the vessel particulars, in the schema's order.
        std::vector<std::string> expected;
        for (const QString& key : sharedBoatSchema().profileKeys())
            expected.push_back(key.toStdString());
        ASSERT_EQ(expected.size(), 13u);
        // Keys are compared as ordered lists. The flag is checked further down as present but
        // null: a particular without a value is still sent, not left out.
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(profile.at("vessel_type"), "Motor Yacht");
        EXPECT_TRUE(profile.at("flag").is_null());
    }
    // The fuel table is chosen in the first case alone, so the 250 records come from that publish,
    // and the later ones removed none of them.
    EXPECT_EQ(recordsOf(workspace, "fuel_records").size(), 250);
}

// The publisher must be sure which workspace it is writing to before it sends any boat data. One
// case fails before any call is made, the other on the answer to createBoat, and both must leave
// the workspace without records.
TEST_F(SharedBoatPublishTest, AnUnknownOrMismatchedIdentitySendsNothingFurther)
{
    const Boat boat = newBoat(QStringLiteral("Thalassa"));
    const QString workspace = workspaceOf(boat);
    test::addRow(db(), QStringLiteral("fuel_records"), Row{{"boat_id", *boat.id()}});
    // The copy loses its uuid but keeps its id, so the snapshot still works and the failure comes
    // from the identity check alone.
    BoatFields withoutUuid = boat.fields();
    withoutUuid.uuid.reset();
    const cloud::FaultTarget crewTarget{server().functionsHost().toStdString(), "/crewAccess"};
    const struct {
        const char* name;
        Boat boat;
        bool otherWorkspace;
        const char* error;
        std::vector<std::string> ops;
    } cases[] = {
        {"no uuid", Boat(withoutUuid), false, "Bad state: Boat identity is missing.", {}},
        {"createBoat answers another workspace",
         boat,
         true,
         "Bad state: Workspace identity mismatch. No records published.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        takeCalls();
        if (c.otherWorkspace)
            server().service().faults().answerNext(crewTarget, 200, R"({"result":{"id":"w_someone_elses"}})");
        const Published done = publish(
            c.boat,
            {QStringLiteral("fuel_records"), QStringLiteral("engine_hours"), QStringLiteral("document_records")}, true,
            workspace);
        EXPECT_EQ(done.error, QString::fromUtf8(c.error));
        EXPECT_TRUE(done.progress.isEmpty());
        // The answer was put in front of the function, so nothing at all reached it.
        EXPECT_EQ(opsOf(takeCalls()), c.ops);
    }
    EXPECT_EQ(recordsOf(workspace, "fuel_records").size(), 0);
}

// An attachment is handled after its record has been published, so a file that is missing, too
// large or outside the documents folder gives an error without undoing the record. Each case uses
// its own boat and workspace, so no record or attachment carries over.
TEST_F(SharedBoatPublishTest, AttachmentsGoUpOnceFromTheDocumentsFoldersWithinTheLimit)
{
    const QString documents = test::taskResult(AccountStorage::current().documentsDirectory());
    // Writes a file of the given size and returns its bytes for the later comparison. The QFile is
    // closed when the lambda returns, so the content is on disk before the publisher reads it.
    const auto fileOf = [](const QString& path, qsizetype size) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Bytes whose Base64 needs "+" and "/": the standard alphabet, not the URL one.
        QByteArray bytes(size, '\xfb');
        // The bytes alternate between fb and ff. The first three, fb ff fb, encode as "+//7", so a
        // URL-style alphabet would give different text.
        for (qsizetype i = 1; i < size; i += 2)
            bytes[i] = '\xff';
        file.write(bytes);
        return bytes;
    };
    const QString inside = QDir(documents).filePath(QStringLiteral("epirb.pdf"));
    const QString outside = QDir(root()).filePath(QStringLiteral("outside.pdf"));
    // Taken from the function's own constant, so the cases at the limit and one byte above it keep
    // testing the boundary if that value changes.
    const qsizetype limit = qsizetype(cloud::CrewAttachments::kMaxBytes);
    enum class Local { File, Gone, Outside, Nothing };
    const struct {
        const char* name;
        Local local;
        qsizetype size;
        const char* attachmentName;
        bool sharedAlready;
        const char* error;
        bool uploaded;
    } cases[] = {
        {"exactly the limit", Local::File, limit, "epirb.pdf", false, "", true},
        {"one byte over", Local::File, limit + 1, "epirb.pdf", false,
         "Bad state: epirb.pdf exceeds 512 KB. Records were published; this attachment was not uploaded.", false},
        {"a file that is gone", Local::Gone, 0, "epirb.pdf", false,
         "Bad state: Attachment unavailable: epirb.pdf. Records were published; select the file again in the shared document.",
         false},
        {"a stored path outside the documents folders", Local::Outside, 10, "outside.pdf", false,
         "Bad state: Attachment unavailable: outside.pdf. Records were published; select the file again in the shared document.",
         false},
        {"no name and no file", Local::Nothing, 0, "", false, "", false},
        {"already shared, though the local file changed", Local::File, 100, "epirb.pdf", true, "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Boat boat = newBoat(QStringLiteral("Boat %1").arg(++n));
        const QString workspace = workspaceOf(boat);
        // The same path serves several cases, so the previous file is removed first; otherwise the
        // case of the missing file would find one.
        QFile::remove(inside);
        QByteArray bytes;
        QString stored;
        if (c.local == Local::File) {
            bytes = fileOf(inside, c.size);
            stored = inside;
        } else if (c.local == Local::Gone) {
            stored = inside;
        } else if (c.local == Local::Outside) {
            fileOf(outside, c.size);
            stored = outside;
        }
        // An empty attachment name or path is stored as SQL NULL, not as an empty string, which is
        // how a document without an attachment looks here.
        test::addRow(
            db(), QStringLiteral("document_records"),
            Row{{"boat_id", *boat.id()},
                {"document_key", "epirb"},
                {"category_id", "safety"},
                {"attachment_name", *c.attachmentName ? SqlValue(QString::fromUtf8(c.attachmentName)) : SqlValue()},
                {"attachment_path", stored.isEmpty() ? SqlValue() : SqlValue(stored)}});
        JsonValue earlier;
        if (c.sharedAlready) {
            // Publishes the record without attachments first, because putAttachment needs the id
            // and revision the workspace gave it. The later publish must then leave "first.pdf" in
            // place although the local record names another file.
            ASSERT_EQ(publish(boat, {QStringLiteral("document_records")}, false, workspace).error, QString());
            const JsonValue record = recordsOf(workspace, "document_records").at(0);
            earlier = JsonValue(QString::fromLatin1(QByteArray("shared before").toBase64()));
            crew(QStringLiteral("putAttachment"),
                 object({{"boatId", workspace},
                         {"table", "document_records"},
                         {"recordId", record.value(QStringLiteral("id"))},
                         {"revision", record.value(QStringLiteral("revision"))},
                         {"name", "first.pdf"},
                         {"base64", earlier}}));
        }
        // Drops the calls made while preparing the case, above all the putAttachment of the
        // already shared file, which would otherwise count as an upload by the publisher.
        takeCalls();
        const Published done = publish(boat, {QStringLiteral("document_records")}, true, workspace);
        EXPECT_EQ(done.error, QString::fromUtf8(c.error));
        // The record is published whatever became of its attachment.
        const JsonValue records = recordsOf(workspace, "document_records");
        ASSERT_EQ(records.size(), 1);
        int puts = 0;
        // The log also holds the listing made just above, which does no harm because only
        // putAttachment is counted.
        for (const PublishCall& call : takeCalls())
            puts += call.op == "putAttachment" ? 1 : 0;
        EXPECT_EQ(puts, c.uploaded ? 1 : 0);
        const JsonValue attachment = records.at(0).value(QStringLiteral("attachment"));
        if (c.uploaded) {
            EXPECT_EQ(done.progress.last(), QStringLiteral("epirb.pdf"));
            const JsonValue got = crew(QStringLiteral("getAttachment"),
                                       object({{"boatId", workspace},
                                               {"table", "document_records"},
                                               {"recordId", records.at(0).value(QStringLiteral("id"))}}));
            EXPECT_EQ(got.value(QStringLiteral("name")), JsonValue("epirb.pdf"));
            // Decodes the stored text and compares every byte, so a wrong alphabet or a truncated
            // upload would show, not just a missing one.
            EXPECT_TRUE(QByteArray::fromBase64(got.value(QStringLiteral("base64")).toString().toLatin1()) == bytes);
        } else if (c.sharedAlready) {
            const JsonValue got = crew(QStringLiteral("getAttachment"),
                                       object({{"boatId", workspace},
                                               {"table", "document_records"},
                                               {"recordId", records.at(0).value(QStringLiteral("id"))}}));
            EXPECT_EQ(got.value(QStringLiteral("name")), JsonValue("first.pdf"));
            EXPECT_EQ(got.value(QStringLiteral("base64")), earlier);
        } else {
            EXPECT_TRUE(attachment.isNull());
        }
    }
}

namespace {

// The owner's boat with every field of its form filled, his own details among them.
Boat publishEveryField(const Boat& boat)
{
    // Saves the filled form and reads the boat back, so later comparisons use the values as the
    // database stores them. The update must touch exactly one row.
    const Boat filled(test::withEveryBoatField(boat.fields()));
    EXPECT_EQ(test::taskResult(BoatRecords::updateBoat(AccountDatabase::instance(), filled)), 1);
    return *test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), *boat.id()));
}

} // namespace

// Two accounts: the owner publishes a boat whose form holds every field, and the member reads
// only the vessel particulars; what the member saves of the boat's other details survives the
// owner's next publish; a publish that carries one of the owner's details is refused.
TEST_F(SharedBoatPublishTest, TheCrewReadsOnlyTheVesselParticularsAndKeepsWhatAMemberSaved)
{
    const Boat boat = publishEveryField(newBoat(QStringLiteral("Thalassa")));
    const QString workspace = workspaceOf(boat);
    // The invitation grants both reading and updating of the configuration: the member first reads
    // the profile and later saves a change to it.
    crew(QStringLiteral("invite"),
         object({{"boatId", workspace},
                 {"email", kPublishMember},
                 {"role", "crew"},
                 {"permissions", object({{"configuration.read", true}, {"configuration.update", true}})}}));
    signIn(kPublishMember);
    const JsonValue invites = crew(QStringLiteral("listInvites"), JsonValue::object()).value(QStringLiteral("invites"));
    crew(QStringLiteral("acceptInvite"), object({{"inviteId", invites.at(0).value(QStringLiteral("id"))}}));

    signIn(kPublishOwner);
    ASSERT_EQ(publish(boat, {}, false, workspace).error, QString());
    const Row ownRow = boat.toMap();
    // Signs in as the member for one read and then as the owner again, so the code after each call
    // can go on publishing without signing in itself.
    const auto memberReads = [&] {
        signIn(kPublishMember);
        const JsonValue profile = crew(QStringLiteral("getSharedBoat"), object({{"boatId", workspace}}))
                                      .value(QStringLiteral("boat"))
                                      .value(QStringLiteral("profile"));
        signIn(kPublishOwner);
        return profile;
    };
    // Builds the expected profile from the owner's own row, limited to the schema's profile keys.
    // Comparing the serialized text also catches an extra key, such as one of the owner's details.
    JsonValue expected = JsonValue::object();
    for (const QString& key : sharedBoatSchema().profileKeys())
        expected.insert(key, JsonValue::fromSqlValue(ownRow.value(key)));
    ASSERT_EQ(expected.size(), 13);
    EXPECT_EQ(memberReads().serialize(), expected.serialize());

    // The member gives the shared boat its length; the owner then changes his flag and publishes.
    signIn(kPublishMember);
    {
        SharedBoatDatabase shared(workspace);
        test::taskResult(shared.open());
        BoatFields fields = test::taskResult(BoatRecords::getBoat(shared.records(), 1)).value().fields();
        // The owner filled in this field in his own database, so finding it without a value here
        // shows that it did not travel with the publish.
        EXPECT_FALSE(fields.ownerTaxId.has_value());
        fields.lengthOverallMeters = 14.35;
        EXPECT_EQ(test::taskResult(BoatRecords::updateBoat(shared.records(), Boat(fields))), 1);
        // The shared database is closed while the member is still signed in, before the account
        // changes back to the owner.
        test::taskResult(shared.close());
    }
    signIn(kPublishOwner);
    BoatFields changed = boat.fields();
    changed.flag = QStringLiteral("MT");
    // The new flag is saved and also passed to publish, so the snapshot read from the database and
    // the Boat object agree.
    ASSERT_EQ(test::taskResult(BoatRecords::updateBoat(AccountDatabase::instance(), Boat(changed))), 1);
    ASSERT_EQ(publish(Boat(changed), {}, false, workspace).error, QString());

    const JsonValue after = memberReads();
    EXPECT_EQ(after.value(QStringLiteral("flag")), JsonValue("MT"));
    // The second publish has replaced the flag but left the member's length alone, so publishing
    // updates the keys it carries and does not replace the whole profile.
    EXPECT_EQ(after.value(QStringLiteral("length_overall_meters")), JsonValue(14.35));
    // The member's save sends the boat's whole form, where the owner's details were never given.
    for (const QString& key : after.keys()) {
        if (key.startsWith(QLatin1String("owner_")) || key.startsWith(QLatin1String("certificate_"))) {
            EXPECT_TRUE(after.value(key).isNull()) << key.toStdString();
        }
    }

    // Started as a probe, not through crew(), because the call is expected to fail and the test
    // needs its error text.
    auto refused = test::startTask(CrewAccessService::instance().call(
        QStringLiteral("publishProfile"),
        object({{"boatId", workspace}, {"profile", object({{"owner_tax_id", "099999999"}})}})));
    ASSERT_TRUE(test::waitUntil([&] { return refused->done; }));
    EXPECT_EQ(test::errorTextOf(refused->error),
              QStringLiteral("Bad state: profile.owner_tax_id is not published to the crew."));
    // Compared with the profile read before the refused call, which already holds the new flag and
    // the member's length, so the refusal must have changed nothing.
    EXPECT_EQ(memberReads().serialize(), after.serialize());
}

// A workspace holding more document records than a page of its listing: the boat's document,
// published after them, still finds its record on a later page and its attachment goes up.
TEST_F(SharedBoatPublishTest, AnAttachmentFindsItsRecordBeyondTheFirstPageOfTheListing)
{
    const QString documents = test::taskResult(AccountStorage::current().documentsDirectory());
    const QString path = QDir(documents).filePath(QStringLiteral("epirb.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 epirb");
    // The QFile object lives until the end of the test, so it is closed here to have its content
    // written out before the publisher opens the path.
    file.close();
    const Boat boat = newBoat(QStringLiteral("Galini"));
    const QString workspace = workspaceOf(boat);
    // 1,000 documents another device shared first, each of a key the boat does not have.
    server().service().store().inTransaction([&](Database& db) {
        db.execute(
            QStringLiteral("WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < 1000)"
                           " INSERT INTO crew_records (workspace_id, table_key, id, revision, data) SELECT ?,"
                           " 'document_records', printf('r_%040d', n), 1,"
                           " json_object('document_key', 'custom-' || n, 'category_id', 'safety') FROM copies"),
            {workspace});
    });
    test::addRow(db(), QStringLiteral("document_records"),
                 Row{{"boat_id", *boat.id()},
                     {"document_key", "epirb"},
                     {"category_id", "safety"},
                     {"attachment_name", "epirb.pdf"},
                     {"attachment_path", path}});
    const Published done = publish(boat, {QStringLiteral("document_records")}, true, workspace);
    EXPECT_EQ(done.error, QString());
    EXPECT_EQ(done.progress.last(), QStringLiteral("epirb.pdf"));
    // Reads the record from the store by its document key, because a single listing call would
    // return just the first page. The name is set on the record only if the upload found the right
    // one.
    EXPECT_EQ(server().service().store().withDatabase([&](Database& db) {
        return db
            .scalar(QStringLiteral("SELECT attachment_name FROM crew_records WHERE workspace_id = ?"
                                   " AND json_extract(data, '$.document_key') = 'epirb'"),
                    {workspace})
            .toText();
    }),
              QStringLiteral("epirb.pdf"));
}
