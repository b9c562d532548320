/*
 * Checks that a Boat survives being written and read in its two forms, a database row with
 * snake_case columns and a JSON object with camelCase keys. Two samples, one filled in and one
 * nearly empty, are written, read back and compared, both within a form and across the two. A
 * table of cases then takes the filled sample, changes or removes one field and reads it again,
 * expecting either a stated value or a FormatError. The last test deals mainly with values that a
 * row can carry and JSON cannot. The fixture pins the time zone because the samples hold local
 * times.
 */
#include "app/boats/boat.h"
#include "app/core/errors.h"
#include "tests/support/test_environment.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace pelorin;

namespace {

// Pins the time zone before each test body runs, so that times written without an offset mean the
// same instant on whichever machine runs the tests.
class BoatTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
};

// The values are picked to strain the writers: quotes and a line break need escaping in JSON,
// Greek needs UTF-8, 9.0 must not shrink to 9, and -3 shows that a negative count is kept. The
// flags cover true, false and unset, which must stay three different states. One time has six
// fraction digits and the other three, so a writer that used a fixed precision would fail the
// comparison. The table test also starts from this boat, so changing a value here can change what
// its cases prove.
Boat fullBoat()
{
    return Boat({
        .id = 7,
        .uuid = QStringLiteral("5f0c7a5e-8f4e-4c4b-9a55-1d2f3e4a5b6c"),
        .name = QStringLiteral("Αύρα"),
        .vesselType = QStringLiteral("Sailing Yacht"),
        .flag = QStringLiteral("Greece"),
        .portOfRegistry = QStringLiteral("Πειραιάς"),
        .registrationNumber = QStringLiteral("Ν.Π. 1234"),
        .callSign = QStringLiteral("SV1234"),
        .mmsi = QStringLiteral("239123456"),
        .hin = QStringLiteral("GR-ABC12345D404"),
        .eRegistryNumber = QStringLiteral("E-55"),
        .lengthOverallMeters = 12.5,
        .grossTonnage = 9.0,
        .maximumPersons = 10,
        .imoNumber = QStringLiteral("IMO 9074729"),
        .passengerBerths = -3,
        .certificateType = QStringLiteral("ΠΑΣ"),
        .certificateNumber = QStringLiteral("42"),
        .certificateAuthority = QStringLiteral("ΚΛ Πειραιά"),
        .certificateIssueDate = QStringLiteral("2024-05-01"),
        .certificateExpiryDate = QStringLiteral("2029-05-01"),
        .ownerLegalName = QStringLiteral("Sea \"Ltd\""),
        .ownerTaxId = QStringLiteral("EL123456789"),
        .ownerRepresentative = QStringLiteral("Μ. Παππάς"),
        .ownerAddress = QStringLiteral("Akti 1\nPiraeus"),
        .ownerPhone = QStringLiteral("+30 210 000"),
        .ownerEmail = QStringLiteral("owner@example.com"),
        .registryActive = true,
        .monthlyDeparturePermit = false,
        .constructionYear = 1998,
        .hullMaterial = QStringLiteral("wood"),
        .eRegistryDate = QStringLiteral("2023-01-02"),
        .crewRequired = std::nullopt,
        .traditionalCertified = true,
        .qualifyingWooden = false,
        .createdAt = IsoTimestamp::parse(QStringLiteral("2025-03-14T09:26:53.589123")),
        .updatedAt = IsoTimestamp::parse(QStringLiteral("2025-07-01T23:59:59.000")),
    });
}

// Sets only the name and the two times, the least the tests build a Boat from; the other fields
// show how unset values are written.
Boat bareBoat()
{
    // This is a local time, so it needs the pinned zone. In Athens the clocks go from 03:00 to
    // 04:00 on this day, which puts 04:05:06.007 just after the skipped hour. The 7 milliseconds
    // check that leading zeros of the fraction are kept.
    const IsoTimestamp at(QDateTime(QDate(2026, 3, 29), QTime(4, 5, 6, 7)));
    return Boat({.name = QStringLiteral("Nameless"), .createdAt = at, .updatedAt = at});
}

// The order matters as well as the names, since the test compares this list with the row's columns
// position by position. A new field needs an entry here, in kJsonKeys and in the expected size of
// 37.
const QStringList kRowColumns = {"id",
                                 "uuid",
                                 "name",
                                 "vessel_type",
                                 "flag",
                                 "port_of_registry",
                                 "registration_number",
                                 "call_sign",
                                 "mmsi",
                                 "hin",
                                 "e_registry_number",
                                 "length_overall_meters",
                                 "gross_tonnage",
                                 "maximum_persons",
                                 "imo_number",
                                 "passenger_berths",
                                 "certificate_type",
                                 "certificate_number",
                                 "certificate_authority",
                                 "certificate_issue_date",
                                 "certificate_expiry_date",
                                 "owner_legal_name",
                                 "owner_tax_id",
                                 "owner_representative",
                                 "owner_address",
                                 "owner_phone",
                                 "owner_email",
                                 "registry_active",
                                 "monthly_departure_permit",
                                 "construction_year",
                                 "hull_material",
                                 "e_registry_date",
                                 "crew_required",
                                 "traditional_certified",
                                 "qualifying_wooden",
                                 "created_at",
                                 "updated_at"};

// Holds the same 37 fields as kRowColumns but not in the same order: eRegistryNumber,
// lengthOverallMeters, grossTonnage and maximumPersons come after eRegistryDate here, while the
// row has them right after hin. Neither list can therefore be derived from the other by changing
// the spelling alone.
const QStringList kJsonKeys = {"id",
                               "uuid",
                               "name",
                               "vesselType",
                               "flag",
                               "portOfRegistry",
                               "registrationNumber",
                               "callSign",
                               "mmsi",
                               "hin",
                               "imoNumber",
                               "passengerBerths",
                               "certificateType",
                               "certificateNumber",
                               "certificateAuthority",
                               "certificateIssueDate",
                               "certificateExpiryDate",
                               "ownerLegalName",
                               "ownerTaxId",
                               "ownerRepresentative",
                               "ownerAddress",
                               "ownerPhone",
                               "ownerEmail",
                               "registryActive",
                               "monthlyDeparturePermit",
                               "constructionYear",
                               "hullMaterial",
                               "eRegistryDate",
                               "eRegistryNumber",
                               "lengthOverallMeters",
                               "grossTonnage",
                               "maximumPersons",
                               "crewRequired",
                               "traditionalCertified",
                               "qualifyingWooden",
                               "createdAt",
                               "updatedAt"};

} // namespace

// Comparing serialized bytes, not just values, also catches a changed key order, a different
// number format or a lost fraction digit.
TEST_F(BoatTest, WrittenRecordsRoundTripByteForByteInBothForms)
{
    for (const Boat& boat : {fullBoat(), bareBoat()}) {
        // Names the boat in a failure message, since both go through the same assertions.
        SCOPED_TRACE(boat.name().toStdString());
        const Row row = boat.toMap();
        EXPECT_EQ(row.columns(), kRowColumns);
        EXPECT_EQ(Boat::fromMap(row).toMap(), row);

        // Parsing starts from the bytes and not from the JsonValue in memory, so whatever the text
        // itself loses would show up.
        const QByteArray json = boat.toJson().serialize();
        EXPECT_EQ(boat.toJson().keys(), kJsonKeys);
        EXPECT_EQ(Boat::fromJson(JsonValue::parse(json)).toJson().serialize(), json);
        // Either form read back gives the other form unchanged too.
        EXPECT_EQ(Boat::fromJson(JsonValue::parse(json)).toMap(), row);
        // Crossing the forms proves that neither holds something the other drops. A field left out
        // of one reader would come back unset and change the output.
        EXPECT_EQ(Boat::fromMap(row).toJson().serialize(), json);
    }

    // The round trips would also pass if writer and reader shared the same mistake, so some stored
    // values are spelled out here. The times keep their own precision, six digits in one and .000
    // in the other.
    const Row full = fullBoat().toMap();
    EXPECT_EQ(full["created_at"], SqlValue("2025-03-14T09:26:53.589123"));
    EXPECT_EQ(full["updated_at"], SqlValue("2025-07-01T23:59:59.000"));
    // A row stores flags as the integers 1 and 0, and an unset flag as NULL, which is not the same
    // as 0.
    EXPECT_EQ(full["registry_active"], SqlValue(1));
    EXPECT_EQ(full["monthly_departure_permit"], SqlValue(0));
    EXPECT_TRUE(full["crew_required"].isNull());
    EXPECT_TRUE(full["length_overall_meters"].isReal());
    const QByteArray json = fullBoat().toJson().serialize();
    // Matching a run of neighbouring keys checks their order, the real written as 9.0 next to the
    // integer 10, and an unset flag written as null instead of being left out.
    EXPECT_TRUE(
        json.contains(R"("grossTonnage":9.0,"maximumPersons":10,"crewRequired":null,"traditionalCertified":true)"));
    // In JSON the flags are real booleans, not the 1 and 0 of the row.
    EXPECT_TRUE(json.contains(R"("registryActive":true,"monthlyDeparturePermit":false)"));

    // Unset fields still take up a column, so the size stays 37. Their content differs by field:
    // mmsi is an empty text, while id, uuid and vessel_type are NULL.
    const Row bare = bareBoat().toMap();
    EXPECT_EQ(bare.size(), 37);
    EXPECT_TRUE(bare["id"].isNull());
    EXPECT_TRUE(bare["uuid"].isNull());
    EXPECT_EQ(bare["mmsi"], SqlValue(""));
    EXPECT_TRUE(bare["vessel_type"].isNull());
}

// Each case changes one field of the full boat. The first group must be read with the stated
// result, the second must be refused.
TEST_F(BoatTest, LenientValuesReadAsStatedAndBadOnesFail)
{
    enum class Form { Row, Json };
    // One case for one form. The value has three states: a plain value, a null JsonValue that is
    // stored as null, and an empty optional that removes the field. The last two are tested apart
    // because a reader could treat them differently.
    struct Case {
        const char* name;
        Form form;
        const char* field; // column or key
        std::optional<JsonValue> value; // none: the field is left out
        std::function<bool(const Boat&)> holds; // null: the read must fail
    };
    // A default-constructed JsonValue is the null value; the cases use it where the field is
    // present but null.
    const JsonValue missing;
    // Gives the differently typed lambdas one type, so they can share a table with the nullptr
    // entries that mark a refused read.
    auto isOk = [](auto check) { return std::function<bool(const Boat&)>(check); };
    // The two forms differ on flags. A row flag is true for 1 or 1.0, and 0, 2 or the text "1"
    // read as false without an error, whereas a JSON flag given as 1 or "true" is refused. Reals
    // given for counts lose their fraction toward zero, so 12.9 becomes 12 and -3.7 becomes -3,
    // not -4. An id gets no such leniency: even 7.0 is refused.
    const std::vector<Case> cases = {
        {"real truncates toward zero", Form::Row, "maximum_persons", JsonValue(12.9),
         isOk([](const Boat& b) { return b.maximumPersons() == 12; })},
        {"negative real truncates toward zero", Form::Json, "passengerBerths", JsonValue(-3.7),
         isOk([](const Boat& b) { return b.passengerBerths() == -3; })},
        {"json real truncates", Form::Json, "maximumPersons", JsonValue(12.9),
         isOk([](const Boat& b) { return b.maximumPersons() == 12; })},
        {"integer becomes real", Form::Row, "length_overall_meters", JsonValue(12), isOk([](const Boat& b) {
             // The comparison with 12.0 would also hold for an integer, so the written row is
             // checked for its type too.
             return b.lengthOverallMeters() == 12.0 && b.toMap()["length_overall_meters"].isReal();
         })},
        {"json integer becomes real", Form::Json, "grossTonnage", JsonValue(3),
         isOk([](const Boat& b) { return b.toJson().serialize().contains("\"grossTonnage\":3.0"); })},
        {"row flag 1", Form::Row, "registry_active", JsonValue(1),
         isOk([](const Boat& b) { return b.registryActive() == true; })},
        {"row flag 1.0", Form::Row, "registry_active", JsonValue(1.0),
         isOk([](const Boat& b) { return b.registryActive() == true; })},
        {"row flag 0", Form::Row, "registry_active", JsonValue(0),
         isOk([](const Boat& b) { return b.registryActive() == false; })},
        {"row flag 2", Form::Row, "registry_active", JsonValue(2),
         isOk([](const Boat& b) { return b.registryActive() == false; })},
        {"row flag text 1", Form::Row, "registry_active", JsonValue("1"),
         isOk([](const Boat& b) { return b.registryActive() == false; })},
        {"row flag NULL", Form::Row, "registry_active", missing,
         isOk([](const Boat& b) { return !b.registryActive(); })},
        {"row flag absent", Form::Row, "crew_required", std::nullopt,
         isOk([](const Boat& b) { return !b.crewRequired(); })},
        {"json flag false", Form::Json, "qualifyingWooden", JsonValue(false),
         isOk([](const Boat& b) { return b.qualifyingWooden() == false; })},
        {"json flag absent", Form::Json, "registryActive", std::nullopt,
         isOk([](const Boat& b) { return !b.registryActive(); })},
        {"null text of the five reads empty", Form::Row, "port_of_registry", missing, isOk([](const Boat& b) {
             // Writing the boat again yields an empty text, so a NULL in this column does not
             // survive a read and a write.
             return b.portOfRegistry().isEmpty() && b.toMap()["port_of_registry"] == SqlValue("");
         })},
        {"absent text of the five reads empty", Form::Json, "hin", std::nullopt,
         isOk([](const Boat& b) { return b.hin() == QString("") && b.toJson().value("hin") == JsonValue(""); })},
        {"texts are not trimmed", Form::Json, "flag", JsonValue("  Malta "),
         isOk([](const Boat& b) { return b.flag() == QString("  Malta "); })},
        {"blank separator and zone", Form::Row, "created_at", JsonValue("2025-03-14 09:26:53.5+02:00"),
         isOk([](const Boat& b) {
             // A time with an offset is converted to UTC: 09:26:53.5 at +02:00 becomes
             // 07:26:53.500Z. The single fraction digit is padded to three, and the Z keeps the
             // time apart from local ones, which are written without it.
             return b.createdAt().isUtc() && b.toMap()["created_at"] == SqlValue("2025-03-14T07:26:53.500Z");
         })},
        {"date alone", Form::Json, "updatedAt", JsonValue("2025-03-14"),
         isOk([](const Boat& b) { return b.toMap()["updated_at"] == SqlValue("2025-03-14T00:00:00.000"); })},
        {"fraction beyond microseconds", Form::Row, "updated_at", JsonValue("2025-03-14T09:26:53.1234567"),
         isOk([](const Boat& b) { return b.toMap()["updated_at"] == SqlValue("2025-03-14T09:26:53.123456"); })},

        {"real id", Form::Row, "id", JsonValue(7.0), nullptr},
        {"json real id", Form::Json, "id", JsonValue(7.5), nullptr},
        {"text id", Form::Json, "id", JsonValue("7"), nullptr},
        {"text in a number", Form::Row, "maximum_persons", JsonValue("12"), nullptr},
        {"boolean in a number", Form::Json, "lengthOverallMeters", JsonValue(true), nullptr},
        {"boolean in an integer", Form::Json, "constructionYear", JsonValue(false), nullptr},
        {"number in a json flag", Form::Json, "registryActive", JsonValue(1), nullptr},
        {"text in a json flag", Form::Json, "crewRequired", JsonValue("true"), nullptr},
        {"number in a text", Form::Row, "vessel_type", JsonValue(3), nullptr},
        {"array in a text", Form::Json, "uuid", JsonValue::array(), nullptr},
        {"name absent", Form::Json, "name", std::nullopt, nullptr},
        {"name null", Form::Row, "name", missing, nullptr},
        {"created_at absent", Form::Row, "created_at", std::nullopt, nullptr},
        {"createdAt null", Form::Json, "createdAt", missing, nullptr},
        {"unparsable timestamp", Form::Row, "updated_at", JsonValue("14/03/2025"), nullptr},
        {"timestamp as a number", Form::Json, "updatedAt", JsonValue(1741944413), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading is put off into a lambda so that an exception is raised inside EXPECT_THROW and
        // not while the case is being prepared. Each call builds a fresh full boat, so no case
        // sees the change made by another.
        auto read = [&]() -> Boat {
            if (c.form == Form::Row) {
                Row row = fullBoat().toMap();
                // This asks whether a value was given at all. A null JsonValue counts as given and
                // is stored as NULL; only an empty optional removes the column.
                if (c.value)
                    row.set(QLatin1String(c.field), c.value->toSqlValue());
                else
                    row.remove(QLatin1String(c.field));
                return Boat::fromMap(row);
            }
            JsonValue json = fullBoat().toJson();
            if (c.value)
                json.insert(QLatin1String(c.field), *c.value);
            else
                json.remove(QLatin1String(c.field));
            return Boat::fromJson(json);
        };
        // An empty std::function tests as false, which is how a nullptr entry selects the branch
        // that expects a failure.
        if (c.holds) {
            EXPECT_TRUE(c.holds(read()));
        } else {
            EXPECT_THROW(read(), FormatError);
        }
    }
}

TEST_F(BoatTest, ValuesOnlyTheRowFormCanHoldFail)
{
    // JSON has no notation for these two, so they can reach the reader only through a row. Neither
    // can be truncated to an integer year, so the lenient rule for reals must not apply to them.
    const double notFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double value : notFinite) {
        Row row = fullBoat().toMap();
        row.set(QStringLiteral("construction_year"), value);
        EXPECT_THROW(Boat::fromMap(row), FormatError);
    }
    // The bytes spell a valid address, so it is the blob type alone that is refused.
    Row row = fullBoat().toMap();
    row.set(QStringLiteral("owner_email"), QByteArray("owner@example.com"));
    EXPECT_THROW(Boat::fromMap(row), FormatError);
    // Starts again from a clean row; otherwise the blob left in owner_email would make this read
    // fail as well.
    row = fullBoat().toMap();
    // A blob in a flag column is no error: like 2 or the text "1" it is simply not 1, so it reads
    // as false. The explicit length makes it exactly one byte.
    row.set(QStringLiteral("registry_active"), QByteArray("\x01", 1));
    EXPECT_EQ(Boat::fromMap(row).registryActive(), false);

    // The reader expects an object, so an array fails as a whole before any field matters.
    EXPECT_THROW(Boat::fromJson(JsonValue::array()), FormatError);
    // Building a Boat directly without its times is a caller's mistake and raises ArgumentError,
    // whereas bad stored data raises FormatError.
    EXPECT_THROW(Boat({.name = QStringLiteral("No times")}), ArgumentError);
}
