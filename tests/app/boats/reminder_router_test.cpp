/*
 * Checks which route a reminder payload resolves to, against a store that holds one boat and one
 * saved insurance record. The tests build JSON with document() and pass it through route(), which
 * runs the resolver on the fixture's service. The boat's id and uuid from SetUp go into the
 * payloads, because a matching id alone does not open anything. Outcomes fall into three groups: a
 * Document or Medicine match, Unavailable for an item that cannot be reached, and Nothing for
 * input that asks for no item.
 */
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/medical_kit_port.h"
#include "app/boats/reminder_router.h"
#include "app/core/json_value.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "tests/app/store/record_test.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class ReminderRouterTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below go through its service().
        RecordTest::SetUp();
        boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Αύρα")));
        // The uuid is read back from the stored boat, so the payloads carry the value the resolver
        // will compare with.
        uuid = *test::taskResult(BoatRecords::getBoat(service(), boat))->uuid();
        test::taskResult(DocumentRecords::saveDocumentRecord(service(),
                                                             Row{{"boat_id", boat},
                                                                 {"document_key", "insurance"},
                                                                 {"category_id", "documents"},
                                                                 {"enabled", 1},
                                                                 {"updated_at", "2026-12-16T12:00:00.000"}}));
    }
    ReminderRoute route(const std::optional<QString>& payload)
    {
        return test::taskResult(ReminderRouter::resolve(service(), payload));
    }
    QString document(const JsonValue::Members& members) { return QString::fromUtf8(JsonValue(members).serialize()); }

    qint64 boat = 0;
    QString uuid;
};

} // namespace

TEST_F(ReminderRouterTest, ADocumentReminderOpensItsRecord)
{
    const ReminderRoute found = route(document(
        {{"type", "document"}, {"boatId", boat}, {"key", "insurance"}, {"label", "Ασφάλεια"}, {"boatUuid", uuid}}));
    EXPECT_EQ(found.kind, ReminderRoute::Kind::Document);
    EXPECT_EQ(found.boatId, boat);
    EXPECT_EQ(found.itemName, QString::fromUtf8("Ασφάλεια"));
    EXPECT_EQ(found.categoryId, QStringLiteral("documents"));
    // Without a label the key names it.
    EXPECT_EQ(
        route(document({{"type", "document"}, {"boatId", boat}, {"key", "insurance"}, {"boatUuid", uuid}})).itemName,
        QStringLiteral("insurance"));
    // A bare word such as "settings" gives Nothing, although it is not JSON either; the broken
    // "{oops" in the next test gives Unavailable. The two results must stay distinct.
    EXPECT_EQ(route(QStringLiteral("settings")).kind, ReminderRoute::Kind::Nothing);
    EXPECT_EQ(route(std::nullopt).kind, ReminderRoute::Kind::Nothing);
}

TEST_F(ReminderRouterTest, AReminderOfAnotherBoatOrAccountOpensNothing)
{
    // The document rows differ from the working payload in one respect, so a failure points to a
    // single check. SetUp stores one boat, which makes boat + 9 an id without a row, and the
    // quoted "1" must fail for its type even if the boat's id is 1.
    const struct {
        const char* name;
        QString payload;
    } cases[] = {
        {"another account's boat under the same id",
         document({{"type", "document"}, {"boatId", boat}, {"key", "insurance"}, {"boatUuid", "someone-else"}})},
        {"no boat uuid", document({{"type", "document"}, {"boatId", boat}, {"key", "insurance"}})},
        {"boat deleted",
         document({{"type", "document"}, {"boatId", boat + 9}, {"key", "insurance"}, {"boatUuid", uuid}})},
        {"record deleted", document({{"type", "document"}, {"boatId", boat}, {"key", "tepai"}, {"boatUuid", uuid}})},
        {"no key", document({{"type", "document"}, {"boatId", boat}, {"boatUuid", uuid}})},
        {"boat id as text",
         document({{"type", "document"}, {"boatId", "1"}, {"key", "insurance"}, {"boatUuid", uuid}})},
        {"vehicle obligation", document({{"type", "vehicle-obligation"}, {"vehicleId", 1}, {"id", 2}})},
        {"not json", QStringLiteral("{oops")},
        {"not an object", QStringLiteral("[1]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(route(c.payload).kind, ReminderRoute::Kind::Unavailable) << c.name;
    EXPECT_EQ(ReminderRouter::unavailableText(QStringLiteral("en")),
              QStringLiteral("This reminder item is no longer available."));
}

TEST_F(ReminderRouterTest, AMedicineReminderFindsItsCatalogueItem)
{
    // Taking the code from the catalogue keeps the test independent of its contents, and the
    // ordering makes the choice repeatable.
    const QString code
        = database().scalar(QStringLiteral("SELECT code FROM medical_catalog ORDER BY code LIMIT 1")).toText();
    const ReminderRoute found = route(
        document({{"type", "medical"}, {"boatId", boat}, {"code", code}, {"boatUuid", uuid}}));
    EXPECT_EQ(found.kind, ReminderRoute::Kind::Medicine);
    EXPECT_EQ(found.medicineCode, code);
    EXPECT_EQ(found.catalogItem["code"].toText(), code);
    EXPECT_EQ(route(document({{"type", "medical"}, {"boatId", boat}, {"code", "NO_SUCH"}, {"boatUuid", uuid}})).kind,
              ReminderRoute::Kind::Unavailable);
}

TEST_F(ReminderRouterTest, AMedicineReminderOpensNothingWhileTheKitIsNotConnected)
{
    const QString code
        = database().scalar(QStringLiteral("SELECT code FROM medical_catalog ORDER BY code LIMIT 1")).toText();
    // This acts on the shared port instance, so the resolver sees it without being handed
    // anything. The same kind of payload resolves to Medicine in the test above, which leaves the
    // connection as the only difference.
    MedicalKitPort::instance().disconnect();
    EXPECT_EQ(route(document({{"type", "medical"}, {"boatId", boat}, {"code", code}, {"boatUuid", uuid}})).kind,
              ReminderRoute::Kind::Unavailable);
    // Documents do not need the kit.
    EXPECT_EQ(route(document({{"type", "document"}, {"boatId", boat}, {"key", "insurance"}, {"boatUuid", uuid}})).kind,
              ReminderRoute::Kind::Document);
}
