/*
 * Tests the manifest at the head of a boat file: its JSON form, its defaults, its refusals and the
 * range of its counts. Most tests parse a short JSON text through manifestOf and hand it to
 * fromJson, which either returns a manifest or throws. The type of the exception matters:
 * FormatError for a missing or invalid member, ArgumentError for one of the wrong kind, and
 * BoatTransferCountError for counts that do not fit.
 */
#include "app/core/errors.h"
#include "app/transfer/boat_transfer_manifest.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pelorin;

namespace {

// Parses the text only; the manifest's rules are applied by fromJson in the calling test.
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
    // Compared as text, because the order of the members is part of the format. The 11
    // milliseconds are padded to ".011", an unset vessel type is written as null and a count of 0
    // is kept.
    EXPECT_EQ(
        text,
        QByteArray("{\"version\":\"1.0\",\"format\":\"boatbackup\",\"app_version\":\"1.0.0+2\","
                   "\"created_at\":\"2026-05-03T08:09:10.011Z\",\"boat_name\":\"")
            + QStringLiteral("Αύρα").toUtf8()
            + "\",\"vessel_type\":null,\"table_counts\":{\"document_records\":3,\"boat_config\":0},\"attachment_count\":2}");

    const BoatTransferManifest read = BoatTransferManifest::fromJson(JsonValue::parse(text));
    EXPECT_EQ(read.createdAt, manifest.createdAt);
    EXPECT_EQ(read.boatName, manifest.boatName);
    EXPECT_EQ(read.tableCounts, manifest.tableCounts);
    EXPECT_EQ(read.totalCount(), 3);
}

TEST(BoatTransferManifestTest, OptionalMembersTakeTheirDefaultsAndAnyVersionTextIsAccepted)
{
    // 03:04:05 at +02:00 is 01:04:05 in UTC, and the blank between date and time is accepted. The
    // count 2.9 is cut to 2, not rounded to 3.
    const BoatTransferManifest manifest = BoatTransferManifest::fromJson(manifestOf(
        R"({"version":"7.3-beta","format":"boatbackup","created_at":"2024-01-02 03:04:05+02:00","boat_name":"Sea","table_counts":{"a":2.9}})"));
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
    // Several cases break more than one rule, and the message shows which is checked first:
    // version, format, created_at, then boat_name. With "zip" and "bad" together, the format is
    // reported. Text is quoted in the messages and a missing member appears as a bare null. An
    // empty version or a blank boat name counts as missing.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"format":"x"})", "Missing required field: version"},
        {R"({"version":"","format":"x"})", "Missing required field: version"},
        {R"({"version":"1.0","format":"zip","created_at":"bad"})",
         "Invalid format: expected \"boatbackup\", got \"zip\""},
        {R"({"version":"1.0"})", "Invalid format: expected \"boatbackup\", got null"},
        {R"({"version":"1.0","format":"boatbackup"})", "Invalid created_at: null"},
        {R"({"version":"1.0","format":"boatbackup","created_at":"yesterday"})", "Invalid created_at: \"yesterday\""},
        {R"({"version":"1.0","format":"boatbackup","created_at":"2024-01-02T00:00:00Z","boat_name":"  "})",
         "Missing required field: boat_name"},
    };
    for (const auto& c : cases) {
        try {
            BoatTransferManifest::fromJson(manifestOf(c.json));
            // Reached only if fromJson accepted the text, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.json;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.text(), QString::fromUtf8(c.message)) << c.json;
        }
    }
    // A member of the wrong kind is the caller's fault, not a format error.
    EXPECT_THROW(BoatTransferManifest::fromJson(manifestOf(R"({"version":1})")), ArgumentError);
}

TEST(BoatTransferManifestTest, CountsPastTheIntegerRangeAreRefusedAsCountErrors)
{
    // Ends in a comma: each case adds its members and the closing brace. The required members are
    // all valid, so only the counts can be refused.
    const char* const head
        = R"({"version":"1.0","format":"boatbackup","created_at":"2024-01-02T00:00:00Z","boat_name":"Sea",)";
    // The largest count is 9223372036854775807, so 2^63 is one too many. In the last two cases
    // each count fits by itself and only the sum does not: -9223372036854775807 - 2 is one below
    // the smallest value.
    const struct {
        const char* name;
        const char* members;
    } cases[] = {
        {"a real far past the range", R"("table_counts":{"a":1e300})"},
        {"a negative real far past the range", R"("table_counts":{"a":-1e300})"},
        {"2^63 as a real", R"("table_counts":{"a":9223372036854775808.0})"},
        {"the attachment count", R"("attachment_count":1e19)"},
        {"two counts whose sum overflows", R"("table_counts":{"a":9223372036854775807,"b":1})"},
        {"two counts whose sum underflows", R"("table_counts":{"a":-9223372036854775807,"b":-2})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(BoatTransferManifest::fromJson(manifestOf((QByteArray(head) + c.members + "}").constData())),
                     BoatTransferCountError);
    }

    // The edges of the range still read, and a manifest built in code reports its overflow.
    const BoatTransferManifest edge = BoatTransferManifest::fromJson(manifestOf(
        (QByteArray(head) + R"("table_counts":{"a":9223372036854775807,"b":-1,"c":-9.2e18})" + "}").constData()));
    // The largest value less 1 gives 9223372036854775806, and taking away 9.2e18 leaves
    // 23372036854775806. Added in this order, the sum stays in range at each step.
    EXPECT_EQ(edge.totalCount(), qint64(9223372036854775806) - qint64(9200000000000000000));
    BoatTransferManifest built;
    built.tableCounts = {{QStringLiteral("a"), std::numeric_limits<qint64>::max()}, {QStringLiteral("b"), 1}};
    // A manifest filled in by code has not been through fromJson, so totalCount has to check the
    // sum itself.
    EXPECT_THROW(built.totalCount(), BoatTransferCountError);
}

} // namespace
