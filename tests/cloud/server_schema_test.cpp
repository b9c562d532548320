/*
 * Checks that opening a data folder written with an older table layout brings it to the current
 * one without losing rows, and that a folder which cannot be brought up is left alone. Each test
 * first puts a database into an older state, by lowering its stored version or by creating old
 * tables with SQL, and then opens it through the server or its store, which runs the upgrade. The
 * outcome is compared with snapshots: the layout against that of a brand new folder, the rows
 * against those read beforehand. Old databases opened directly are closed by their scope before
 * the server opens the same path.
 */
#include "app/core/errors.h"
#include "app/store/database.h"
#include "cloud/cloud_service.h"
#include "cloud/cloud_store.h"
#include "cloud/server_schema.h"
#include "cloud/token_secret.h"
#include "tests/cloud/crew_shared_boat_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace pelorin::test {

using cloud::Json;

namespace {

// A store's layout: every table with its columns in order, then every index and trigger by name.
struct ServerLayout {
    // Keyed by table name, so the order in which tables were created does not count, while the
    // order of columns inside a table does.
    std::map<QString, QStringList> tables;
    // Entries read "index name" or "trigger name". Their SQL is not kept, so two layouts with
    // equal names but different definitions compare equal.
    QStringList indexesAndTriggers;
    bool operator==(const ServerLayout&) const = default;
};

// Reads the layout from SQLite's own catalogue. Names starting with sqlite_ are left out because
// SQLite creates those itself, for example sqlite_sequence once a table uses AUTOINCREMENT.
// Ordering by type and then name makes the list of indexes and triggers comparable between two
// databases whatever order they were created in.
ServerLayout serverLayoutOf(Database& db)
{
    ServerLayout layout;
    for (const Row& row : db.query(QStringLiteral(
             "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"))) {
        const QString name = row["name"].toText();
        if (row["type"].toText() == QLatin1String("table"))
            layout.tables[name] = db.tableColumns(name);
        else
            layout.indexesAndTriggers << row["type"].toText() + QLatin1Char(' ') + name;
    }
    return layout;
}

// The server on a data folder, its functions and stand-ins started, not listening.
std::unique_ptr<cloud::CloudService> serverOn(const QString& dataDir)
{
    // The token secret is exactly the minimum length and the same on each call, so the data folder
    // is the only thing that varies between two servers made here.
    cloud::CloudServiceOptions options;
    options.dataDir = dataDir;
    options.tokenSecret = QByteArray(cloud::TokenSecret::minimumBytes, 'k');
    return std::make_unique<cloud::CloudService>(std::move(options));
}

// The reference the upgraded folders are held against, built by the server itself so that it
// follows the current schema with no list to maintain here. The layout is returned by value: the
// temporary service is destroyed at the end of the return expression, and only then does the
// folder get removed.
ServerLayout freshServerLayout()
{
    QTemporaryDir folder;
    return serverOn(folder.path())->store().withDatabase([](Database& db) { return serverLayoutOf(db); });
}

// Every row of every table, in a fixed order.
std::map<QString, Rows> serverRowsOf(Database& db)
{
    // Sorting by all columns makes the result independent of the physical row order, so an upgrade
    // that copies a table into a new one still compares equal if the values are the same. Column
    // names are joined unquoted, so a column whose name needs quoting would break the query; the
    // table name is quoted.
    std::map<QString, Rows> rows;
    // The temporary layout lives as long as the loop because tables is reached by plain member
    // access. Through a function returning a reference it could be destroyed before the first
    // pass.
    for (const auto& [table, columns] : serverLayoutOf(db).tables)
        rows[table] = db.query(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(Database::quoteIdentifier(table), columns.join(u',')));
    return rows;
}

// Opens the file as a plain database rather than through CloudStore, so that reading the version
// does not itself start an upgrade.
int storedVersion(const QString& path)
{
    Database db = Database::open(path);
    return db.userVersion();
}

} // namespace

// A data folder the server wrote before its layout had versions: a shared boat with its crew,
// invitations, tasks, records and profile, made through the functions.
class ServerSchemaUpgradeTest : public CrewSharedBoatTest {
protected:
    // The base set-up has to come first, since the calls below use its owner and boatId. They add
    // a task, a published profile and one more invitation, so that the tables the tests compare or
    // edit hold rows.
    void SetUp() override
    {
        CrewSharedBoatTest::SetUp();
        result(owner,
               {{"op", "createTask"},
                {"boatId", boatId},
                {"task",
                 {{"title", "Antifouling"}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}}}});
        result(owner, {{"op", "publishProfile"}, {"boatId", boatId}, {"profile", {{"flag", "GR"}}}});
        result(owner, {{"op", "invite"}, {"boatId", boatId}, {"email", "later@example.com"}, {"role", "crew"}});
    }
};

// Opening it again finds every row as it was and the layout of a new folder; the steps run once,
// so a further opening changes nothing.
TEST_F(ServerSchemaUpgradeTest, AFolderOfThePreviousLayoutKeepsEveryRow)
{
    // The folder was just written in the current layout; only its version is put back to 0,
    // SQLite's value for a database that never set one. The upgrade therefore starts from the
    // beginning on tables that already have their later columns, and its steps must cope with
    // that. The snapshot is taken in the same call, before the restart.
    const std::map<QString, Rows> before = server->service().store().withDatabase([](Database& db) {
        db.setUserVersion(0);
        return serverRowsOf(db);
    });
    // Guards against an empty comparison: without these rows, before and after could be equal and
    // prove nothing. A missing table makes at() throw.
    ASSERT_GT(before.at(QStringLiteral("crew_members")).size(), 2u);
    ASSERT_EQ(before.at(QStringLiteral("crew_tasks")).size(), 1u);
    server->restart();

    // Version, layout and rows are read in one call and returned by value, so they describe the
    // same moment and outlive the database access.
    const auto [version, layout, after] = server->service().store().withDatabase([](Database& db) {
        return std::tuple{db.userVersion(), serverLayoutOf(db), serverRowsOf(db)};
    });
    EXPECT_EQ(version, cloud::ServerSchema::currentVersion());
    EXPECT_EQ(layout, freshServerLayout());
    EXPECT_EQ(after, before);
    // Equal rows are not enough on their own: the task must also still be readable through the
    // function that callers use.
    EXPECT_EQ(result(owner, {{"op", "listTasks"}, {"boatId", boatId}}).at("tasks").at(0).at("title"), "Antifouling");

    // The stored version is now the current one, so this opening has no step left to run. A step
    // that ran again and altered a row would show up here.
    server->restart();
    EXPECT_EQ(server->service().store().withDatabase([](Database& db) { return serverRowsOf(db); }), before);
}

// A profile from when a publish sent the owner's whole boat row loses his contact and
// certificate details at the upgrade, and no member reads them again; the vessel particulars and
// the rest of the row stay, and a save made from what was read before must refresh first.
TEST_F(ServerSchemaUpgradeTest, OwnerDetailsAPublishSentLeaveTheStoredProfiles)
{
    // Twelve members, of which eight must go: the two certificate ones and the six that start with
    // owner_. The vessel type, flag, length and passenger berths are the four that remain.
    const Json before{{"vessel_type", "Motor Yacht"},
                      {"flag", "GR"},
                      {"length_overall_meters", 14.35},
                      {"certificate_number", "CERT-9"},
                      {"certificate_expiry_date", "2027-03-01"},
                      {"owner_legal_name", "Thalassa S.A."},
                      {"owner_tax_id", "099999999"},
                      {"owner_representative", "Eleni Pappa"},
                      {"owner_address", "Akti Miaouli 10"},
                      {"owner_phone", "+302100000000"},
                      {"owner_email", "owner@example.com"},
                      {"passenger_berths", 8}};
    // A second boat whose profile has none of those details, to show that the step leaves such
    // rows alone.
    const std::string other
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Galini"}}).at("id");
    // The profiles are written straight into the table, with chosen revisions: 4 for the boat with
    // details and 2 for the other. The later checks depend on these numbers.
    server->service().store().withDatabase([&](Database& db) {
        db.execute(QStringLiteral("UPDATE crew_profiles SET profile = ?, revision = 4 WHERE workspace_id = ?"),
                   {QString::fromStdString(before.dump()), QString::fromStdString(boatId)});
        db.execute(QStringLiteral("INSERT INTO crew_profiles (workspace_id, profile, revision) VALUES (?, ?, 2)"),
                   {QString::fromStdString(other), QStringLiteral("{\"flag\":\"MT\"}")});
        // The layout before the step that takes the owner's details out.
        db.setUserVersion(9);
    });
    server->restart();

    // The profile is compared as text, so the order of the remaining members has to survive as
    // well as their values.
    const Json boat = result(without, {{"op", "getSharedBoat"}, {"boatId", boatId}}).at("boat");
    EXPECT_EQ(
        boat.at("profile").dump(),
        Json(
            {{"vessel_type", "Motor Yacht"}, {"flag", "GR"}, {"length_overall_meters", 14.35}, {"passenger_berths", 8}})
            .dump());
    // Removing the details counts as a change: revision 4 becomes 5. That is why the save below,
    // still carrying revision 4 and the old details, is refused instead of writing them back.
    EXPECT_EQ(boat.at("profileRevision"), 5);
    EXPECT_EQ(
        outcome(call(
            with,
            {{"op", "updateProfile"}, {"boatId", boatId}, {"revision", 4}, {"name", "Thalassa"}, {"profile", before}})),
        "FAILED_PRECONDITION: This record changed. Refresh the shared boat.");
    const Json untouched = result(owner, {{"op", "getSharedBoat"}, {"boatId", other}}).at("boat");
    EXPECT_EQ(untouched.at("profile"), (Json{{"flag", "MT"}}));
    // Nothing was removed from this profile, so its revision stays 2 and a copy read earlier can
    // still be saved.
    EXPECT_EQ(untouched.at("profileRevision"), 2);
}

// The earliest forms of the tables that changed since, each with a row: every later column
// arrives with the value the server used to read from elsewhere.
TEST(ServerSchemaTest, AFolderOfTheEarliestLayoutGainsEveryLaterColumnWithItsValues)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cloud.db"));
    {
        // This block closes the database before the server opens the same file. The script sets no
        // user_version, so it stays 0 and the upgrade begins at the first step.
        Database old = Database::open(path);
        // The rows refer to each other so that later columns can be filled: inv-1 was accepted by
        // cook-uid in ws-1 and carries the owner's address and the cook's name and phone, which
        // the new workspace and member columns are expected to take over.
        old.executeScript(QStringLiteral(
            "CREATE TABLE crew_workspaces (id TEXT PRIMARY KEY, owner_uid TEXT NOT NULL, request_id TEXT NOT NULL, name TEXT NOT NULL,"
            " created_ms INTEGER NOT NULL, UNIQUE (owner_uid, request_id));"
            "CREATE TABLE crew_invites (id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, owner_uid TEXT NOT NULL, owner_email TEXT NOT NULL,"
            " email TEXT NOT NULL, role TEXT NOT NULL, first_name TEXT, last_name TEXT, phone TEXT, crew_title TEXT,"
            " custom_crew_title TEXT, permissions TEXT NOT NULL, status TEXT NOT NULL, answered_uid TEXT,"
            " created_ms INTEGER NOT NULL, answered_ms INTEGER);"
            "CREATE TABLE crew_members (workspace_id TEXT NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL, permissions TEXT NOT NULL,"
            " crew_title TEXT, custom_crew_title TEXT, created_ms INTEGER NOT NULL, PRIMARY KEY (workspace_id, uid));"
            "CREATE TABLE crew_records (seq INTEGER PRIMARY KEY AUTOINCREMENT, workspace_id TEXT NOT NULL, table_key TEXT NOT NULL,"
            " id TEXT NOT NULL, revision INTEGER NOT NULL, data TEXT NOT NULL, attachment_name TEXT, attachment BLOB,"
            " UNIQUE (workspace_id, table_key, id));"
            "CREATE TABLE identity_users (uid TEXT PRIMARY KEY, email TEXT, email_verified INTEGER NOT NULL DEFAULT 0,"
            " google_sub TEXT NOT NULL UNIQUE, claims TEXT NOT NULL DEFAULT '{}', disabled INTEGER NOT NULL DEFAULT 0,"
            " created_ms INTEGER NOT NULL, last_sign_in_ms INTEGER, last_refresh_ms INTEGER);"
            "CREATE TABLE drive_files (id TEXT PRIMARY KEY, owner TEXT NOT NULL, is_root INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL,"
            " mime_type TEXT NOT NULL, parent TEXT, app_properties TEXT NOT NULL DEFAULT '{}', properties TEXT NOT NULL DEFAULT '{}',"
            " description TEXT, version INTEGER NOT NULL, created_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL,"
            " trashed INTEGER NOT NULL DEFAULT 0, content BLOB, size INTEGER NOT NULL DEFAULT 0, md5 TEXT NOT NULL DEFAULT '',"
            " change_seq INTEGER NOT NULL);"
            "CREATE TABLE community_events (id TEXT PRIMARY KEY, recipient_uid TEXT NOT NULL, type TEXT NOT NULL, post_id TEXT,"
            " post_title TEXT, interest_uid TEXT, read INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL);"
            "CREATE TABLE marivo_positions (boat_id TEXT NOT NULL, uid TEXT NOT NULL, latitude REAL NOT NULL,"
            " longitude REAL NOT NULL, accuracy REAL NOT NULL, observed_ms INTEGER NOT NULL, PRIMARY KEY (boat_id, uid));"

            "INSERT INTO crew_workspaces VALUES ('ws-1', 'owner-uid', 'boat-1', 'Thalassa', 10);"
            "INSERT INTO crew_invites VALUES ('inv-1', 'ws-1', 'owner-uid', 'owner@example.com', 'cook@example.com', 'crew',"
            " 'Maria', 'Galani', '+30 697 000 0000', 'chef', NULL, '{}', 'accepted', 'cook-uid', 20, 30);"
            "INSERT INTO crew_members VALUES ('ws-1', 'cook-uid', 'crew', '{}', 'chef', NULL, 30);"
            "INSERT INTO crew_records (workspace_id, table_key, id, revision, data, attachment_name, attachment)"
            " VALUES ('ws-1', 'maintenance_tasks', 'r-1', 1, '{\"a\":1}', 'a.pdf', X'0102030405');"
            "INSERT INTO identity_users (uid, email, email_verified, google_sub, created_ms) VALUES ('cook-uid', 'cook@example.com', 1, 'sub-1', 5);"
            "INSERT INTO drive_files (id, owner, name, mime_type, version, created_ms, modified_ms, content, size, change_seq)"
            " VALUES ('file-1', 'sub-1', 'a.json', 'application/json', 3, 2, 2, X'7B7D', 2, 7);"
            "INSERT INTO community_events VALUES ('e-1', 'cook-uid', 'newJob', 'post-1', 'Deckhand wanted', NULL, 1, 40);"
            "INSERT INTO community_events VALUES ('e-2', 'owner-uid', 'interest', 'post-2', 'Skipper', 'cook-uid', 0, 50);"
            "INSERT INTO marivo_positions VALUES ('ws-1', 'cook-uid', 37.9, 23.6, 8.5, 60);"));
    }
    {
        const std::unique_ptr<cloud::CloudService> service = serverOn(folder.path());
        service->store().withDatabase([](Database& db) {
            // The layout check comes first and covers the tables, indexes and triggers that the
            // old script did not create.
            EXPECT_EQ(serverLayoutOf(db), freshServerLayout());
            // Expected values stand in the order of the SELECT list. For the usage row, the data
            // {"a":1} is 7 bytes and the attachment X'0102030405' is 5. The file content X'7B7D'
            // is the text {}, now found in drive_contents. The event e-1, already read, turns into
            // a row of community_post_reads, which leaves e-2 as the only event.
            const struct {
                const char* query;
                std::vector<SqlValue> expected;
            } cases[] = {
                {"SELECT owner_email FROM crew_workspaces", {QStringLiteral("owner@example.com")}},
                {"SELECT revision, email, first_name, last_name, phone FROM crew_members",
                 {qint64(1), QStringLiteral("cook@example.com"), QStringLiteral("Maria"), QStringLiteral("Galani"),
                  QStringLiteral("+30 697 000 0000")}},
                {"SELECT revision FROM crew_invites", {qint64(1)}},
                {"SELECT email, photo_url FROM identity_users", {QStringLiteral("cook@example.com"), SqlValue()}},
                {"SELECT d.name, c.content FROM drive_files d JOIN drive_contents c ON c.file_id = d.id",
                 {QStringLiteral("a.json"), QByteArray("{}")}},
                {"SELECT uid, post_id FROM community_post_reads",
                 {QStringLiteral("cook-uid"), QStringLiteral("post-1")}},
                {"SELECT group_concat(id) FROM community_events", {QStringLiteral("e-2")}},
                {"SELECT records, data_bytes, attachment_bytes FROM crew_workspace_usage WHERE workspace_id = 'ws-1'",
                 {qint64(1), qint64(7), qint64(5)}},
                // A position keeps its accuracy, and the column now takes an unknown one.
                {"SELECT boat_id, latitude, accuracy, observed_ms FROM marivo_positions",
                 {QStringLiteral("ws-1"), 37.9, 8.5, qint64(60)}},
                {"SELECT \"notnull\" FROM pragma_table_info('marivo_positions') WHERE name = 'accuracy'", {qint64(0)}},
            };
            for (const auto& check : cases) {
                SCOPED_TRACE(check.query);
                const Rows rows = db.query(QString::fromLatin1(check.query));
                // Each query must give exactly one row; the group_concat one does so by being an
                // aggregate, and would list a leftover event in its value. A failed ASSERT returns
                // from the lambda only, so the remaining queries are skipped but the version check
                // at the end of the test still runs.
                ASSERT_EQ(rows.size(), 1u);
                std::vector<SqlValue> values;
                for (const auto& [column, value] : rows.front())
                    values.push_back(value);
                EXPECT_EQ(values, check.expected);
            }
            // The usage the triggers keep goes on from the count.
            db.execute(QStringLiteral("DELETE FROM crew_records"));
            // The count goes from 1 to 0 through a trigger the upgrade itself created, as the old
            // script had none.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT records FROM crew_workspace_usage")).toInt(), 0);
        });
    }
    // Read after the service's scope has ended, from the file itself, so it shows the version was
    // really stored.
    EXPECT_EQ(storedVersion(path), cloud::ServerSchema::currentVersion());
}

// A folder this server cannot read as it is stays untouched: one a newer server wrote, and one
// whose upgrade fails half-way (an invitation table missing a column the member step reads).
TEST(ServerSchemaTest, AFolderThatCannotBeUpgradedIsLeftAsItWas)
{
    // The first script stores version 1000, beyond what this server knows. The second stores none
    // and so starts at 0; its crew_invites lacks role, crew_title, custom_crew_title, permissions
    // and answered_ms, compared with the earliest layout in the test above.
    const struct {
        const char* name;
        const char* script;
        bool newer;
    } cases[] = {
        {"newer", "CREATE TABLE notes (text TEXT); PRAGMA user_version = 1000;", true},
        {"failing step",
         "CREATE TABLE crew_invites (id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, owner_uid TEXT NOT NULL,"
         " owner_email TEXT NOT NULL, email TEXT NOT NULL, status TEXT NOT NULL, first_name TEXT, last_name TEXT, phone TEXT,"
         " answered_uid TEXT, created_ms INTEGER NOT NULL);"
         "CREATE TABLE crew_members (workspace_id TEXT NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL, permissions TEXT NOT NULL,"
         " crew_title TEXT, custom_crew_title TEXT, created_ms INTEGER NOT NULL, PRIMARY KEY (workspace_id, uid));"
         "INSERT INTO crew_members VALUES ('ws-1', 'cook-uid', 'crew', '{}', NULL, NULL, 30);",
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cloud.db"));
        ServerLayout before;
        {
            Database old = Database::open(path);
            old.executeScript(QString::fromLatin1(test.script));
            before = serverLayoutOf(old);
        }
        // Taken before the attempt: 1000 for the first case, 0 for the second.
        const int version = storedVersion(path);
        // The error type tells the two refusals apart: StateError for a version that is too new,
        // DatabaseError for SQL that failed during a step. The variable name is needed, because
        // CloudStore(path) as a statement would declare a new variable called path.
        if (test.newer)
            EXPECT_THROW(cloud::CloudStore store(path), StateError);
        else
            EXPECT_THROW(cloud::CloudStore store(path), DatabaseError);
        // Opened directly again, so no new upgrade is tried. A column or table left behind by
        // steps that ran before the failure would differ from the layout taken earlier, and a
        // version moved forward would make the next opening skip work.
        Database reopened = Database::open(path);
        EXPECT_EQ(serverLayoutOf(reopened), before);
        EXPECT_EQ(reopened.userVersion(), version);
    }
}

} // namespace pelorin::test
