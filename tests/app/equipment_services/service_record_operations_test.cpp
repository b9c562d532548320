/*
 * Runs the ServiceRecords operations against a test database: creating default services, recording
 * and deleting visits, and managing custom services and calendar event ids. The fixture adds a
 * boat without a configuration, and a test calls configure() first when it needs defaults, since
 * these are derived from that row. Visits then go in through addServiceHistory(), and the tests
 * read the planned row back to see which values it took over. One test works on a shared boat with
 * a database of its own and also checks the log of change sets.
 */
#include "app/core/errors.h"
#include "app/equipment_services/service_record_store.h"
#include "app/equipment_services/service_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

class ServiceRecordOperationsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        boat = addBoat("Ναυσικά");
    }

    // Stays out of SetUp() so that a test can also look at a boat without a configuration. The
    // argument is stored as the equipment identities text, and "{}" is an object with nothing in
    // it.
    void configure(const char* identities = "{}")
    {
        db().execute("INSERT INTO boat_config (boat_id, engine_count, equipment_identities, updated_at) "
                     "VALUES (?, 1, ?, 't')",
                     {boat, identities});
    }

    // Gives an empty Row when the key is not there, so tests can use isEmpty() to check that a
    // service was removed.
    Row planned(const QString& key)
    {
        const Rows rows = db().query("SELECT * FROM service_records WHERE boat_id = ? AND service_key = ?",
                                     {boat, key});
        return rows.empty() ? Row() : rows.front();
    }

    // The company is filled in on each visit, which lets a test see whether a contact leaks into
    // the planned service.
    ServiceVisit visit(const char* date, qint64 hours, double cost, const char* notes)
    {
        ServiceVisit v;
        v.serviceDate = QString::fromLatin1(date);
        v.serviceHours = hours;
        v.cost = cost;
        v.notes = QString::fromUtf8(notes);
        v.companyName = QStringLiteral("Marine Co");
        return v;
    }

    qint64 boat = 0;
};

} // namespace

TEST_F(ServiceRecordOperationsTest, DefaultsFollowTheConfigurationAndKeepWhatTheUserChanged)
{
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
    EXPECT_TRUE(table("service_records").empty()); // no configuration, no defaults

    configure();
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
    const Rows first = taskResult(ServiceRecords::getServiceRecordsByBoat(service(), boat));
    // One engine and empty identities give 20 defaults. The number depends on the configuration,
    // so a change to the default services has to be matched here and in the repeated check below.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front().value("is_custom"), SqlValue(0));
    // The timestamp comes from the test clock, which is why an exact value can be expected.
    EXPECT_EQ(first.front().value("updated_at").toText(), QStringLiteral("2026-12-16T12:00:00.000"));

    taskResult(ServiceRecords::updateServiceInterval(service(), boat, 250, 6, "engine_oil_center"));
    // The second run must neither add duplicates nor put the default intervals back. The count
    // stays at 20 and the 250 hours and 6 months set above survive.
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
    EXPECT_EQ(table("service_records").size(), 20u);
    EXPECT_EQ(planned("engine_oil_center").value("interval_hours"), SqlValue(250));
    EXPECT_EQ(planned("engine_oil_center").value("interval_months"), SqlValue(6));
}

TEST_F(ServiceRecordOperationsTest, IdentitiesThatAreNoObjectFailBeforeAnythingIsInserted)
{
    // "[]" is valid JSON but an array, not an object. The error has to come before the first
    // insert, or the boat would be left with part of its defaults.
    configure("[]");
    EXPECT_THROW(taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat)), FormatError);
    EXPECT_TRUE(table("service_records").empty());
}

TEST_F(ServiceRecordOperationsTest, ASharedBoatGetsDefaultsOnlyWhenAsked)
{
    test::FakeSharedBoat shared;
    Database& projection = shared.projection();
    projection.execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    // The shared boat has a configuration, so the missing defaults below are not caused by a
    // missing one. Rows written straight into the projection leave no trace in the log, which
    // therefore reflects only the service calls.
    projection.execute("INSERT INTO boat_config (boat_id, engine_count, updated_at) VALUES (1, 2, 't')");

    // Ensuring defaults on a shared boat neither inserts a record nor opens a change set. Only the
    // explicit reset further down does both.
    taskResult(ServiceRecords::ensureDefaultServiceRecords(shared.service(), 1));
    EXPECT_EQ(projection.scalar("SELECT COUNT(*) FROM service_records").toInt(), 0);
    EXPECT_TRUE(shared.log.isEmpty());

    taskResult(ServiceRecords::resetDefaultServiceRecords(shared.service(), 1));
    EXPECT_GT(projection.scalar("SELECT COUNT(*) FROM service_records").toInt(), 0);
    EXPECT_EQ(shared.log, QStringList({"start", "end"})); // one change set
}

TEST_F(ServiceRecordOperationsTest, HistoryKeepsTheLastServiceInStep)
{
    configure();
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));

    // Adding and deleting choose the last service differently. An added visit takes over whatever
    // its date, so 1000 hours from 2025 replace 1200 from last week, while a deletion chooses
    // among the remaining entries by date and then by id.
    const qint64 lastWeek = taskResult(ServiceRecords::addServiceHistory(
        service(), boat, visit("2026-12-09", 1200, 300, "φίλτρα"), "engine_oil_center"));
    // An entry dated a year ago still becomes the last service.
    const qint64 yearAgo = taskResult(ServiceRecords::addServiceHistory(
        service(), boat, visit("2025-12-16", 1000, 250, "παλιό"), "engine_oil_center"));
    Row oil = planned("engine_oil_center");
    EXPECT_EQ(oil.value("last_service_date").toText(), QStringLiteral("2025-12-16"));
    EXPECT_EQ(oil.value("last_service_hours"), SqlValue(1000));
    EXPECT_TRUE(oil.value("company_name").isNull()); // contacts of the plan are left alone

    // Deleting the newest by date restores the older one's values.
    const qint64 sameDay = taskResult(ServiceRecords::addServiceHistory(
        service(), boat, visit("2025-12-16", 1001, 260, "ίδια μέρα"), "engine_oil_center"));
    // Two entries dated 2025-12-16 remain, with 1000 and 1001 hours. The second was added later
    // and has the higher id, so its hours and notes are expected.
    taskResult(ServiceRecords::deleteServiceHistory(service(), lastWeek));
    oil = planned("engine_oil_center");
    EXPECT_EQ(oil.value("last_service_hours"), SqlValue(1001)); // same date: the higher id counts as newer
    EXPECT_EQ(oil.value("notes").toText(), QStringLiteral("ίδια μέρα"));

    taskResult(ServiceRecords::deleteServiceHistory(service(), sameDay));
    // This removes the final entry. With nothing left to copy from, the planned service loses its
    // last date, hours, cost and notes but keeps its row.
    taskResult(ServiceRecords::deleteServiceHistory(service(), yearAgo));
    oil = planned("engine_oil_center");
    for (const char* column : {"last_service_date", "last_service_hours", "cost", "notes"})
        EXPECT_TRUE(oil.value(column).isNull()) << column;
    EXPECT_EQ(taskResult(ServiceRecords::getServiceHistoryCount(service(), boat, "engine_oil_center")), 0);

    try {
        // The entry is already gone, so the same id now has to raise an error that names it
        // instead of passing silently.
        taskResult(ServiceRecords::deleteServiceHistory(service(), yearAgo));
        FAIL() << "a missing entry was deleted";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Service history entry not found: %1").arg(yearAgo));
    }
}

TEST_F(ServiceRecordOperationsTest, EditingHistoryChangesOnlyTheEntry)
{
    configure();
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
    const qint64 id = taskResult(
        ServiceRecords::addServiceHistory(service(), boat, visit("2026-12-01", 10, 5, "a"), "ac_filter"));
    // The entry is addressed by its id alone, without boat or service key. Finding a single entry
    // with the notes "b" afterwards shows that it was replaced in place and not added a second
    // time.
    taskResult(ServiceRecords::updateServiceHistory(service(), id, visit("2026-12-02", 11, 6, "b")));
    const Rows entries = taskResult(ServiceRecords::getServiceHistoryForService(service(), boat, "ac_filter"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].value("notes").toText(), QStringLiteral("b"));
}

TEST_F(ServiceRecordOperationsTest, CustomServicesAndCalendarEventIds)
{
    configure();
    taskResult(ServiceRecords::ensureDefaultServiceRecords(service(), boat));
    taskResult(ServiceRecords::addCustomService(service(), boat, "custom", QString("port"), std::nullopt, 12,
                                                "Καθαρισμός γάστρας"));
    // The key is "custom_" followed by the clock's milliseconds. It can be worked out after the
    // call because the test clock stands still until a test advances it.
    const QString key = QStringLiteral("custom_%1").arg(time().now().toMSecsSinceEpoch());
    const Row custom = planned(key);
    EXPECT_EQ(custom.value("is_custom"), SqlValue(1));
    // The one name given is stored as the English name too, even when it is written in Greek.
    EXPECT_EQ(custom.value("name_en").toText(), QStringLiteral("Καθαρισμός γάστρας"));
    // A custom service is listed after the defaults, so it is found at the back.
    EXPECT_EQ(taskResult(ServiceRecords::getServiceRecordsByBoat(service(), boat)).back().value("service_key").toText(),
              key);
    // A second one in the same millisecond clashes on the key.
    EXPECT_THROW(
        taskResult(ServiceRecords::addCustomService(service(), boat, "custom", std::nullopt, 1, std::nullopt, "x")),
        DatabaseError);

    // An unknown service key gives no value instead of an error.
    EXPECT_FALSE(taskResult(ServiceRecords::getCalendarEventId(service(), boat, "no_such_service")).has_value());
    taskResult(ServiceRecords::saveCalendarEventId(service(), boat, "evt-1", key));
    EXPECT_EQ(taskResult(ServiceRecords::getCalendarEventId(service(), boat, key)), std::optional<QString>("evt-1"));
    // The marker text makes a write to updated_at visible. Clearing the calendar event id must
    // leave it at 'before', so that this step does not count as a change to the record.
    db().execute("UPDATE service_records SET updated_at = 'before' WHERE service_key = ?", {key});
    taskResult(ServiceRecords::clearCalendarEventId(service(), boat, key));
    EXPECT_FALSE(taskResult(ServiceRecords::getCalendarEventId(service(), boat, key)).has_value());
    EXPECT_EQ(planned(key).value("updated_at").toText(), QStringLiteral("before"));

    // Trying to delete a default raises no error and simply has no effect, as the last check
    // confirms.
    taskResult(ServiceRecords::deleteCustomService(service(), boat, "engine_oil_center")); // a default is not removed
    taskResult(ServiceRecords::deleteCustomService(service(), boat, key));
    EXPECT_TRUE(planned(key).isEmpty());
    EXPECT_FALSE(planned("engine_oil_center").isEmpty());
}
