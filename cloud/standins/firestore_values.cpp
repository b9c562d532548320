/*
 * Checks typed document values, JSON objects whose single key names the kind, and rewrites them
 * into one canonical form. Input is meant to pass through normalizedValue or normalizedFields
 * first: compareValues dereferences parse results without testing them and so relies on that form.
 * Normalizing recurses through maps and arrays, carrying the depth along, and throws
 * InvalidArgument at the first bad part. Paths parsed by parseFieldPath drive fieldAt, setFieldAt
 * and removeFieldAt, which step through the mapValue/fields layers of nested maps. The code keeps
 * no state between calls.
 */
#include "cloud/standins/firestore_values.h"

#include "cloud/request_json.h"
#include "cloud/server_support.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace pelorin::cloud::firestore {

namespace {

// Rank in the service's order of kinds.
int kindRank(const std::string& kind)
{
    if (kind == "nullValue")
        return 0;
    if (kind == "booleanValue")
        return 1;
    // Integers and doubles share a rank, so they are ordered by numeric value and sameKind treats
    // them as alike.
    if (kind == "integerValue" || kind == "doubleValue")
        return 2;
    if (kind == "timestampValue")
        return 3;
    if (kind == "stringValue")
        return 4;
    if (kind == "bytesValue")
        return 5;
    if (kind == "referenceValue")
        return 6;
    if (kind == "geoPointValue")
        return 7;
    if (kind == "arrayValue")
        return 8;
    // Whatever is not named above ranks as a map, which holds for normalized values because
    // mapValue is the one kind left.
    return 9;
}

// Needs a non-empty object. The reference points into value and must not outlive it.
const std::string& kindOf(const Json& value)
{
    return value.begin().key();
}

// Accepts a JSON number or a decimal string, and gives nullopt for fractions, other types and
// numbers outside 64 bits.
std::optional<qint64> integerFrom(const Json& value)
{
    if (value.is_number_integer()) {
        // An unsigned number above 9223372036854775807 would turn negative in the conversion
        // below, so it is refused first.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = QByteArray::fromStdString(value.get<std::string>()).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return parsed;
}

// Any string other than the two infinities is read as NaN. That relies on normalizedValueIn having
// let through only the three special names.
double doubleOf(const Json& inner)
{
    if (inner.is_string()) {
        const std::string text = inner.get<std::string>();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    return inner.get<double>();
}

// Tries the standard alphabet, then the URL one. Aborting on errors matters: without it the first
// try would skip foreign characters and return wrong bytes. "-_8=" fails the first try, decodes to
// FB FF in the second, and is stored by the caller as "+/8=".
std::optional<QByteArray> bytesFrom(const std::string& text)
{
    for (const auto options : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                      options | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
    }
    return std::nullopt;
}

// depth: how deep the value's field lies; a document's own fields lie 1 deep and every map or
// array adds one level.
Json normalizedValueIn(const Json& value, bool insideArray, int depth);

// Callers skip this for empty containers, so an empty map or array may sit at the deepest
// permitted level while one with content there is refused.
void checkNestingDepth(int depth)
{
    if (depth > maxValueNesting)
        throw InvalidArgument("A map or array value is nested more than 20 levels deep.");
}

// Values are passed on with insideArray false, so an array within a map within an array is
// accepted; only direct nesting is refused.
Json normalizedFieldsIn(const Json& fields, int depth)
{
    if (!fields.is_object())
        throw InvalidArgument("Fields must be a map of names to values.");
    if (!fields.empty())
        checkNestingDepth(depth);
    Json out = Json::object();
    for (const auto& [name, value] : fields.items()) {
        if (name.empty() || name.size() > 1500)
            throw InvalidArgument("Field names must be non-empty and at most 1500 bytes.");
        // The names are those of one object, so each is new: no search through the earlier ones.
        appendNewMember(out, name, normalizedValueIn(value, false, depth));
    }
    return out;
}

Json normalizedValueIn(const Json& value, bool insideArray, int depth)
{
    // kindOf and begin() below need exactly one member, so this check has to come first.
    if (!value.is_object() || value.size() != 1)
        throw InvalidArgument("A value must have exactly one kind.");
    const std::string& kind = kindOf(value);
    const Json& inner = value.begin().value();
    if (kind == "nullValue") {
        if (!inner.is_null() && inner != "NULL_VALUE")
            throw InvalidArgument("Invalid nullValue.");
        return Json{{"nullValue", nullptr}};
    }
    if (kind == "booleanValue") {
        if (!inner.is_boolean())
            throw InvalidArgument("Invalid booleanValue.");
        return value;
    }
    if (kind == "integerValue") {
        const auto integer = integerFrom(inner);
        if (!integer)
            throw InvalidArgument("Invalid integerValue.");
        // Integers are kept as decimal text, so 7, "7" and "007" all end up as "7".
        return Json{{"integerValue", std::to_string(*integer)}};
    }
    if (kind == "doubleValue") {
        // A whole number is stored as a double here, keeping its kind. The special values stay
        // strings because JSON has no number literal for them.
        if (inner.is_number())
            return Json{{"doubleValue", inner.get<double>()}};
        if (inner == "NaN" || inner == "Infinity" || inner == "-Infinity")
            return value;
        throw InvalidArgument("Invalid doubleValue.");
    }
    if (kind == "timestampValue") {
        const auto time = inner.is_string() ? parseTimestamp(inner.get<std::string>()) : std::nullopt;
        if (!time)
            throw InvalidArgument("Invalid timestampValue.");
        // Rewriting puts every time in UTC: "2024-01-01T01:00:00+01:00" becomes
        // "2024-01-01T00:00:00Z".
        return Json{{"timestampValue", formatTimestamp(*time)}};
    }
    if (kind == "stringValue") {
        if (!inner.is_string())
            throw InvalidArgument("Invalid stringValue.");
        return value;
    }
    if (kind == "bytesValue") {
        const auto bytes = inner.is_string() ? bytesFrom(inner.get<std::string>()) : std::nullopt;
        if (!bytes)
            throw InvalidArgument("Invalid bytesValue.");
        return Json{{"bytesValue", bytes->toBase64().toStdString()}};
    }
    if (kind == "referenceValue") {
        if (!inner.is_string() || !inner.get<std::string>().starts_with("projects/"))
            throw InvalidArgument("Invalid referenceValue.");
        return value;
    }
    if (kind == "geoPointValue") {
        if (!inner.is_object())
            throw InvalidArgument("Invalid geoPointValue.");
        // A coordinate left out counts as 0. The range test below is negated as a whole, so a NaN,
        // for which every comparison is false, is refused too.
        const double latitude = inner.value("latitude", 0.0);
        const double longitude = inner.value("longitude", 0.0);
        if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180))
            throw InvalidArgument("Invalid geoPointValue.");
        return Json{{"geoPointValue", Json{{"latitude", latitude}, {"longitude", longitude}}}};
    }
    if (kind == "arrayValue") {
        if (insideArray)
            throw InvalidArgument("Cannot have an array value directly inside an array value.");
        if (!inner.is_object() || (inner.size() > 1) || (inner.size() == 1 && !inner.contains("values")))
            throw InvalidArgument("Invalid arrayValue.");
        Json values = Json::array();
        if (inner.contains("values")) {
            if (!inner["values"].is_array())
                throw InvalidArgument("Invalid arrayValue.");
            // The elements lie one level below the array itself, hence depth + 1.
            if (!inner["values"].empty())
                checkNestingDepth(depth + 1);
            for (const Json& element : inner["values"])
                values.push_back(normalizedValueIn(element, true, depth + 1));
        }
        // An empty array is stored without "values", whether the input had an empty list or none.
        // Code reading arrays must therefore expect the key to be missing; empty maps likewise
        // lose "fields".
        return Json{{"arrayValue", values.empty() ? Json::object() : Json{{"values", values}}}};
    }
    if (kind == "mapValue") {
        if (!inner.is_object() || (inner.size() > 1) || (inner.size() == 1 && !inner.contains("fields")))
            throw InvalidArgument("Invalid mapValue.");
        const Json fields = inner.contains("fields") ? normalizedFieldsIn(inner["fields"], depth + 1) : Json::object();
        return Json{{"mapValue", fields.empty() ? Json::object() : Json{{"fields", fields}}}};
    }
    throw InvalidArgument("Unknown value kind: " + server::echoed(kind));
}

int signOf(long double a, long double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Two integers are compared in 64 bits, because as doubles 9007199254740993 and 9007199254740992
// would be equal. Mixed pairs go through long double, so integer 2 equals double 2.0.
int compareNumbers(const Json& a, const Json& b)
{
    const Json& x = a.begin().value();
    const Json& y = b.begin().value();
    if (kindOf(a) == "integerValue" && kindOf(b) == "integerValue") {
        const qint64 i = *integerFrom(x);
        const qint64 j = *integerFrom(y);
        return i < j ? -1 : (j < i ? 1 : 0);
    }
    const long double i = kindOf(a) == "integerValue" ? (long double)*integerFrom(x) : (long double)doubleOf(x);
    const long double j = kindOf(b) == "integerValue" ? (long double)*integerFrom(y) : (long double)doubleOf(y);
    // NaN comes before every other number and equals itself.
    if (std::isnan(i) || std::isnan(j))
        return std::isnan(i) && std::isnan(j) ? 0 : (std::isnan(i) ? -1 : 1);
    return signOf(i, j);
}

} // namespace

// The value is treated as a document's own field at depth 1, so the contents of a map or array
// given here start at depth 2.
Json normalizedValue(const Json& value)
{
    return normalizedValueIn(value, false, 1);
}

Json normalizedFields(const Json& fields)
{
    return normalizedFieldsIn(fields, 1);
}

bool sameKind(const Json& a, const Json& b)
{
    return kindRank(kindOf(a)) == kindRank(kindOf(b));
}

// Returns -1, 0 or 1. Rank decides first, so any number sorts before any string; only values of
// equal rank are looked into.
int compareValues(const Json& a, const Json& b)
{
    const int rankA = kindRank(kindOf(a));
    const int rankB = kindRank(kindOf(b));
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    const Json& x = a.begin().value();
    const Json& y = b.begin().value();
    switch (rankA) {
    case 0:
        return 0;
    case 1:
        return int(x.get<bool>()) - int(y.get<bool>());
    case 2:
        return compareNumbers(a, b);
    case 3: {
        // Times are compared as instants, not text: as text, "00:00:00.5Z" would sort before
        // "00:00:00Z", since '.' precedes 'Z'.
        const Timestamp s = *parseTimestamp(x.get<std::string>());
        const Timestamp t = *parseTimestamp(y.get<std::string>());
        return s.seconds != t.seconds ? (s.seconds < t.seconds ? -1 : 1)
                                      : (s.nanos < t.nanos ? -1 : (t.nanos < s.nanos ? 1 : 0));
    }
    case 4:
    case 6: {
        // This is byte order, which for UTF-8 equals code point order, with no regard to locale.
        const int order = x.get<std::string>().compare(y.get<std::string>());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case 5: {
        // Base64 text does not sort like its bytes: F8 is "+A==" and 00 is "AA==", yet '+'
        // precedes 'A'. Hence the decoding.
        const QByteArray s = QByteArray::fromBase64(QByteArray::fromStdString(x.get<std::string>()));
        const QByteArray t = QByteArray::fromBase64(QByteArray::fromStdString(y.get<std::string>()));
        return s < t ? -1 : (t < s ? 1 : 0);
    }
    case 7: {
        const int latitude = signOf(x.value("latitude", 0.0), y.value("latitude", 0.0));
        return latitude != 0 ? latitude : signOf(x.value("longitude", 0.0), y.value("longitude", 0.0));
    }
    case 8: {
        // Stands in for the missing "values" of an empty array, as the const operator[] may not be
        // used on an absent key.
        const Json empty = Json::array();
        const Json& s = x.contains("values") ? x["values"] : empty;
        const Json& t = y.contains("values") ? y["values"] : empty;
        // The first differing element decides, and length counts only when one array is a prefix
        // of the other: [1,2] comes before [1,2,0], but [3] comes after both.
        for (size_t i = 0; i < s.size() && i < t.size(); ++i) {
            if (const int order = compareValues(s[i], t[i]))
                return order;
        }
        return s.size() < t.size() ? -1 : (t.size() < s.size() ? 1 : 0);
    }
    default: {
        // Maps compare by their keys in order, then by the values under them.
        const Json empty = Json::object();
        // Sorted copies make the result independent of the order in which the JSON holds its
        // members.
        std::map<std::string, Json> s, t;
        for (const auto& [key, field] : (x.contains("fields") ? x["fields"] : empty).items())
            s.emplace(key, field);
        for (const auto& [key, field] : (y.contains("fields") ? y["fields"] : empty).items())
            t.emplace(key, field);
        auto i = s.begin();
        auto j = t.begin();
        // At each position the key outweighs the value: {a:9} comes before {b:1}. If one map runs
        // out first, it is the smaller.
        for (; i != s.end() && j != t.end(); ++i, ++j) {
            if (i->first != j->first)
                return i->first < j->first ? -1 : 1;
            if (const int order = compareValues(i->second, j->second))
                return order;
        }
        return i == s.end() ? (j == t.end() ? 0 : -1) : 1;
    }
    }
}

// Gives the UTC instant, or nullopt for any deviation from the format, including trailing
// characters.
std::optional<Timestamp> parseTimestamp(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    const auto digits = [&](size_t at, size_t count) -> std::optional<int> {
        if (at + count > text.size())
            return std::nullopt;
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The length test comes first because it covers the fixed positions read here: 19 characters
    // of date and time plus at least one for the zone.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2), hour = digits(11, 2),
               minute = digits(14, 2), second = digits(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year < 1)
        return std::nullopt;
    size_t at = 19;
    int nanos = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int count = 0;
        // At most nine digits are taken. A tenth is left in place and then fails the zone check,
        // so finer fractions are refused rather than rounded.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 9) {
            nanos = nanos * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        // Scales to nanoseconds: ".5" gives 5 after one digit, and eight more factors of ten make
        // 500000000.
        for (int i = count; i < 9; ++i)
            nanos *= 10;
    }
    int offsetSeconds = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto offsetHours = digits(at + 1, 2), offsetMinutes = digits(at + 4, 2);
        if (!offsetHours || !offsetMinutes || at + 3 >= text.size() || text[at + 3] != ':')
            return std::nullopt;
        // The offset is subtracted at the end, so 12:00:00+02:00 yields 7200 here and becomes
        // 10:00:00 UTC.
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    // Qt rejects impossible dates such as 30 February, and times such as a second of 60, so leap
    // seconds give nullopt.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return Timestamp{QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - offsetSeconds, nanos};
}

std::string formatTimestamp(const Timestamp& time)
{
    std::string text = QDateTime::fromSecsSinceEpoch(time.seconds, Qt::UTC)
                           .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                           .toStdString();
    // Writes 3, 6 or 9 digits, the fewest that lose nothing: 500000000 gives ".500", 1234000 gives
    // ".001234" and 1500 gives ".000001500". Whole seconds get no fraction.
    if (time.nanos != 0) {
        char fraction[16];
        if (time.nanos % 1000000 == 0)
            std::snprintf(fraction, sizeof fraction, ".%03d", time.nanos / 1000000);
        else if (time.nanos % 1000 == 0)
            std::snprintf(fraction, sizeof fraction, ".%06d", time.nanos / 1000);
        else
            std::snprintf(fraction, sizeof fraction, ".%09d", time.nanos);
        text += fraction;
    }
    return text + 'Z';
}

Timestamp timestampFromMs(qint64 msSinceEpoch)
{
    // Rounds down rather than toward zero so that nanos is not negative: -1500 ms gives -2 seconds
    // and 500000000 nanos.
    const qint64 seconds = msSinceEpoch >= 0 ? msSinceEpoch / 1000 : -((-msSinceEpoch + 999) / 1000);
    return Timestamp{seconds, int(msSinceEpoch - seconds * 1000) * 1000000};
}

// Splits at dots outside backticks, so a.`b.c` gives "a" and "b.c". The result has at least one
// segment; bad input throws.
std::vector<std::string> parseFieldPath(std::string_view text)
{
    std::vector<std::string> segments;
    size_t at = 0;
    while (true) {
        std::string segment;
        if (at < text.size() && text[at] == '`') {
            ++at;
            while (true) {
                if (at >= text.size())
                    throw InvalidArgument("Unterminated field path.");
                const char c = text[at++];
                if (c == '`')
                    break;
                if (c == '\\') {
                    if (at >= text.size())
                        throw InvalidArgument("Invalid field path.");
                    // After a backslash the next character is taken literally, which lets a quoted
                    // name contain a backtick or a backslash.
                    segment += text[at++];
                } else {
                    segment += c;
                }
            }
        } else {
            while (at < text.size() && text[at] != '.') {
                const char c = text[at++];
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                    throw InvalidArgument(
                        "Invalid field path: field names with other characters must be quoted with backticks.");
                segment += c;
            }
            if (!segment.empty() && std::isdigit(static_cast<unsigned char>(segment.front())))
                throw InvalidArgument("Invalid field path: a plain field name may not start with a digit.");
        }
        // Catches an empty path, "a..b", a trailing dot and an empty pair of backticks alike.
        if (segment.empty())
            throw InvalidArgument("Invalid field path: empty field name.");
        segments.push_back(segment);
        // A path names a field at most as deep as a document may hold one.
        if (int(segments.size()) > maxValueNesting)
            throw InvalidArgument("Invalid field path: more than 20 levels deep.");
        if (at == text.size())
            return segments;
        if (text[at] != '.')
            throw InvalidArgument("Invalid field path.");
        ++at;
    }
}

// The pointer refers into fields and holds only while they stay unchanged. Null means the path is
// empty, a name is missing, or the path runs through something that is not a map.
const Json* fieldAt(const Json& fields, const std::vector<std::string>& path)
{
    const Json* level = &fields;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!level->is_object())
            return nullptr;
        const auto it = level->find(path[i]);
        if (it == level->end())
            return nullptr;
        if (i + 1 == path.size())
            return &*it;
        const auto map = it->find("mapValue");
        if (map == it->end())
            return nullptr;
        // Static because level still points to it in the next round, where the lookup then fails
        // and null is returned.
        static const Json noFields = Json::object();
        const auto inner = map->find("fields");
        level = inner == map->end() ? &noFields : &*inner;
    }
    return nullptr;
}

// Needs a non-empty path and stores value as given, without checking it. Missing maps on the way
// are created, and any other value there is replaced: setting a.b when a is integer 5 leaves a as
// a map holding only b.
void setFieldAt(Json& fields, const std::vector<std::string>& path, const Json& value)
{
    Json* level = &fields;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        // operator[] adds a null member when the name is absent, and the test below then turns it
        // into a map.
        Json& member = (*level)[path[i]];
        if (!member.is_object() || !member.contains("mapValue"))
            member = Json{{"mapValue", Json::object()}};
        Json& map = member["mapValue"];
        if (!map.contains("fields"))
            map["fields"] = Json::object();
        level = &map["fields"];
    }
    (*level)[path.back()] = value;
}

// Does nothing if the path leads nowhere, and needs at least one segment. Parents stay even when
// emptied, with an empty "fields" object that fieldAt and compareValues treat like an absent one.
void removeFieldAt(Json& fields, const std::vector<std::string>& path)
{
    Json* level = &fields;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const auto it = level->find(path[i]);
        if (it == level->end() || !it->contains("mapValue") || !(*it)["mapValue"].contains("fields"))
            return;
        level = &(*it)["mapValue"]["fields"];
    }
    level->erase(path.back());
}

} // namespace pelorin::cloud::firestore
