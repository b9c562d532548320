/*
 * Tests the calendar code from the pure functions up to whole calls against a test server that
 * answers for Google Calendar. The builder tests compare event bodies and date ranges without a
 * network. The service tests sign in, run schedule, sync or delete tasks to their end, and then
 * list the calendar to see what is really there. Events are found again through private properties
 * stored on them, so repeating a call should patch an event and not add another. Other tests
 * inject failures, repeated pages and delays to check the error paths.
 */
#include "app/account/cloud_service_error.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_event_builder.h"
#include "app/boats/calendar_event_sync.h"
#include "app/boats/calendar_service.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

// The service is a single shared instance, so it is reset both before and after each test to keep
// one test's state out of the next. Signing in is left to the tests, because one of them needs to
// start without a session.
class CalendarServiceTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        pinTimeZone();
        CalendarService::resetForTesting();
    }
    void TearDown() override
    {
        // The service goes first, while the cloud set up by the base class still exists; the order
        // is the reverse of SetUp.
        CalendarService::resetForTesting();
        CloudFixture::TearDown();
    }

    static CalendarService& calendar() { return CalendarService::instance(); }

    // Every event of the primary calendar that is not deleted.
    std::vector<JsonValue> events()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
    static QString text(const JsonValue& event, const char* key) { return event.value(QLatin1String(key)).toString(); }
    // Keeps the order of the listing, so a test can compare the result with a plain list.
    static QStringList summaries(const std::vector<JsonValue>& list)
    {
        QStringList out;
        for (const JsonValue& event : list)
            out << text(event, "summary");
        return out;
    }
};

} // namespace

// The expected hashes are written out instead of computed, so a change in how the parts are joined
// or escaped fails here. That matters because the key is stored on the events: a different key
// would no longer match those already in a calendar.
TEST(CalendarRecordKeyTest, HashesTheCompactArrayOfItsParts)
{
    EXPECT_EQ(CalendarEventSync::recordKey("b-1", "document", "insurance"),
              QStringLiteral("81b91009fbd08453a5c7e59582918c96cba95c33ca50d1c25b83f3b90348a580"));
    // A service's record id is itself JSON, escaped inside the outer text; Greek stays unescaped.
    EXPECT_EQ(CalendarService::serviceRecordId("oil", QStringLiteral("port")), QStringLiteral("[\"oil\",\"port\"]"));
    // A missing engine is written as null and keeps its place, so its id cannot be confused with
    // that of a service that names one.
    EXPECT_EQ(CalendarService::serviceRecordId("oil", std::nullopt), QStringLiteral("[\"oil\",null]"));
    EXPECT_EQ(CalendarEventSync::recordKey(QStringLiteral("Σκάφος"), "service", "[\"oil\",\"port\"]"),
              QStringLiteral("8218bbaaef1884183289bc3c8d0b780a6dec9cca2e9035671457e109328a06fd"));
    // Spaces alone count as blank. Both the boat and the record part are checked, since an empty
    // part would let unrelated records share a key.
    for (const char* blank : {"", "   "}) {
        EXPECT_THROW(CalendarEventSync::recordKey(blank, "document", "x"), ArgumentError);
        EXPECT_THROW(CalendarEventSync::recordKey("b", "document", blank), ArgumentError);
    }
}

// Needs no server, as the builder only turns its arguments into JSON. The zone is not pinned here,
// so a test that depends on local hours must do it itself.
class CalendarEventBuilderTest : public test::TestEnvironment { };

TEST_F(CalendarEventBuilderTest, DocumentEventAtNineLocalWithinTheReminderLimit)
{
    pinTimeZone();
    // Summer time in Athens: 09:00 is 06:00 UTC; in winter 07:00 UTC.
    const JsonValue summer = CalendarEventBuilder::document("Ασφαλιστήριο", QDate(2026, 6, 1), QStringLiteral("el"));
    // The whole text is compared, so key order counts too. The reminders are in minutes: 40320 is
    // 28 days, 10080 is 7 days and 1440 is one day. The event lasts an hour, from 06:00 to 07:00
    // UTC.
    EXPECT_EQ(
        QString::fromUtf8(summer.serialize()),
        QStringLiteral("{\"summary\":\"Document: Ασφαλιστήριο\",\"description\":\"Λήξη εγγράφου: Ασφαλιστήριο\","
                       "\"start\":{\"dateTime\":\"2026-06-01T06:00:00.000Z\",\"timeZone\":\"Europe/Athens\"},"
                       "\"end\":{\"dateTime\":\"2026-06-01T07:00:00.000Z\",\"timeZone\":\"Europe/Athens\"},"
                       "\"reminders\":{\"useDefault\":false,\"overrides\":[{\"method\":\"popup\",\"minutes\":40320},"
                       "{\"method\":\"popup\",\"minutes\":10080},{\"method\":\"popup\",\"minutes\":1440}]}}"));
    // A December date gives the other offset: 09:00 in Athens is then 07:00 UTC. A builder with a
    // fixed offset would pass only one of the two checks.
    const JsonValue winter = CalendarEventBuilder::vehicleObligation("Insurance", "Fiat Panda", QDate(2026, 12, 1),
                                                                     QStringLiteral("en"));
    EXPECT_EQ(winter.value("start").value("dateTime").toString(), QStringLiteral("2026-12-01T07:00:00.000Z"));
    EXPECT_EQ(winter.value("summary").toString(), QStringLiteral("Insurance · Fiat Panda"));
    EXPECT_EQ(winter.value("reminders").value("overrides").at(0).value("minutes").toInt(), 40320);
    EXPECT_EQ(CalendarEventBuilder::medicine(QStringLiteral("Αύρα"), "Depon", QDate(2026, 12, 1), QStringLiteral("en"))
                  .value("description")
                  .toString(),
              QStringLiteral("Medicine expiry: Depon\nBoat: Αύρα"));
    // An empty vessel name is shown as a dash, so the line is not left blank, and the code gen2
    // becomes a readable label.
    EXPECT_EQ(CalendarEventBuilder::service("", "gen2", "Oil", QDate(2026, 12, 1), QStringLiteral("en"))
                  .value("description")
                  .toString(),
              QStringLiteral("Vessel: —\nEngine: Generator 2\n\nReminder from Pelorin."));
    // A code without a label of its own falls back to the code in capitals, whatever the language.
    EXPECT_EQ(CalendarEventBuilder::engineLabel("bow_thruster", QStringLiteral("el")), QStringLiteral("BOW_THRUSTER"));
}

// Days are joined only if they follow each other and carry equal details, so a gap or a different
// port starts a new range.
TEST_F(CalendarEventBuilderTest, BookedDaysJoinIntoRangesOfEqualDetails)
{
    // The blanks around the port are there to show that the description trims them.
    const AvailabilityDetails harbour{{"vessel", "Αύρα"}, {"port", " Πειραιάς "}};
    const AvailabilityDetails elsewhere{{"vessel", "Αύρα"}, {"port", "Λαύριο"}};
    const QMap<QString, AvailabilityDetails> details{{"2026-07-01", harbour}, {"2026-07-02", harbour},
                                                     {"2026-07-03", harbour}, {"2026-07-05", harbour},
                                                     {"2026-08-01", harbour}, {"2026-08-02", elsewhere}};
    // The entry that is free splits July in two, and the key "someday" is not a date and must be
    // passed over without spoiling the other ranges.
    const QMap<QString, QString> availability{
        {"2026-07-01", "booked"}, {"2026-07-02", "booked"}, {"2026-07-03", "booked"}, {"2026-07-04", "free"},
        {"2026-07-05", "booked"}, {"2026-08-01", "booked"}, {"2026-08-02", "booked"}, {"someday", "booked"}};
    const auto ranges = CalendarEventBuilder::availabilityRanges(details, availability, QStringLiteral("en"), "uid-1");
    QStringList keys;
    for (const auto& range : ranges)
        keys << range.key;
    // The second date of a key is the day after the last booked one. 1, 2 and 3 July join and end
    // on the 4th; 5 July stands alone and ends on the 6th. 1 and 2 August are neighbours but
    // differ in port, so they stay apart.
    EXPECT_EQ(keys,
              (QStringList{"2026-07-01_2026-07-04", "2026-07-05_2026-07-06", "2026-08-01_2026-08-02",
                           "2026-08-02_2026-08-03"}));
    EXPECT_EQ(ranges[0].event.value("summary").toString(), QStringLiteral("Booked job · Αύρα"));
    EXPECT_EQ(ranges[0].event.value("description").toString(),
              QStringLiteral("Booked job from Pelorin.\nVessel: Αύρα\nPort / Boarding: Πειραιάς"));
    // All-day events in Google Calendar end on an exclusive date, so a job whose last day is 3
    // July must say the 4th, or it would show one day short.
    EXPECT_EQ(ranges[0].event.value("end").value("date").toString(), QStringLiteral("2026-07-04"));
}

// No event id is handed over between the calls, so the second one has to find the first event by
// its record key.
TEST_F(CalendarServiceTest, SchedulingADocumentTwicePatchesOneEventAndDeletingRemovesIt)
{
    signIn(QStringLiteral("ann@example.com"));
    const auto first = test::taskResult(
        calendar().scheduleDocument("b-1", "insurance", "Insurance Policy", QDate(2027, 1, 10), QStringLiteral("en")));
    ASSERT_TRUE(first.has_value());
    const auto second = test::taskResult(
        calendar().scheduleDocument("b-1", "insurance", "Insurance Policy", QDate(2027, 2, 10), QStringLiteral("en")));
    // The same id means that the event was patched; a deletion followed by a new insert would give
    // another.
    EXPECT_EQ(second, first);
    auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    // The patch must carry the new date, not just find the event: 09:00 in Athens on 10 February
    // is 07:00 UTC.
    EXPECT_EQ(listed[0].value("start").value("dateTime").toString(), QStringLiteral("2027-02-10T07:00:00.000Z"));
    const JsonValue properties = listed[0].value("extendedProperties").value("private");
    EXPECT_EQ(properties.value("pelorin").toString(), QStringLiteral("v1"));
    EXPECT_EQ(properties.value("recordKey").toString(), CalendarEventSync::recordKey("b-1", "document", "insurance"));

    // Another boat's same document is another record.
    ASSERT_TRUE(test::taskResult(
        calendar().scheduleDocument("b-2", "insurance", "Insurance Policy", QDate(2027, 1, 10), QStringLiteral("en"))));
    EXPECT_EQ(events().size(), 2u);

    EXPECT_TRUE(test::taskResult(calendar().deleteDocumentEvent("b-1", "insurance")));
    listed = events();
    ASSERT_EQ(listed.size(), 1u);
    // The event left must be the one of b-2, so the deletion went by boat as well as by document.
    EXPECT_NE(listed[0].value("id").toString(), *first);
    // Nothing left to delete still counts as deleted.
    EXPECT_TRUE(test::taskResult(calendar().deleteDocumentEvent("b-1", "insurance")));
    // Finished operations must leave no chain behind, or the service would collect one for each
    // record it ever touched.
    EXPECT_EQ(calendar().sync().activeChains(), 0);
}

// Google Calendar keeps a deleted event as cancelled, so a stored id can still lead to something.
// Patching that would leave the user without a visible reminder.
TEST_F(CalendarServiceTest, AServiceWhoseStoredEventWasDeletedIsWrittenAnew)
{
    signIn(QStringLiteral("ann@example.com"));
    const auto stored = test::taskResult(calendar().scheduleService("Αύρα", "b-1", QDate(2027, 3, 1),
                                                                    QStringLiteral("port"), std::nullopt,
                                                                    QStringLiteral("el"), "oil", "Αλλαγή λαδιών"));
    ASSERT_TRUE(stored.has_value());
    CalendarApi api = CalendarApi::forSession();
    test::taskResult(api.remove(*stored)); // the user deleted it: it stays as cancelled

    // Passes the stale id on purpose, as a caller would that knows nothing of the deletion. A new
    // id must come back, and the caller has to store it in place of the old one.
    const auto renewed = test::taskResult(calendar().scheduleService("Αύρα", "b-1", QDate(2027, 3, 2),
                                                                     QStringLiteral("port"), stored,
                                                                     QStringLiteral("el"), "oil", "Αλλαγή λαδιών"));
    ASSERT_TRUE(renewed.has_value());
    EXPECT_NE(*renewed, *stored);
    const auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].value("description").toString(),
              QStringLiteral("Σκάφος: Αύρα\nΜηχανή: Αριστερή Μηχανή\n\nΥπενθύμιση από το Pelorin."));
    // The deletion is given the renewed id, and the calendar must then be empty, which shows that
    // no second copy was written along the way.
    EXPECT_TRUE(test::taskResult(calendar().deleteService("b-1", QStringLiteral("port"), renewed, "oil")));
    EXPECT_TRUE(events().empty());
}

// Two writes for one record that overlapped could both find no event and both insert one. Running
// them in turn lets the second see what the first wrote.
TEST_F(CalendarServiceTest, WritesForOneRecordRunOneAfterAnother)
{
    signIn(QStringLiteral("ann@example.com"));
    // Both tasks are started before either is awaited, so they really compete. They differ only in
    // the date, which later tells whose write came last.
    auto first = test::startTask(calendar().scheduleMedicine(QStringLiteral("Αύρα"), "b-1", QDate(2027, 1, 1),
                                                             QStringLiteral("en"), "MED_07", "Depon"));
    auto second = test::startTask(calendar().scheduleMedicine(QStringLiteral("Αύρα"), "b-1", QDate(2027, 1, 2),
                                                              QStringLiteral("en"), "MED_07", "Depon"));
    // Two pending operations but one chain, since both belong to the same record.
    EXPECT_EQ(calendar().sync().activeChains(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return first->done && second->done; }));
    // Checks both that the task ended with a result and that the result holds an event id, before
    // the next line dereferences it.
    ASSERT_TRUE(first->value && *first->value);
    EXPECT_EQ(*second->value, *first->value);
    const auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    // The date of the second call wins, so the writes ran in the order in which they were started.
    EXPECT_EQ(listed[0].value("start").value("dateTime").toString(), QStringLiteral("2027-01-02T07:00:00.000Z"));
}

// A caller gets an empty or false result and no exception; the reason appears only in the debug
// output.
TEST_F(CalendarServiceTest, RecordOperationsReportFailuresAsDiagnosticsOnly)
{
    test::DebugCapture debug;
    // Nobody signed in: no authorization.
    EXPECT_FALSE(test::taskResult(
        calendar().scheduleDocument("b-1", "insurance", "x", QDate(2027, 1, 1), QStringLiteral("en"))));
    EXPECT_TRUE(debug.contains("CalendarService.scheduleDocument error: Google Calendar authorization is required."));

    signIn(QStringLiteral("ann@example.com"));
    // Signed in this time, so the blank boat id is the only cause left for the failure.
    EXPECT_FALSE(
        test::taskResult(calendar().scheduleDocument(" ", "insurance", "x", QDate(2027, 1, 1), QStringLiteral("en"))));
    EXPECT_TRUE(
        debug.contains("CalendarService.scheduleDocument error: A stable boat UUID and record ID are required."));

    // The fault matches only DELETE requests, so the scheduling below goes through and the first
    // deletion meets the 500.
    server().service().faults().failNext({"www.googleapis.com", "/calendar/v3/", "DELETE"}, 500);
    ASSERT_TRUE(test::taskResult(
        calendar().scheduleDocument("b-1", "insurance", "x", QDate(2027, 1, 1), QStringLiteral("en"))));
    EXPECT_FALSE(test::taskResult(calendar().deleteDocumentEvent("b-1", "insurance")));
    // The failure does not block the record's next operation.
    EXPECT_TRUE(test::taskResult(calendar().deleteDocumentEvent("b-1", "insurance")));
    EXPECT_TRUE(events().empty());
}

// Without this stop a server that keeps handing out the same token would hold the listing in an
// endless loop.
TEST_F(CalendarServiceTest, ListingStopsWhenAPageTokenRepeats)
{
    signIn(QStringLiteral("ann@example.com"));
    const std::string page
        = R"({"kind":"calendar#events","nextPageToken":"again","items":[{"id":"e1","summary":"x"}]})";
    // The same page is queued twice. The first answer gives the token "again", the second gives it
    // once more, and there the listing must stop.
    for (int i = 0; i < 2; ++i)
        server().service().faults().answerNext({"www.googleapis.com", "/calendar/v3/", "GET"}, 200, page);
    test::DebugCapture debug;
    CalendarApi api = CalendarApi::forSession();
    // One item from each of the two pages: what was read before the stop is kept, and items with
    // the same id are not merged.
    EXPECT_EQ(test::taskResult(api.listAll({})).size(), 2u);
    EXPECT_TRUE(debug.contains("Calendar listing stopped: the calendar repeated a page token."));
}

TEST_F(CalendarServiceTest, EveryCallHasItsOwnTimeOut)
{
    signIn(QStringLiteral("ann@example.com"));
    // The answer is held back so that the request is still open when the clock moves.
    server().service().faults().delayNext({"www.googleapis.com", "/calendar/v3/", "GET"}, std::chrono::seconds(20));
    CalendarApi api = CalendarApi::forSession();
    auto listing = test::startTask(api.list({}));
    // The clock may move only once the request has reached the server; advancing it earlier could
    // miss the start of the time-out.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // Moves the test clock just past the limit, so the test does not have to wait in real time.
    time().advance(CalendarApi::kTimeout + std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return listing->done; }));
    server().service().faults().releaseHeld();
    // The task keeps its exception in the result, so it is thrown again here to check its type.
    EXPECT_THROW(std::rethrow_exception(listing->error), TimeoutError);
}

// One call covers the whole life of a booking: with an event it inserts or patches, and with an
// empty optional it removes.
TEST_F(CalendarServiceTest, CharterBookingIsInsertedPatchedAndRemoved)
{
    signIn(QStringLiteral("ann@example.com"));
    // A document event serves as a ready-made body; the sync is tied to the charter id, not to the
    // kind of event.
    JsonValue booking = CalendarEventBuilder::document("Charter", QDate(2027, 5, 1), QStringLiteral("en"));
    booking.insert("summary", "Charter · Smith");
    test::taskResult(calendar().syncCharterBooking(booking, "c-1"));
    booking.insert("summary", "Charter · Smith family");
    test::taskResult(calendar().syncCharterBooking(booking, "c-1"));
    auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(text(listed[0], "summary"), QStringLiteral("Charter · Smith family"));
    // The comparison is exact, so a charter event carries this property alone and none of the
    // record key properties used for documents.
    EXPECT_EQ(QString::fromUtf8(listed[0].value("extendedProperties").value("private").serialize()),
              QStringLiteral("{\"pelorinCharter\":\"c-1\"}"));
    test::taskResult(calendar().syncCharterBooking(std::nullopt, "c-1"));
    EXPECT_TRUE(events().empty());
}

// A booking left with more events than a page of the listing (another device wrote some twice,
// say) loses every one of them when the charter goes, not the first page's alone.
TEST_F(CalendarServiceTest, RemovingABookingRemovesItsEventsOnEveryPage)
{
    signIn(QStringLiteral("ann@example.com"));
    JsonValue booking = CalendarEventBuilder::document("Charter", QDate(2027, 5, 1), QStringLiteral("en"));
    test::taskResult(calendar().syncCharterBooking(booking, "c-1"));
    // A second charter acts as a control: its event must outlive the removal of c-1.
    test::taskResult(calendar().syncCharterBooking(booking, "c-2"));
    // 300 copies of c-1's event, beyond the listing's 250 a page.
    server().service().store().inTransaction([](Database& db) {
        // Counts from 1 to 300 and joins each number with the one event of c-1. The new id goes
        // into both the id column and the JSON resource, since the two have to agree. The charter
        // property is copied along, which makes each copy part of the booking.
        db.execute(
            QStringLiteral("WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < 300)"
                           " INSERT INTO calendar_events (id, owner, resource) SELECT 'copy' || n, owner,"
                           " json_set(resource, '$.id', 'copy' || n) FROM calendar_events, copies"
                           " WHERE json_extract(resource, '$.extendedProperties.private.pelorinCharter') = 'c-1'"));
    });
    // The 300 copies and the two original events. Checking this first makes sure that the listing
    // itself reads beyond one page.
    ASSERT_EQ(events().size(), 302u);
    test::taskResult(calendar().syncCharterBooking(std::nullopt, "c-1"));
    const std::vector<JsonValue> left = events();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(left[0].value("extendedProperties").value("private").serialize()),
              QStringLiteral("{\"pelorinCharter\":\"c-2\"}"));
}

// The third booked day, 9 July, has no details and does not adjoin the others, so the sync should
// give two ranges: 1 to 2 July, and the 9th.
TEST_F(CalendarServiceTest, AvailabilityFollowsTheBookedDays)
{
    signIn(QStringLiteral("ann@example.com"));
    QMap<QString, AvailabilityDetails> details{{"2027-07-01", {{"notes", "early"}}},
                                               {"2027-07-02", {{"notes", "early"}}}};
    const QMap<QString, QString> availability{
        {"2027-07-01", "booked"}, {"2027-07-02", "booked"}, {"2027-07-09", "booked"}};
    test::taskResult(calendar().syncMaritimeAvailability(details, availability, true, QStringLiteral("en"), "uid-1"));
    auto listed = events();
    ASSERT_EQ(listed.size(), 2u);
    const QString firstId = text(listed[0], "id");

    // Only the notes change: the range's event is patched, nothing is added.
    details["2027-07-01"]["notes"] = "late";
    // Both days have to change alike. With different notes they would no longer join, and the
    // range would split in two.
    details["2027-07-02"]["notes"] = "late";
    test::taskResult(calendar().syncMaritimeAvailability(details, availability, true, QStringLiteral("en"), "uid-1"));
    listed = events();
    ASSERT_EQ(listed.size(), 2u);
    // The dates stayed the same, and so did the event, though its description is new.
    EXPECT_EQ(text(listed[0], "id"), firstId);
    EXPECT_EQ(text(listed[0], "description"), QStringLiteral("Booked job from Pelorin.\nNotes: late"));
    EXPECT_EQ(summaries(listed), (QStringList{"Booked availability · Pelorin", "Booked availability · Pelorin"}));

    // The days are still booked, but with the flag off the sync must clear the events it wrote
    // earlier.
    test::taskResult(calendar().syncMaritimeAvailability(details, availability, false, QStringLiteral("en"), "uid-1"));
    EXPECT_TRUE(events().empty());
}
