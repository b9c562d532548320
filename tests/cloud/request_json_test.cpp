#include "cloud/request_json.h"
#include "cloud/request_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace pelorin::test {

namespace {

using cloud::Json;

std::string objectOf(size_t members)
{
    std::string text = "{";
    for (size_t i = 0; i < members; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

std::string arrayOf(size_t values, const std::string& value = "0")
{
    std::string text = "[";
    for (size_t i = 0; i < values; ++i)
        text += (i ? "," : "") + value;
    return text + "]";
}

} // namespace

// The linear parse gives exactly what the library's own parse gives, member order included.
TEST(RequestJson, ParsesAsTheLibraryDoes)
{
    const std::string texts[] = {
        R"({"b":1,"a":[true,false,null],"c":{"z":"Μαρία","y":-5,"x":1.5e300,"w":18446744073709551615}})",
        R"({"dup":1,"other":2,"dup":{"late":true}})",
        // Past the size where each open object keeps an index of its members.
        R"({"m0":0,"m1":1,"m2":2,"m3":3,"m4":4,"m5":5,"m6":6,"m7":7,"m8":8,"m3":"again","m9":9,"m0":[]})",
        R"([[],{},"",0,[{"a":[{"b":{}}]}]])",
        "\"just a text\"",
        "  42 ",
        objectOf(5000),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const Json expected = Json::parse(text);
        const Json parsed = cloud::parseRequestJson(text);
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(parsed.dump(), expected.dump());
    }
    for (const std::string text : {"", "{", R"({"a":1,})", "[1] [2]", "{\"a\" 1}", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(cloud::parseRequestJson(text).is_discarded());
    }
}

TEST(RequestJson, ShapeLimits)
{
    const struct {
        std::string text;
        bool within;
    } cases[] = {
        {objectOf(cloud::maxJsonObjectMembers), true},
        {objectOf(cloud::maxJsonObjectMembers + 1), false},
        {"{\"data\":" + objectOf(cloud::maxJsonObjectMembers + 1) + "}", false},
        {arrayOf(cloud::maxJsonArrayValues), true},
        {arrayOf(cloud::maxJsonArrayValues + 1), false},
        // Ten arrays of 100,000 hold a million values in all (the outer array one more).
        {arrayOf(9, arrayOf(cloud::maxJsonArrayValues)), true},
        {arrayOf(10, arrayOf(cloud::maxJsonArrayValues)), false},
        // Members count once per object, however the values nest.
        {arrayOf(3, objectOf(cloud::maxJsonObjectMembers)), true},
        // Not JSON at all: parsing refuses it, not the shape.
        {"{\"a\":", true},
        {"grant_type=refresh_token&refresh_token=x", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.substr(0, 60) + " of " + std::to_string(item.text.size()) + " bytes");
        EXPECT_EQ(cloud::jsonShapeWithin(item.text), item.within);
    }
}

} // namespace pelorin::test
