#include "app/core/errors.h"
#include "app/transfer/boat_transfer_manifest.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

JsonValue manifestOf(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

TEST(BoatTransferManifestTest, WritesItsMembersInOrderAndReadsThemBack)
{
    BoatTransferManifest manifest;
    manifest.version = QStringLiteral("1.0");
    manifest.appVersion = QStringLiteral("1.0.0+2");
    manifest.createdAt = QDateTime(QDate(2026, 5, 3), QTime(8, 9, 10, 11), Qt::UTC);
    manifest.boatName = QStringLiteral("Αύρα");
    manifest.tableCounts = {{QStringLiteral("document_records"), 3}, {QStringLiteral("boat_config"), 0}};
    manifest.attachmentCount = 2;
    const QByteArray text = manifest.toJson().serialize();
    EXPECT_EQ(text, QByteArray("{\"version\":\"1.0\",\"format\":\"boatbackup\",\"app_version\":\"1.0.0+2\","
                               "\"created_at\":\"2026-05-03T08:09:10.011Z\",\"boat_name\":\"") + QStringLiteral("Αύρα").toUtf8()
                  + "\",\"vessel_type\":null,\"table_counts\":{\"document_records\":3,\"boat_config\":0},\"attachment_count\":2}");

    const BoatTransferManifest read = BoatTransferManifest::fromJson(JsonValue::parse(text));
    EXPECT_EQ(read.createdAt, manifest.createdAt);
    EXPECT_EQ(read.boatName, manifest.boatName);
    EXPECT_EQ(read.tableCounts, manifest.tableCounts);
    EXPECT_EQ(read.totalCount(), 3);
}

TEST(BoatTransferManifestTest, OptionalMembersTakeTheirDefaultsAndAnyVersionTextIsAccepted)
{
    const BoatTransferManifest manifest = BoatTransferManifest::fromJson(
        manifestOf(R"({"version":"7.3-beta","format":"boatbackup","created_at":"2024-01-02 03:04:05+02:00","boat_name":"Sea","table_counts":{"a":2.9}})"));
    EXPECT_EQ(manifest.version, QStringLiteral("7.3-beta"));
    EXPECT_EQ(manifest.appVersion, QStringLiteral("unknown"));
    EXPECT_FALSE(manifest.vesselType);
    EXPECT_EQ(manifest.attachmentCount, 0);
    EXPECT_EQ(manifest.createdAt, QDateTime(QDate(2024, 1, 2), QTime(1, 4, 5), Qt::UTC));
    ASSERT_EQ(manifest.tableCounts.size(), 1u);
    EXPECT_EQ(manifest.tableCounts[0].second, 2);
}

TEST(BoatTransferManifestTest, RefusesManifestsByItsRulesInOrder)
{
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"format":"x"})", "Missing required field: version"},
        {R"({"version":"","format":"x"})", "Missing required field: version"},
        {R"({"version":"1.0","format":"zip","created_at":"bad"})", "Invalid format: expected \"boatbackup\", got \"zip\""},
        {R"({"version":"1.0"})", "Invalid format: expected \"boatbackup\", got null"},
        {R"({"version":"1.0","format":"boatbackup"})", "Invalid created_at: null"},
        {R"({"version":"1.0","format":"boatbackup","created_at":"yesterday"})", "Invalid created_at: \"yesterday\""},
        {R"({"version":"1.0","format":"boatbackup","created_at":"2024-01-02T00:00:00Z","boat_name":"  "})", "Missing required field: boat_name"},
    };
    for (const auto& c : cases) {
        try {
            BoatTransferManifest::fromJson(manifestOf(c.json));
            ADD_FAILURE() << c.json;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.text(), QString::fromUtf8(c.message)) << c.json;
        }
    }
    // A member of the wrong kind is the caller's fault, not a format error.
    EXPECT_THROW(BoatTransferManifest::fromJson(manifestOf(R"({"version":1})")), ArgumentError);
}

} // namespace
