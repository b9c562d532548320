/*
 * Checks JSON reading, editing and writing through JsonValue, and reading a piece at a time
 * through JsonPullReader. Most tests parse a text, act on the value and compare the serialized
 * bytes, so member order, number form and escapes are all covered by one comparison. Refused text
 * is checked by the fault's wording, which carries the byte offset. The pull reader is held to the
 * whole parse: the same value where that succeeds, the same fault where it fails. Several tests
 * compare data addresses instead of contents, to prove that bytes or names are shared and not
 * copied.
 */
#include "app/core/errors.h"
#include "app/core/json_pull_reader.h"
#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/core/sql_value.h"
#include "tests/support/fault_text.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace pelorin;

namespace {
std::string text(const JsonValue& value)
{
    return value.serialize().toStdString();
}
} // namespace

TEST(Json, WritesCanonicalTextAndReadsItBackUnchanged)
{
    struct Case {
        JsonValue value;
        const char* expected;
    };
    const Case cases[] = {
        {120.0, "120.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {1e-6, "0.000001"},
        {1e-5, "0.00001"},
        {1e16, "10000000000000000.0"},
        {1.2345678901234568e20, "123456789012345680000.0"},
        {-2.5, "-2.5"},
        {-0.0, "0.0"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {3, "3"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
        {true, "true"},
        {nullptr, "null"},
        {QStringLiteral("a\u001fb"), "\"a\\u001fb\""},
        {QStringLiteral("\"\\\b\t\n\f\r\u0001/"), "\"\\\"\\\\\\b\\t\\n\\f\\r\\u0001/\""},
        {"Καλημέρα, ναύτη", "\"Καλημέρα, ναύτη\""},
        {"⚓ 😀", "\"⚓ 😀\""},
        {QStringLiteral("\uFEFFnote"), "\"\xef\xbb\xbfnote\""},
        {QStringLiteral("run \"one\" \\ two\nτρία 😀 end\u007f"), "\"run \\\"one\\\" \\\\ two\\nτρία 😀 end\x7f\""},
        {JsonValue::Members{{"zeta", 1}, {"alpha", 1.0}, {"mid", JsonValue::Array{nullptr, "x", 2}}},
         "{\"zeta\":1,\"alpha\":1.0,\"mid\":[null,\"x\",2]}"},
        {JsonValue::object(), "{}"},
        {JsonValue::array(), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(c.value), c.expected);
        // The expected text must itself be a fixed point: parsing it and writing it again gives
        // the same bytes and the same kind.
        const JsonValue parsed = JsonValue::parse(c.expected);
        EXPECT_EQ(parsed.kind(), c.value.kind());
        EXPECT_EQ(text(parsed), c.expected);
    }

    // Whitespace and the optional escapes a reader must accept disappear on writing.
    EXPECT_EQ(text(JsonValue::parse(" { \"a\\/b\" : [ 1 , 2.50 , 1E3, \"\\u00e9\\ud83d\\ude00\" ] }\r\n")),
              "{\"a/b\":[1,2.5,1000.0,\"é😀\"]}");
}

TEST(Json, RejectsMalformedTextWithItsByteOffset)
{
    struct Case {
        QByteArray input;
        const char* message;
    };
    // Text that stops early is reported at its length, so "tru" fails at 3. A fault inside a
    // string points at the offending byte or at the backslash that starts the escape, but an
    // unterminated string points at its opening quote. A number out of range points at its first
    // character, the minus sign included. With 513 brackets, the one at byte 512 is the first past
    // the limit.
    const Case cases[] = {
        {"", "Invalid JSON at byte 0: unexpected end of text"},
        {"  ", "Invalid JSON at byte 2: unexpected end of text"},
        {"[1,]", "Invalid JSON at byte 3: unexpected character ']'"},
        {"[1 2]", "Invalid JSON at byte 3: expected ',' or ']'"},
        {"{\"a\":1,}", "Invalid JSON at byte 7: expected a quoted member name"},
        {"{\"a\" 1}", "Invalid JSON at byte 5: expected ':'"},
        {"{a:1}", "Invalid JSON at byte 1: expected a quoted member name"},
        {"{\"a\":1", "Invalid JSON at byte 6: unexpected end of text"},
        {"{} x", "Invalid JSON at byte 3: unexpected text after the value"},
        {"1 2", "Invalid JSON at byte 2: unexpected text after the value"},
        {"tru", "Invalid JSON at byte 3: unexpected end of text"},
        {"True", "Invalid JSON at byte 0: unexpected character 'T'"},
        {"NaN", "Invalid JSON at byte 0: unexpected character 'N'"},
        {"'a'", "Invalid JSON at byte 0: unexpected character '''"},
        {"01", "Invalid JSON at byte 1: leading zero in number"},
        {"-01", "Invalid JSON at byte 2: leading zero in number"},
        {"1.", "Invalid JSON at byte 2: expected a digit after the decimal point"},
        {".5", "Invalid JSON at byte 0: unexpected character '.'"},
        {"+1", "Invalid JSON at byte 0: unexpected character '+'"},
        {"-", "Invalid JSON at byte 1: unexpected end of text"},
        {"1e+", "Invalid JSON at byte 3: expected a digit in the exponent"},
        {"[9223372036854775808]", "Invalid JSON at byte 1: integer out of range"},
        {"-9223372036854775809", "Invalid JSON at byte 0: integer out of range"},
        {"1e400", "Invalid JSON at byte 0: number out of range"},
        {"\"abc", "Invalid JSON at byte 0: unterminated string"},
        {"\"a\tb\"", "Invalid JSON at byte 2: control character in string"},
        {"\"\\x\"", "Invalid JSON at byte 1: invalid escape"},
        {"\"\\u12g4\"", "Invalid JSON at byte 1: invalid \\u escape"},
        {"\"\\ud800\"", "Invalid JSON at byte 1: unpaired surrogate"},
        {"\"\\udc00\\ud800\"", "Invalid JSON at byte 1: unpaired surrogate"},
        {"\"\\ud800\\u0041\"", "Invalid JSON at byte 1: unpaired surrogate"},
        {"\xef\xbb\xbf{}", "Invalid JSON at byte 0: unexpected byte 0xef"},
        {"\"\xff\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xce\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xc0\xaf\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xe0\x80\xaf\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xed\xa0\x80\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xf4\x90\x80\x80\"", "Invalid JSON at byte 1: invalid UTF-8"},
        {QByteArray(513, '[') + QByteArray(513, ']'), "Invalid JSON at byte 512: nesting deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        try {
            JsonValue::parse(c.input);
            // Records the failure without leaving the loop, so the remaining cases still run. A
            // fault of a type other than FormatError is not caught here and fails the test as
            // well.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.text().toStdString(), c.message);
        }
    }

    // The deepest nesting allowed still reads.
    const QByteArray deepest = QByteArray(512, '[') + QByteArray(512, ']');
    EXPECT_EQ(text(JsonValue::parse(deepest)), deepest.toStdString());
}

TEST(Json, NestedObjectsKeepMemberOrderThroughEdits)
{
    // Keys are deliberately out of alphabetical order at both levels, so a container that sorts
    // them would change the text.
    const QByteArray source = R"({"zeta":{"b":[3,{"y":null,"x":false}],"a":"Ζ"},"alpha":-0.5,"mid":{},"n":7})";
    JsonValue root = JsonValue::parse(source);
    EXPECT_EQ(text(root), source.toStdString());
    EXPECT_EQ(root.keys(), (QStringList{"zeta", "alpha", "mid", "n"}));
    EXPECT_EQ(root.value("zeta").value("b").at(1).keys(), (QStringList{"y", "x"}));

    root.insert("alpha", 2); // replaced in place
    root.insert("beta", "new"); // appended
    EXPECT_TRUE(root.remove("mid"));
    // The second removal finds nothing and says so by returning false, without throwing.
    EXPECT_FALSE(root.remove("mid"));
    EXPECT_EQ(text(root), R"({"zeta":{"b":[3,{"y":null,"x":false}],"a":"Ζ"},"alpha":2,"n":7,"beta":"new"})");

    // A repeated key keeps its first place and its last value, also in objects large enough
    // to be read through a key index.
    EXPECT_EQ(text(JsonValue::parse(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
    // Writes k40 down to k1, then k3 and k40 again: 42 members in the text, 40 in the object. Both
    // repeats come last, so their values win while their places stay those of the first spelling.
    QByteArray many = "{";
    for (int i = 40; i > 0; --i)
        many += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
    many += "\"k3\":\"last\",\"k40\":0}";
    const JsonValue large = JsonValue::parse(many);
    EXPECT_EQ(large.size(), 40);
    EXPECT_EQ(large.keys().first(), "k40");
    EXPECT_EQ(large.keys().last(), "k1");
    EXPECT_EQ(large.value("k40").toInt(), 0);
    EXPECT_EQ(large.value("k3").toString(), "last");
    // k40 stands at index 0, so k3 stands at 40 - 3 = 37, where it was first met and not at the
    // end.
    EXPECT_EQ(large.keys().indexOf("k3"), 37);
}

TEST(Json, KindsStayApartAndUnwritableValuesThrow)
{
    const JsonValue parsed = JsonValue::parse(R"({"i":1,"r":1.0,"s":"1"})");
    EXPECT_EQ(parsed.value("i").toInt(), 1);
    EXPECT_EQ(parsed.value("r").toReal(), 1.0);
    EXPECT_EQ(parsed.value("i").toNumber(), 1.0);
    // Equality looks at the kind before the number: integer 1 and real 1.0 differ, although
    // toNumber gives 1.0 for the integer too.
    EXPECT_FALSE(parsed.value("i") == parsed.value("r"));
    // find tells a missing member from one that holds null; value gives null for a missing one, so
    // it cannot.
    EXPECT_EQ(parsed.find("missing"), nullptr);
    EXPECT_TRUE(parsed.value("missing").isNull());
    // The message is part of what is checked, which EXPECT_THROW cannot see. A real is refused as
    // an integer even when it is whole, as 1.0 is here.
    try {
        parsed.value("r").toInt();
        ADD_FAILURE() << "a real read as an integer";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.text(), "Expected an integer in JSON, found a real number");
    }
    EXPECT_THROW(parsed.value("s").toNumber(), FormatError);
    EXPECT_THROW(parsed.value("i").value("x"), FormatError);
    EXPECT_THROW(JsonValue(1).append(2), FormatError);

    // JSON has no spelling for NaN or the infinities, so they must end in a fault and not in text
    // that no reader accepts.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(JsonValue(JsonValue::Array{1, bad}).serialize(), FormatError);
    EXPECT_THROW(JsonValue(QString(QChar(0xd800))).serialize(), FormatError);
    // Both halves of a surrogate pair are present but in the wrong order, so neither has a partner
    // and no UTF-8 can be written for them.
    EXPECT_THROW(JsonValue(QString::fromUtf16(u"\xdc00\xd800")).serialize(), FormatError);
}

TEST(Json, PlainAsciiTextIsAStringHeldAsItsBytes)
{
    // 3000 bytes give 4000 base64 characters with no padding, all within the plain set.
    const QByteArray base64 = QByteArray(3000, '\xa7').toBase64();
    const JsonValue held = JsonValue::fromPlainAscii(base64);
    EXPECT_TRUE(held.isString());
    // Compared in both directions, since one side holds bytes and the other a QString, and either
    // may be the left operand.
    EXPECT_EQ(held, JsonValue(QString::fromLatin1(base64)));
    EXPECT_EQ(JsonValue(QString::fromLatin1(base64)), held);
    EXPECT_FALSE(held == JsonValue(QStringLiteral("other")));
    EXPECT_EQ(held.toString(), QString::fromLatin1(base64));
    // EXPECT_EQ on two char pointers compares addresses, not text: the value must hand back the
    // very buffer it was given.
    EXPECT_EQ(held.toUtf8().constData(), base64.constData());
    EXPECT_EQ(held.toSqlValue(), SqlValue(QString::fromLatin1(base64)));
    EXPECT_EQ(held.serialize(), '"' + base64 + '"');
    // Space and tilde lie at the edges of printable ASCII, and the slash is written without an
    // escape.
    EXPECT_EQ(JsonValue::fromPlainAscii(" ~!/").serialize(), "\" ~!/\"");

    for (const QByteArray& refused :
         {QByteArray("a\"b"), QByteArray("a\\b"), QByteArray("a\nb"), QByteArray("caf\xc3\xa9")})
        EXPECT_THROW(JsonValue::fromPlainAscii(refused), ArgumentError);
    // Every byte at the edges of the plain set, at every place of a text checked eight bytes at
    // a time and then one by one, and beside bytes that are far from the edges.
    for (int byte = 0; byte < 256; ++byte) {
        // The plain set is 0x20 to 0x7f without the quote and the backslash. It includes 0x7f,
        // which the writer also leaves as it is, so plain bytes can go out between quotes
        // unchanged.
        const bool plain = byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
        for (const char filler : {'A', '~', ' '}) {
            // 19 bytes are two blocks of eight and three left over, so places 0 to 15 fall in the
            // blocks and 16 to 18 in the tail.
            for (int at = 0; at < 19; ++at) {
                QByteArray text(19, filler);
                text[at] = char(byte);
                SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << at << " among '" << filler << "'");
                if (plain)
                    EXPECT_NO_THROW(JsonValue::fromPlainAscii(text));
                else
                    EXPECT_THROW(JsonValue::fromPlainAscii(text), ArgumentError);
            }
        }
    }

    // Long strings read back write the same bytes however they are held; a long plain one is
    // read without widening, so its bytes come out without a copy.
    const QByteArray run(2000, 'q');
    // In order: plain throughout; plain until an escape at the very end; plain until a character
    // beyond ASCII at the very end; and a long name beside a long value. The middle two make the
    // reader change course after 2000 bytes.
    const QByteArray documents[] = {
        "[\"" + base64 + "\"]",
        "[\"" + run + "\\n\"]",
        "[\"" + run + "é\"]",
        "{\"" + run + "\":\"" + run + "\"}",
    };
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.right(12).toStdString());
        EXPECT_EQ(JsonValue::parse(document).serialize(), document);
    }
    const JsonValue parsed = JsonValue::parse("[\"" + base64 + "\"]").at(0);
    EXPECT_EQ(parsed, held);
    // Both temporaries live until the comparison is done, so equal addresses mean one shared
    // buffer. A value that had to convert would build a new array for each call.
    EXPECT_EQ(parsed.toUtf8().constData(), parsed.toUtf8().constData());
}

TEST(Json, ObjectsOfAListShareTheNamesTheySpellAlike)
{
    // Rows alike, rows that differ in a name's tail, its length, an escape or a letter outside
    // ASCII, a name written with an escape before the same name plain, a row with one member
    // more and one with one less, and names in a nested object beside those of its parent.
    const QByteArray text = R"([{"id":1,"name":"a"},{"id":2,"name":"b"},{"id":3,"names":"c"},)"
                            R"({"id":4,"nam":"d"},{"i\u0064":5,"name":"e"},{"id":6,"name":"f"},)"
                            R"({"id":7,"név":"g"},{"id":8,"name":"h","extra":true},{"id":9},)"
                            R"({"id":10,"name":{"id":"x","name":"y"}},{"id":11,"name":"i"}])";
    const JsonValue rows = JsonValue::parse(text);
    EXPECT_EQ(rows.serialize(),
              R"([{"id":1,"name":"a"},{"id":2,"name":"b"},{"id":3,"names":"c"},)"
              R"({"id":4,"nam":"d"},{"id":5,"name":"e"},{"id":6,"name":"f"},)"
              R"({"id":7,"név":"g"},{"id":8,"name":"h","extra":true},{"id":9},)"
              R"({"id":10,"name":{"id":"x","name":"y"}},{"id":11,"name":"i"}])");
    // Returns a QString copy, which shares its buffer with the member it came from. The address
    // checks below therefore see the stored name's own data.
    const auto name = [&rows](qsizetype row, size_t member) { return rows.at(row).members()[member].first; };
    EXPECT_EQ(name(1, 0).constData(), name(0, 0).constData());
    EXPECT_EQ(name(1, 1).constData(), name(0, 1).constData());
    EXPECT_EQ(name(10, 1).constData(), name(7, 1).constData());
    EXPECT_EQ(name(5, 0).constData(), name(4, 0).constData());
    // Row 9 lies between these two and holds a nested object with the same names. Reading it must
    // not disturb the sharing among the outer rows.
    EXPECT_EQ(name(10, 0).constData(), name(5, 0).constData());
    EXPECT_NE(name(2, 1).constData(), name(1, 1).constData());
    // The nested object's names are read on their own.
    EXPECT_EQ(rows.at(9).value(QStringLiteral("name")).members()[1].first, QStringLiteral("name"));
}

TEST(Json, MembersMovedInKeepTheRulesOfMembersCopiedIn)
{
    // A repeated key keeps its first place and its last value either way.
    const JsonValue::Members members{{"a", 1}, {"b", JsonValue::Array{"x"}}, {"a", 3}, {"c", "Ζ"}};
    const JsonValue copied(members);
    // A copy is made to be moved from, so the const list stays whole for the other constructor and
    // both start from the same members, the repeated key included.
    JsonValue::Members moving = members;
    const JsonValue moved(std::move(moving));
    EXPECT_EQ(text(moved), R"({"a":3,"b":["x"],"c":"Ζ"})");
    EXPECT_TRUE(moved == copied);

    // Keys known to be distinct are taken as they stand, in their order.
    const JsonValue distinct = JsonValue::objectOfDistinct({{"z", 1}, {"a", JsonValue::object()}, {"m", nullptr}});
    EXPECT_TRUE(distinct.isObject());
    EXPECT_EQ(text(distinct), R"({"z":1,"a":{},"m":null})");
    EXPECT_EQ(text(JsonValue::objectOfDistinct({})), "{}");
}

TEST(Json, TakesListsAndMembersOutWithoutCopies)
{
    JsonValue document = JsonValue::parse(R"({"rows":[{"a":1},{"a":2}],"kept":true})");
    // Taking a member leaves null under its key, so the object keeps its size and order. A list or
    // object emptied by takeItems or takeMembers stays a list or object, as the [] and {} below
    // show.
    JsonValue rows = document.take("rows");
    EXPECT_EQ(text(document), R"({"rows":null,"kept":true})");
    EXPECT_TRUE(document.take("missing").isNull());
    const JsonValue::Array items = rows.takeItems();
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(text(rows), "[]");
    // items is const, so the element is copied before its members are taken.
    JsonValue first = items.front();
    EXPECT_EQ(first.takeMembers().front().first, QStringLiteral("a"));
    EXPECT_EQ(text(first), "{}");
    EXPECT_THROW(JsonValue(1).takeItems(), FormatError);
    // An empty list is still not an object: the wrong kind throws and is not answered with an
    // empty result.
    EXPECT_THROW(JsonValue::array().takeMembers(), FormatError);
    EXPECT_THROW(JsonValue::array().take("a"), FormatError);
}

TEST(Json, ConvertsRowsAndVariantsKeepingKinds)
{
    const Row row{{"uuid", "b-1"}, {"length", 12.0}, {"berths", 4}, {"notes", nullptr}};
    const JsonValue json = JsonValue::fromRow(row);
    EXPECT_EQ(text(json), R"({"uuid":"b-1","length":12.0,"berths":4,"notes":null})");
    EXPECT_TRUE(JsonValue::parse(json.serialize()).toRow() == row);
    // A row gets the integer 1 for true, so a boolean does not survive a trip through a row as a
    // boolean.
    EXPECT_TRUE(JsonValue::parse(R"({"on":true})").toRow()["on"] == SqlValue(1));
    // Raw bytes have no JSON kind and are refused, not turned into text. In the other direction a
    // row cannot hold a list, so toRow refuses one.
    EXPECT_THROW(JsonValue::fromRow(Row{{"data", QByteArray("\x01", 1)}}), ArgumentError);
    EXPECT_THROW(JsonValue::parse(R"({"a":[1]})").toRow(), FormatError);

    // 1 << 40 is 1099511627776, beyond 32 bits, so a conversion that narrowed to int would show.
    const QVariantList list{QVariant(), 7, qlonglong(1) << 40, 2.0, QString("x"), true, QStringList{"p", "q"}};
    EXPECT_EQ(text(JsonValue::fromVariant(list)), R"([null,7,1099511627776,2.0,"x",true,["p","q"]])");
    // QVariantMap orders its keys, so a comes before b whatever the order here. The same ordering
    // puts l between i and r in the last check of this test.
    EXPECT_EQ(text(JsonValue::fromVariant(QVariantMap{{"b", 1}, {"a", 1.5}})), R"({"a":1.5,"b":1})");
    // The largest unsigned 64-bit number lies above the largest qint64, the range of a JSON
    // integer, and is refused instead of wrapping to -1.
    EXPECT_THROW(JsonValue::fromVariant(QVariant::fromValue(std::numeric_limits<qulonglong>::max())), ArgumentError);
    EXPECT_THROW(JsonValue::fromVariant(QByteArray("raw")), ArgumentError);

    const QVariant back = JsonValue::parse(R"({"i":2,"r":2.0,"l":[null,"s"]})").toVariant();
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map["i"].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(map["r"].metaType().id(), QMetaType::Double);
    // JSON null comes back as an invalid QVariant, the same form that fromVariant accepts as null
    // above.
    EXPECT_FALSE(map["l"].toList()[0].isValid());
    EXPECT_EQ(text(JsonValue::fromVariant(back)), R"({"i":2,"l":[null,"s"],"r":2.0})");
}

namespace {

// The members of an object read a piece at a time: lists by their items, the rest whole.
JsonValue pulledJson(const QByteArray& text)
{
    JsonPullReader reader(text);
    JsonValue out = JsonValue::object();
    reader.enterObject();
    // nextMember returns no key once the object closes. Each key's value must be consumed, by
    // skipNull, the list loop or read, before the next key is asked for.
    while (const std::optional<QString> key = reader.nextMember()) {
        // Tried before the list branch, because a null under a list key is not an array that could
        // be entered. When the value is not null, it is left for the branches below.
        if (reader.skipNull()) {
            out.insert(*key, JsonValue());
        } else if (key->startsWith(QLatin1String("list"))) {
            reader.enterArray();
            JsonValue::Array items;
            while (reader.nextItem())
                items.push_back(reader.read());
            out.insert(*key, JsonValue(std::move(items)));
        } else {
            out.insert(*key, reader.read());
        }
    }
    // Checks what follows the object: without this call the stray x in {"a":1} x would go
    // unnoticed.
    reader.finish();
    return out;
}

} // namespace

TEST(Json, APulledTextGivesWhatParsingItWholeGivesAndFailsWhereItFails)
{
    for (const char* valid : {R"({"list":[1,{"b":2.5,"c":[true]}],"c":null,"d":"x\u00e9","list2":[]})", "{}",
                              " { \"list\" : [ \"a\" , 2 ] , \"e\" : { } } "}) {
        SCOPED_TRACE(valid);
        EXPECT_EQ(pulledJson(valid).serialize(), JsonValue::parse(valid).serialize());
    }
    for (const char* malformed : {R"({"list":[1,]})", R"({"list":[1 2]})", R"({"a" 1})", R"({"a":1,})", R"({"a":1} x)",
                                  R"({"a":1)", R"({"a":"\ud800"})", R"({"list":[nul]})"}) {
        SCOPED_TRACE(malformed);
        const QString whole = test::formatFaultText([&] { JsonValue::parse(malformed); });
        // Guards the comparison below: if the whole parse accepted the text, two empty faults
        // would match and prove nothing.
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(test::formatFaultText([&] { pulledJson(malformed); }), whole);
    }
    // A piece of another kind than the reader expects.
    EXPECT_THROW(pulledJson("[1]"), FormatError);
    // A list key holding an object is refused on entering it, although the text itself is valid
    // JSON.
    EXPECT_THROW(pulledJson(R"({"list":{}})"), FormatError);
}

// A value read as plain bytes in place where it can be, and whole where it cannot: the two
// reads together must give what the whole read alone gives, and the reader must stand after
// the value either way.
TEST(Json, APlainStringIsReadInPlaceAndAnyOtherValueIsLeftWhole)
{
    const QByteArray longPlain = QByteArray(3000, 'Q') + "+/=09";
    struct Case {
        QByteArray value;
        bool inPlace;
    };
    const Case cases[] = {
        {"\"" + longPlain + "\"", true},
        {R"("ab")", true},
        {R"("")", true},
        {R"("a\u0041")", false}, // an escape: only a whole read decodes it
        {R"("a\"b")", false}, // the first quote is escaped, not the end
        {"\"\xce\xb1\"", false}, // UTF-8 beyond ASCII
        {"\"a\tb\"", false}, // a control character is refused by the whole read
        {"12", false},
        {"null", false},
        {R"({"a":"b"})", false},
        {R"("unterminated)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.left(40).toStdString());
        // The spaces around the value check that the reader skips them before it and stands
        // correctly after it.
        const QByteArray text = "{\"k\": " + c.value + " }";
        JsonValue whole;
        // Stays empty when the whole parse succeeds, and so doubles as the mark of a valid text in
        // the checks below.
        QString wholeFault;
        try {
            whole = JsonValue::parse(text).value(QStringLiteral("k"));
        } catch (const FormatError& error) {
            wholeFault = error.text();
        }
        JsonPullReader reader(text);
        reader.enterObject();
        ASSERT_EQ(reader.nextMember(), QStringLiteral("k"));
        // The result is a view that owns nothing, so text must outlive it.
        const std::optional<QByteArrayView> plain = reader.readPlainString();
        EXPECT_EQ(plain.has_value(), c.inPlace);
        try {
            // An attempt that finds no plain string must consume nothing, since read() then starts
            // on the same value from its beginning.
            const JsonValue pulled = plain ? JsonValue(QString::fromLatin1(*plain)) : reader.read();
            EXPECT_EQ(reader.nextMember(), std::nullopt);
            reader.finish();
            EXPECT_TRUE(wholeFault.isEmpty()) << "read without the fault the whole read has";
            EXPECT_EQ(pulled, whole);
        } catch (const FormatError& error) {
            // When the whole parse succeeded, wholeFault is empty and any fault raised here fails
            // the comparison.
            EXPECT_EQ(error.text(), wholeFault);
        }
    }
}
