/*
 * Checks the planner on its own, without a database or a channel: rows and boats go in, and
 * planned reminders with id, moment, title, body and payload come out. The first test runs a table
 * of dates through one document to pin down which lead times are kept and at which UTC moment they
 * fall. The second fixes the dates and varies the records, to show which are skipped and how
 * names, labels and languages shape the text. Both depend on the pinned Athens zone, because the
 * planner counts in local calendar days.
 */
#include "app/boats/expiry_reminder_planner.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

class ExpiryReminderPlannerTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone(); // Europe/Athens: +02:00 in winter, +03:00 from the last Sunday of March
    }
};

// Builds a wall-clock time in the process's local zone, so it means Athens only once SetUp has
// pinned that zone.
QDateTime athens(int y, int m, int d, int h = 9, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Boat 4 has no uuid, which has to come out as null in a payload.
std::vector<Boat> sampleBoats()
{
    const IsoTimestamp at(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    return {Boat({.id = 3,
                  .uuid = QStringLiteral("uuid-3"),
                  .name = QStringLiteral("Αύρα"),
                  .createdAt = at,
                  .updatedAt = at}),
            Boat({.id = 4, .name = QStringLiteral("No uuid"), .createdAt = at, .updatedAt = at})};
}

// The rows carry no_expiry as 1 although reminders are expected from them: planning goes by
// enabled and the expiry date, not by that flag.
Row document(qint64 id, qint64 boatId, const QString& expiry, qint64 enabled = 1, const char* key = "insurance")
{
    return Row{{"id", id},           {"boat_id", boatId},     {"document_key", key}, {"category_id", "documents"},
               {"enabled", enabled}, {"expiry_date", expiry}, {"no_expiry", 1}};
}

// Joins id and moment, so one list comparison checks the lead time, the moment and the order
// together.
QStringList momentsOf(const std::vector<PlannedReminder>& reminders)
{
    QStringList out;
    for (const PlannedReminder& reminder : reminders)
        out << QString::number(reminder.id) + QLatin1Char('@') + reminder.at.toString(Qt::ISODate);
    return out;
}

} // namespace

TEST_F(ExpiryReminderPlannerTest, RemindersFallAt0900LocalOnCalendarDaysBeforeExpiry)
{
    // The document is row 5, so ids are 100000 + 5 * 10 plus the position of the lead time: 100050
    // is 60 days before, 100051 is 30, 100052 is 7 and 100053 is 1. Moments already past are left
    // out, and the positions of the others do not shift.
    struct Case {
        const char* name;
        QDateTime now;
        QString expiry;
        QStringList expected; // id@UTC moment
    };
    // A moment has to be later than now: at exactly 09:00 the reminder due then is dropped, at
    // 08:59 it is kept. Summer time starts on 28 March 2027 and 26 March 2028 and ends on 31
    // October 2027, so 09:00 is 07:00Z in winter and 06:00Z in summer. In the UTC case, 22:30Z on
    // 30 March is 01:30 on the 31st in Athens, so the last reminder falls on the 30th and not the
    // 29th.
    const Case cases[] = {
        {"10 days ahead: the 7- and 1-day reminders",
         athens(2026, 12, 16, 12),
         "2026-12-26",
         {"100052@2026-12-19T07:00:00Z", "100053@2026-12-25T07:00:00Z"}},
        {"61 days ahead: all four",
         athens(2026, 12, 16, 12),
         "2027-02-15T00:00:00.000",
         {"100050@2026-12-17T07:00:00Z", "100051@2027-01-16T07:00:00Z", "100052@2027-02-08T07:00:00Z",
          "100053@2027-02-14T07:00:00Z"}},
        {"tomorrow, after 09:00 today: none", athens(2026, 12, 16, 9, 1), "2026-12-17", {}},
        {"tomorrow, exactly 09:00 today: none", athens(2026, 12, 16, 9, 0), "2026-12-17", {}},
        {"tomorrow, before 09:00 today: the 1-day reminder",
         athens(2026, 12, 16, 8, 59),
         "2026-12-17",
         {"100053@2026-12-16T07:00:00Z"}},
        {"60 days before 31 March is 30 January",
         athens(2026, 12, 1),
         "2027-03-31",
         {"100050@2027-01-30T07:00:00Z", "100051@2027-03-01T07:00:00Z", "100052@2027-03-24T07:00:00Z",
          "100053@2027-03-30T06:00:00Z"}},
        {"in a leap year it is 31 January",
         athens(2027, 12, 1),
         "2028-03-31",
         {"100050@2028-01-31T07:00:00Z", "100051@2028-03-01T07:00:00Z", "100052@2028-03-24T07:00:00Z",
          "100053@2028-03-30T06:00:00Z"}},
        {"an expiry instant in UTC counts by its local date",
         athens(2027, 3, 20),
         "2027-03-30T22:30:00Z",
         {"100052@2027-03-24T07:00:00Z", "100053@2027-03-30T06:00:00Z"}},
        {"autumn change: 09:00 stays 09:00",
         athens(2027, 9, 1),
         "2027-11-05T10:00:00",
         {"100050@2027-09-06T06:00:00Z", "100051@2027-10-06T06:00:00Z", "100052@2027-10-29T06:00:00Z",
          "100053@2027-11-04T07:00:00Z"}},
        {"unparsable date: none", athens(2026, 12, 1), "31/03/2027", {}},
        {"expired already: none", athens(2026, 12, 1), "2026-11-30", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Now is fixed when a planner is built, so each case needs its own.
        const ExpiryReminderPlanner planner(sampleBoats(), QStringLiteral("en"), c.now);
        EXPECT_EQ(momentsOf(planner.documents({document(5, 3, c.expiry)})), c.expected);
    }
}

TEST_F(ExpiryReminderPlannerTest, WhichRecordsAreRemindedAndWithWhat)
{
    const QDateTime now = athens(2026, 12, 16, 12);
    const ExpiryReminderPlanner english(sampleBoats(), QStringLiteral("en"), now);
    // Two days ahead, the 60-, 30- and 7-day moments have passed and 17 December at 09:00 remains.
    // Each record that is reminded gives one reminder, so the sizes below count records.
    const QString soon = QStringLiteral("2026-12-18");

    // A disabled record, a record of a deleted boat and a record without a date get nothing.
    const Rows documents = {document(1, 3, soon, 0), document(2, 99, soon), document(3, 3, QString()),
                            document(4, 4, soon, 1, "custom_safety_gear")};
    const auto planned = english.documents(documents);
    ASSERT_EQ(planned.size(), 1u);
    // Document 4 at the 1-day position: 100000 + 4 * 10 + 3.
    EXPECT_EQ(planned[0].id, 100043);
    EXPECT_EQ(planned[0].title, QStringLiteral("Expiry approaching: No uuid"));
    // The label of this key is the key itself with its underscores turned into spaces; the payload
    // carries both forms.
    EXPECT_EQ(planned[0].body, QStringLiteral("custom safety gear expires in 1 day."));
    EXPECT_EQ(
        planned[0].payload,
        QStringLiteral(
            R"({"type":"document","boatId":4,"key":"custom_safety_gear","label":"custom safety gear","boatUuid":null})"));

    // An expiry ten days ahead leaves the 7-day and the 1-day reminder, which brings up both the
    // plural and the singular Greek wording. The label in the payload follows the language, the
    // key does not.
    const ExpiryReminderPlanner greek(sampleBoats(), QStringLiteral("el"), now);
    const auto greekDocument = greek.documents({document(6, 3, QStringLiteral("2026-12-26"))});
    ASSERT_EQ(greekDocument.size(), 2u);
    EXPECT_EQ(greekDocument[0].title, QStringLiteral("Πλησιάζει λήξη: Αύρα"));
    EXPECT_EQ(greekDocument[0].body, QStringLiteral("Ασφαλιστήριο λήγει σε 7 ημέρες."));
    EXPECT_EQ(greekDocument[1].body, QStringLiteral("Ασφαλιστήριο λήγει σε 1 ημέρα."));
    EXPECT_EQ(greekDocument[0].payload,
              QStringLiteral(
                  R"({"type":"document","boatId":3,"key":"insurance","label":"Ασφαλιστήριο","boatUuid":"uuid-3"})"));

    // Medical items have no switch; a missing name reads "Medicine".
    const Rows items = {
        Row{{"id", 2}, {"boat_id", 3}, {"catalog_code", "MED_07"}, {"name", "Depon"}, {"expiry_date", soon}},
        Row{{"id", 3}, {"boat_id", 3}, {"catalog_code", "MED_08"}, {"name", nullptr}, {"expiry_date", soon}},
        Row{{"id", 4}, {"boat_id", 77}, {"catalog_code", "MED_09"}, {"name", "x"}, {"expiry_date", soon}}};
    const auto medical = english.medicalItems(items);
    // Item 4 is dropped because boat 77 is not among the planner's boats. The first id is
    // 100000000 + 2 * 10 + 3.
    ASSERT_EQ(medical.size(), 2u);
    EXPECT_EQ(medical[0].id, 100000023);
    EXPECT_EQ(medical[0].body, QStringLiteral("Depon expires in 1 day."));
    EXPECT_EQ(medical[0].payload,
              QStringLiteral(R"({"type":"medical","boatId":3,"code":"MED_07","boatUuid":"uuid-3"})"));
    EXPECT_EQ(medical[1].body, QStringLiteral("Medicine expires in 1 day."));

    // Paid obligations are reminded too; names come from make and model.
    const Rows vehicles = {Row{{"id", 1}, {"make", "Fiat"}, {"model", "Panda"}},
                           Row{{"id", 2}, {"make", nullptr}, {"model", ""}}};
    const Rows obligations = {
        Row{{"id", 9}, {"vehicle_id", 1}, {"kind", "insurance"}, {"due_date", soon}, {"paid", 1}},
        Row{{"id", 10}, {"vehicle_id", 2}, {"kind", "inspection"}, {"due_date", soon}, {"paid", 0}},
        Row{{"id", 11}, {"vehicle_id", 5}, {"kind", "road_tax"}, {"due_date", soon}, {"paid", 0}},
        Row{{"id", 12}, {"vehicle_id", 1}, {"kind", "insurance"}, {"due_date", "soon"}, {"paid", 0}}};
    const auto vehicle = english.vehicleObligations(vehicles, obligations);
    // Obligation 12 falls out because its due date cannot be parsed. Obligation 11 stays although
    // vehicle 5 is not listed, unlike a document or medicine whose boat is unknown.
    ASSERT_EQ(vehicle.size(), 3u);
    EXPECT_EQ(vehicle[0].id, 500000093);
    EXPECT_EQ(vehicle[0].title, QStringLiteral("Expiry approaching: Fiat Panda"));
    EXPECT_EQ(vehicle[0].body, QStringLiteral("Insurance expires in 1 day."));
    EXPECT_EQ(vehicle[0].payload, QStringLiteral(R"({"type":"vehicle-obligation","vehicleId":1,"id":9})"));
    // Vehicle 2 is listed but has neither make nor model, so its name is empty. The general word
    // "Vehicle" is used for a vehicle that is not in the list at all.
    EXPECT_EQ(vehicle[1].title, QStringLiteral("Expiry approaching: "));
    EXPECT_EQ(vehicle[1].body, QStringLiteral("Inspection expires in 1 day."));
    EXPECT_EQ(vehicle[2].title, QStringLiteral("Expiry approaching: Vehicle"));
    EXPECT_EQ(vehicle[2].body, QStringLiteral("Road tax expires in 1 day."));
    EXPECT_EQ(greek.vehicleObligations(vehicles, obligations)[2].title, QStringLiteral("Πλησιάζει λήξη: Όχημα"));
}
