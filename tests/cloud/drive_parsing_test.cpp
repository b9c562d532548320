/*
 * Calls the parsers and value helpers for Drive and Firestore requests directly with literal
 * inputs, with no server or store in between. The tests run tables of accepted inputs against
 * expected results, then lists of inputs that must be refused. Refusal takes a different shape by
 * function: field masks, multipart bodies and timestamps come back empty, Drive queries throw
 * ArgumentError, and Firestore values and paths throw InvalidArgument. A change to how a function
 * reports bad input therefore has to be matched in its loop here.
 */
#include "app/core/errors.h"
#include "cloud/json_nesting.h"
#include "cloud/standins/drive_query.h"
#include "cloud/standins/field_mask.h"
#include "cloud/standins/firestore_values.h"
#include "cloud/standins/multipart_related.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelorin::test {

using cloud::Json;

TEST(FieldMaskTest, SelectsNestedMembers)
{
    // The second file has no parents on purpose: selecting files(parents) must keep its place in
    // the array as an empty object, not drop the entry.
    const Json list = {{"kind", "drive#fileList"},
                       {"nextPageToken", "t"},
                       {"files", {{{"id", "1"}, {"name", "a"}, {"parents", {"p"}}}, {{"id", "2"}, {"name", "b"}}}}};
    struct Case {
        const char* fields;
        Json expected;
    };
    // A bare name selects the whole member and absorbs a narrower selection of it in either order,
    // so files(id),files and files,files(id) both give complete files. A name that the data lacks
    // is no error here; it just selects nothing.
    const Case cases[] = {
        {"nextPageToken,files(id,name)",
         {{"nextPageToken", "t"}, {"files", {{{"id", "1"}, {"name", "a"}}, {{"id", "2"}, {"name", "b"}}}}}},
        {"files/id", {{"files", {{{"id", "1"}}, {{"id", "2"}}}}}},
        {" files ( parents ) ", {{"files", {{{"parents", {"p"}}}, Json::object()}}}},
        {"files(id),files", {{"files", list["files"]}}},
        {"files,files(id)", {{"files", list["files"]}}},
        {"*", list},
        {"files(*)", {{"files", list["files"]}}},
        {"missing", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const auto mask = cloud::FieldMask::parse(c.fields);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->apply(list), c.expected);
    }
    for (const char* bad : {"", "files(id", "files()", "a,,b", "fi*les", "*/id", "files)"})
        EXPECT_FALSE(cloud::FieldMask::parse(bad)) << bad;
}

TEST(DriveQueryTest, KeywordsPrecedenceAndEscapes)
{
    cloud::DriveFile file;
    file.name = QStringLiteral("it's \\ here");
    file.mimeType = QStringLiteral("application/json");
    file.parent = QStringLiteral("root-id");
    file.trashed = false;
    // One second after the epoch, so the range case below puts it exactly on the inclusive lower
    // bound and 1 ms under the upper one: 1000 >= 1000 and 1000 < 1001.
    file.modifiedMs = 1000;
    struct Case {
        const char* query;
        bool matches;
    };
    const Case cases[] = {
        {"name = 'it\\'s \\\\ here'", true},
        {"'root' in parents AND trashed = false", true},
        {"'root-id' in parents and trashed != false", false},
        {"name = 'x' or mimeType = 'application/json' and trashed = false", true},
        {"(name = 'x' or mimeType = 'application/json') and trashed = true", false},
        {"not not name contains 'HERE'", true},
        {"modifiedTime >= '1970-01-01T00:00:01Z' and modifiedTime < '1970-01-01T00:00:01.001Z'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // The second argument is the id that the alias 'root' stands for. The file's parent is
        // root-id, so 'root' in parents holds here and fails below, where another root is passed.
        EXPECT_EQ(cloud::DriveQuery::parse(c.query).matches(file, QStringLiteral("root-id")), c.matches);
    }
    EXPECT_FALSE(cloud::DriveQuery::parse("'root' in parents").matches(file, QStringLiteral("other-root")));
    // Operators depend on the field: name has no ordering and trashed has no contains. The last
    // query reaches the parser with a single backslash before a space, which is not an escape it
    // knows.
    for (const char* bad : {"", "name", "name = ", "name = x", "name = 'a' or", "(name = 'a'", "name = 'a')",
                            "'a' in children", "modifiedTime > 'soon'", "name < 'a'", "trashed contains 'x'",
                            "name = 'a' ; drop", "name = 'it\\'s \\ here'"})
        EXPECT_THROW(cloud::DriveQuery::parse(bad), ArgumentError) << bad;
}

TEST(MultipartRelatedTest, SplitsMetadataAndMedia)
{
    // Each part's content, decoded, as the drive stores it.
    struct Parsed {
        std::string contentType;
        QByteArray content;
    };
    // Joins the two steps, splitting the body and then decoding each part through the same source.
    // Either one can fail, and both failures end as nullopt, so the refusal cases below do not
    // tell which step objected.
    const auto parse = [](const std::string& contentType,
                          const std::string& body) -> std::optional<std::vector<Parsed>> {
        const cloud::ByteSource source = cloud::byteSourceOf(body);
        const auto parts = cloud::parseMultipartRelated(contentType, source);
        if (!parts)
            return std::nullopt;
        std::vector<Parsed> parsed;
        for (const cloud::MultipartPart& part : *parts) {
            Parsed one{part.contentType, {}};
            // Content arrives in pieces that must be appended in order, as one part may take
            // several calls.
            if (!cloud::eachMultipartPiece(part, source, [&](const char* data, qint64 length) {
                    one.content.append(data, length);
                    return true;
                }))
                return std::nullopt;
            parsed.push_back(one);
        }
        return parsed;
    };
    const auto parts = parse(
        "multipart/related; boundary=\"==b==\"",
        "preamble\r\n--==b==\r\nContent-Type: application/json\r\n\r\n{\"name\":\"a\"}\r\n--==b==\r\n"
        "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n/w==\r\n--==b==--\r\n");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ(parts->at(0).contentType, "application/json");
    EXPECT_EQ(parts->at(0).content, "{\"name\":\"a\"}");
    EXPECT_EQ(parts->at(1).contentType, "image/jpeg");
    // AAEC decodes to 00 01 02 and /w== to ff, with the line break inside the base64 skipped. The
    // explicit length is needed because the content starts with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(parts->at(1).content, QByteArray("\x00\x01\x02\xff", 4));

    // Binary content with line breaks of its own stays as it is.
    const auto lf = parse("multipart/related; boundary=xyz",
                          "--xyz\n\n{}\n--xyz\nContent-Type: text/plain\n\nline 1\r\nline 2\n\n--xyz--");
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->at(0).content, "{}");
    EXPECT_EQ(lf->at(1).content, "line 1\r\nline 2\n");

    // A part larger than a read of the body, its delimiter across two reads.
    const std::string large(3 * 1024 * 1024 - 5, 'L');
    // Neither part has headers: the blank line follows the delimiter at once, and that is
    // accepted.
    const auto spread = parse("multipart/related; boundary=xyz",
                              "--xyz\r\n\r\n{}\r\n--xyz\r\n\r\n" + large + "\r\n--xyz--");
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->at(1).content, QByteArray::fromStdString(large));

    const std::string type = "multipart/related; boundary=xyz";
    // The two base64 bodies are framed correctly and fail in their content alone: AA= is an
    // incomplete group of four, and AA==AAAA has data after the padding.
    for (const char* body : {"no delimiter", "--xyz\r\nContent-Type: a\r\n\r\nunterminated", "--xyz\r\nno blank line",
                             "--xyz\r\nContent-Transfer-Encoding: base64\r\n\r\nAA=\r\n--xyz--",
                             "--xyz\r\nContent-Transfer-Encoding: base64\r\n\r\nAA==AAAA\r\n--xyz--"})
        EXPECT_FALSE(parse(type, body)) << body;
    EXPECT_FALSE(parse("multipart/form-data; boundary=xyz", "--xyz\r\n\r\n{}\r\n--xyz--"));
}

TEST(JsonNestingTest, CountsOnlyBracketsOutsideTexts)
{
    // nested(3) gives [[[]]], so the argument is the deepest level reached.
    const auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    // The limit is 64 levels whatever the bracket kind: an object around 63 arrays passes, around
    // 64 it fails. In the second text case the quote follows an escaped backslash, so it closes
    // the text and the 100 brackets after it count.
    const struct {
        std::string text;
        bool within;
    } cases[] = {
        {nested(64), true},
        {nested(65), false},
        {"{\"a\":" + nested(63) + "}", true},
        {"{\"a\":" + nested(64) + "}", false},
        // Brackets inside texts, escaped quotes included, open nothing.
        {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", true},
        {"[\"\\\\\"" + std::string(100, '[') + "]", false},
        // Closers before openers do not make room for deeper nesting.
        {std::string(100, ']') + nested(65), false},
        {"", true},
    };
    // The texts need not be valid JSON, as the empty one shows; only depth is judged. Failure
    // output is cut to 80 characters because some texts run to hundreds of brackets.
    for (const auto& c : cases)
        EXPECT_EQ(cloud::jsonNestingWithin(c.text), c.within) << c.text.substr(0, 80);
}

TEST(FirestoreValuesTest, MapsAndArraysNestAtMostTwentyLevels)
{
    namespace fs = cloud::firestore;
    // A document's own field lies one level deep; every map or array adds one.
    const std::function<Json(int, bool)> fieldOfDepth = [&](int levels, bool arrays) {
        // The function calls itself through the captured reference, which is why it has a
        // std::function type instead of auto.
        if (levels == 1)
            return Json{{"integerValue", "1"}};
        const Json inner = fieldOfDepth(levels - 1, arrays);
        return arrays
            ? Json{{"arrayValue", {{"values", Json::array({Json{{"mapValue", {{"fields", {{"m", inner}}}}}}})}}}}
            : Json{{"mapValue", {{"fields", {{"m", inner}}}}}};
    };
    for (const bool arrays : {false, true}) {
        SCOPED_TRACE(arrays ? "arrays" : "maps");
        const int most = arrays ? 10 : 20; // an array holds a map here, so each step is two levels
        // With maps, 20 and 21 levels are hit exactly. With arrays, n steps make 1 + 2 * (n - 1)
        // levels, so 10 steps give 19 and 11 give 21.
        EXPECT_NO_THROW(fs::normalizedFields(Json{{"f", fieldOfDepth(most, arrays)}}));
        EXPECT_THROW(fs::normalizedFields(Json{{"f", fieldOfDepth(most + 1, arrays)}}), fs::InvalidArgument);
    }
    // The letters a to t make 20 segments, and u is the 21st.
    EXPECT_NO_THROW(fs::parseFieldPath("a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t"));
    EXPECT_THROW(fs::parseFieldPath("a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u"), fs::InvalidArgument);
}

TEST(FirestoreValuesTest, OrderTimestampsAndFieldPaths)
{
    namespace fs = cloud::firestore;
    // Kinds first, then values; integers and doubles compare as numbers.
    const std::vector<Json> ascending = {
        {{"nullValue", nullptr}},
        {{"booleanValue", false}},
        {{"doubleValue", "NaN"}},
        {{"integerValue", "-5"}},
        {{"doubleValue", 1.5}},
        {{"integerValue", "2"}},
        {{"timestampValue", "2026-01-01T00:00:00Z"}},
        {{"timestampValue", "2026-01-01T00:00:00.000001Z"}},
        {{"stringValue", "B"}},
        {{"stringValue", "a"}},
        {{"bytesValue", "AA=="}},
        {{"arrayValue", Json::object()}},
        {{"arrayValue", {{"values", {{{"integerValue", "1"}}}}}}},
        {{"mapValue", {{"fields", {{"a", {{"integerValue", "1"}}}}}}}},
    };
    // Neighbours alone are compared, so a new value must be inserted at its sorted place. NaN
    // sorts below the other numbers, "B" before "a" by character code, and an arrayValue without
    // values counts as an empty array.
    for (size_t i = 0; i + 1 < ascending.size(); ++i)
        EXPECT_LT(fs::compareValues(ascending[i], ascending[i + 1]), 0)
            << ascending[i].dump() << " < " << ascending[i + 1].dump();
    EXPECT_EQ(fs::compareValues({{"integerValue", "2"}}, {{"doubleValue", 2.0}}), 0);

    // Fractions are written with three, six or nine digits, whichever holds the value: .5 becomes
    // .500, .000120 keeps six. A zone offset is converted to UTC, which can change the date.
    for (const auto& [given, normalized] : std::vector<std::pair<std::string, std::string>>{
             {"2026-03-05T09:07:00Z", "2026-03-05T09:07:00Z"},
             {"2026-03-05T09:07:00.5Z", "2026-03-05T09:07:00.500Z"},
             {"2026-03-05T09:07:00.123456789Z", "2026-03-05T09:07:00.123456789Z"},
             {"2026-03-05T09:07:00.000120Z", "2026-03-05T09:07:00.000120Z"},
             {"2026-03-05T00:30:00+03:00", "2026-03-04T21:30:00Z"}}) {
        const auto time = fs::parseTimestamp(given);
        ASSERT_TRUE(time) << given;
        EXPECT_EQ(fs::formatTimestamp(*time), normalized);
    }
    for (const char* bad :
         {"2026-03-05", "2026-02-30T00:00:00Z", "2026-03-05T09:07:00", "2026-03-05T09:07:00.Z", "2026-03-05T25:00:00Z"})
        EXPECT_FALSE(fs::parseTimestamp(bad)) << bad;
    // Times before the epoch round down to the second: -1 ms is second -1 plus 999 ms, not second
    // 0 with a negative fraction.
    EXPECT_EQ(fs::formatTimestamp(fs::timestampFromMs(-1)), "1969-12-31T23:59:59.999Z");

    EXPECT_EQ(fs::parseFieldPath("backupReport.boats"), (std::vector<std::string>{"backupReport", "boats"}));
    // Backticks quote a segment, so the dot inside does not split it, and a backslash lets it
    // contain a backtick itself.
    EXPECT_EQ(fs::parseFieldPath("`odd.name`.`back\\`tick`"), (std::vector<std::string>{"odd.name", "back`tick"}));
    for (const char* bad : {"", "a..b", "a.", "1abc", "with space", "`open"})
        EXPECT_THROW(fs::parseFieldPath(bad), fs::InvalidArgument) << bad;

    Json fields = Json::object();
    // The object is empty, so the map "a" has to be created on the way to "b".
    fs::setFieldAt(fields, {"a", "b"}, Json{{"integerValue", "1"}});
    ASSERT_TRUE(fs::fieldAt(fields, {"a", "b"}));
    EXPECT_EQ(*fs::fieldAt(fields, {"a", "b"}), (Json{{"integerValue", "1"}}));
    fs::removeFieldAt(fields, {"a", "b"});
    EXPECT_FALSE(fs::fieldAt(fields, {"a", "b"}));
}

} // namespace pelorin::test
