#include "app/backup/backup_outline.h"
#include "app/core/errors.h"
#include "tests/support/fault_text.h"

#include <gtest/gtest.h>

using namespace pelorin;

// Members kept or passed over a piece at a time: what is kept is what a whole parse gives, the
// rest is still held to the same rules.
TEST(BackupOutline, KeptMembersAreAsAWholeParseGivesThemAndTheRestIsPassedOver)
{
    const QByteArray text
        = R"({"a":1,"skip":[{"deep":[[[]]]},"x",{"o":{"p":null}}],"b":{"c":[2]},"a":"last","schemaVersion":13})";
    const BackupOutline outline = BackupOutline::read(
        text, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("none")});
    ASSERT_TRUE(outline.object);
    EXPECT_EQ(outline.kept.serialize(), QByteArray(R"({"a":"last","b":{"c":[2]}})"));
    EXPECT_EQ(outline.member(QStringLiteral("skip")).size, 3);
    EXPECT_EQ(outline.version, JsonValue(13));
    EXPECT_FALSE(outline.report.has_value());
    EXPECT_EQ(BackupOutline::read("{}", {QStringLiteral("a")}).kept.serialize(), QByteArray("{}"));
    EXPECT_FALSE(BackupOutline::read(" [1, {\"a\": 2}] ", {QStringLiteral("a")}).object);

    for (const char* malformed : {R"({"skip":[1,]})", R"({"skip":{"a" 1}})", R"([1] x)", R"({"a":1,"skip":[)", ""}) {
        SCOPED_TRACE(malformed);
        const QString whole = test::formatFaultText([&] { JsonValue::parse(malformed); });
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(test::formatFaultText([&] { BackupOutline::read(malformed, {QStringLiteral("a")}); }), whole);
    }
}
