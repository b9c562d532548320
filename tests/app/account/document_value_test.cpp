/*
 * Pins down how document values turn into the service's REST JSON and back, and how field paths
 * are quoted. The tests need no server or fixture: they parse short JSON texts, convert them and
 * compare the results. They cover the exact written form, the looser forms accepted on reading,
 * the input that is refused with FormatError, and the kinds and field order kept when plain JSON
 * is converted.
 */
#include "app/account/document_database.h"
#include "app/account/document_value.h"
#include "app/core/errors.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(DocumentValueTest, EveryKindHasTheServicesRestFormAndReadsBack)
{
    const QDateTime moment(QDate(2026, 12, 16), QTime(10, 11, 12, 345), Qt::UTC);
    struct Case {
        DocumentValue value;
        const char* rest;
    };
    // Integers travel as strings: 9007199254740993 is 2^53 + 1, which a double cannot hold. 3.0
    // keeps its decimal so that it stays a double. The empty array leaves out "values" while the
    // empty map keeps "fields", and map fields keep their insertion order, here b before a.
    const Case cases[] = {
        {DocumentValue(), R"({"nullValue":null})"},
        {DocumentValue(true), R"({"booleanValue":true})"},
        {DocumentValue(qint64(9007199254740993)), R"({"integerValue":"9007199254740993"})"},
        {DocumentValue(2.5), R"({"doubleValue":2.5})"},
        {DocumentValue(3.0), R"({"doubleValue":3.0})"},
        {DocumentValue("Αιγαίο \"1\""), R"({"stringValue":"Αιγαίο \"1\""})"},
        {DocumentValue::bytes(QByteArray("\x00\xff\x10", 3)), R"({"bytesValue":"AP8Q"})"},
        {DocumentValue::timestamp(moment), R"({"timestampValue":"2026-12-16T10:11:12.345Z"})"},
        {DocumentValue::array({}), R"({"arrayValue":{}})"},
        {DocumentValue::array({DocumentValue(1), DocumentValue("a")}),
         R"({"arrayValue":{"values":[{"integerValue":"1"},{"stringValue":"a"}]}})"},
        {DocumentValue::map({{"b", DocumentValue(false)}, {"a", DocumentValue::map({})}}),
         R"({"mapValue":{"fields":{"b":{"booleanValue":false},"a":{"mapValue":{"fields":{}}}}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        // This compares bytes, so key order, spacing and number format all count.
        EXPECT_EQ(c.value.toRest().serialize(), QByteArray(c.rest));
        EXPECT_TRUE(DocumentValue::fromRest(JsonValue::parse(c.rest)) == c.value);
    }
}

TEST(DocumentValueTest, ReadsWhatTheServiceWritesAndRefusesWhatItDoesNot)
{
    // Nanosecond timestamps with an offset, integers as numbers, special doubles.
    const DocumentValue stamp = DocumentValue::fromRest(
        JsonValue::parse(R"({"timestampValue":"2026-03-29T03:30:00.123456789+02:00"})"));
    // 03:30 at +02:00 is 01:30 UTC, and the nanoseconds .123456789 are cut to the 123 milliseconds
    // that QDateTime can hold.
    EXPECT_EQ(stamp.toTimestamp(), QDateTime(QDate(2026, 3, 29), QTime(1, 30, 0, 123), Qt::UTC));
    EXPECT_EQ(DocumentValue::fromRest(JsonValue::parse(R"({"timestampValue":"2026-03-29T01:30:00Z"})")).toTimestamp(),
              QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC));
    EXPECT_EQ(DocumentValue::fromRest(JsonValue::parse(R"({"integerValue":7})")).toInt(), 7);
    EXPECT_TRUE(std::isinf(DocumentValue::fromRest(JsonValue::parse(R"({"doubleValue":"-Infinity"})")).toDouble()));

    // In order: digits with a stray letter, an unreadable time, invalid base64, a kind that is not
    // supported, two kinds in one value, and a value that is not an object.
    for (const char* bad :
         {R"({"integerValue":"12x"})", R"({"timestampValue":"yesterday"})", R"({"bytesValue":"@@"})",
          R"({"geoPointValue":{"latitude":1,"longitude":2}})", R"({"stringValue":"a","nullValue":null})", R"("text")"})
        EXPECT_THROW(DocumentValue::fromRest(JsonValue::parse(bad)), FormatError) << bad;

    // The server timestamp is an instruction for a write, not a value, so it has no REST value
    // form.
    EXPECT_THROW(DocumentValue::serverTimestamp().toRest(), FormatError);
    // The accessors do not convert between kinds: an integer read as a string throws.
    EXPECT_THROW(DocumentValue(1).toString(), FormatError);
}

TEST(DocumentValueTest, JsonKeepsItsKindsAndOrder)
{
    const DocumentValue value = DocumentValue::fromJson(
        JsonValue::parse(R"({"z":1,"a":[1.5,null,"x"],"m":{"t":true}})"));
    ASSERT_EQ(value.fields().size(), 3u);
    // z stays first although it sorts after a and m.
    EXPECT_EQ(value.fields()[0].first, QStringLiteral("z"));
    // The way the number is written decides its kind: 1 becomes an integer, 1.5 a double.
    EXPECT_EQ(value.field(QStringLiteral("z"))->kind(), DocumentValue::Kind::Integer);
    EXPECT_EQ(value.field(QStringLiteral("a"))->items()[0].kind(), DocumentValue::Kind::Double);
    EXPECT_TRUE(value.field(QStringLiteral("m"))->field(QStringLiteral("t"))->toBool());
}

TEST(DocumentValueTest, FieldPathsQuoteNamesThatAreNotPlain)
{
    EXPECT_EQ(DocumentDatabase::fieldPath({QStringLiteral("createdAt")}), QStringLiteral("createdAt"));
    EXPECT_EQ(DocumentDatabase::fieldPath({QStringLiteral("report"), QStringLiteral("at_1")}),
              QStringLiteral("report.at_1"));
    // A leading digit, a dot inside a name, or a backtick or backslash forces backticks around
    // that segment. Inside them the last two are escaped with a backslash, so the dot in a.b is
    // not taken for a separator.
    EXPECT_EQ(DocumentDatabase::fieldPath({QStringLiteral("1st"), QStringLiteral("a.b"), QStringLiteral("q`\\")}),
              QStringLiteral("`1st`.`a.b`.`q\\`\\\\`"));
}
