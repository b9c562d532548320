/*
 * Keeps one JSON value in a variant and converts it to and from text, SQL values, rows and
 * QVariant. Accessors are strict: asking for another kind throws FormatError through
 * jsonWrongKind. A string has two forms, a QString or PlainAscii bytes that need no escaping, and
 * code that opens the variant has to test for the bytes before it asks for a QString. Objects are
 * lists in insertion order searched from the front, so filling one through insert costs more per
 * member as it grows.
 */
#include "app/core/json_value.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/row.h"
#include "app/core/sql_value.h"

#include <cstring>
#include <limits>

namespace pelorin {

namespace {

QString jsonKindName(JsonValue::Kind kind)
{
    switch (kind) {
    case JsonValue::Kind::Null:
        return QStringLiteral("null");
    case JsonValue::Kind::Bool:
        return QStringLiteral("a boolean");
    case JsonValue::Kind::Integer:
        return QStringLiteral("an integer");
    case JsonValue::Kind::Real:
        return QStringLiteral("a real number");
    case JsonValue::Kind::String:
        return QStringLiteral("a string");
    case JsonValue::Kind::Array:
        return QStringLiteral("an array");
    case JsonValue::Kind::Object:
        return QStringLiteral("an object");
    }
    return {};
}

[[noreturn]] void jsonWrongKind(JsonValue::Kind wanted, JsonValue::Kind found)
{
    throw FormatError(QStringLiteral("Expected %1 in JSON, found %2").arg(jsonKindName(wanted), jsonKindName(found)));
}

// The first exact match wins, and -1 means there is none. The callers turn that into a null, a new
// member or a false.
qsizetype jsonMemberIndex(const JsonValue::Members& members, const QString& key)
{
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key)
            return qsizetype(i);
    return -1;
}

} // namespace

// Going through insert folds repeated names: the first place is kept, with the last value.
JsonValue::JsonValue(const Members& members) : m_value(Members())
{
    for (const Member& member : members)
        insert(member.first, member.second);
}

// Same folding as the copying constructor, but names and values are moved. The search has to run
// before the member is moved from.
JsonValue::JsonValue(Members&& members) : m_value(Members())
{
    Members& list = std::get<Members>(m_value);
    list.reserve(members.size());
    for (Member& member : members) {
        const qsizetype i = jsonMemberIndex(list, member.first);
        if (i < 0)
            list.push_back(std::move(member));
        else
            list[size_t(i)].second = std::move(member.second);
    }
}

// Skips the search for repeats, which saves time on large objects. The caller must see to it that
// the names differ: a repeat would stay in the list, and find would reach only the first.
JsonValue JsonValue::objectOfDistinct(Members members)
{
    JsonValue object;
    object.m_value = std::move(members);
    return object;
}

// An empty text counts as plain. The loop gathers marks over the whole text and does not stop at
// the first bad byte.
bool JsonValue::isPlainAscii(QByteArrayView text)
{
    // Eight bytes at a time: a byte at or above 0x80 shows in its own top bit, one below 0x20
    // or equal to a quote or a backslash in the top bit of the usual subtract-and-mask tests,
    // which are exact once no byte has its top bit set. Megabytes of base64 pass through here.
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 tops = 0x8080808080808080ULL;
    const char* bytes = text.data();
    // Of 20 bytes, 16 go through the word loop and the last 4 are tested one by one.
    const qsizetype whole = text.size() / 8 * 8;
    quint64 marks = 0;
    for (qsizetype i = 0; i < whole; i += 8) {
        quint64 word;
        // memcpy because the text may start at any address. Byte order does not matter, as each
        // byte gets the same tests.
        std::memcpy(&word, bytes + i, sizeof word);
        // The XOR turns a matching byte into zero, and subtracting one from zero sets the top bit:
        // 0x22 gives 0, then 0xff. For 'A' it gives 0x63, then 0x62, and the top bit stays clear.
        const quint64 quote = word ^ (ones * '"');
        const quint64 backslash = word ^ (ones * '\\');
        marks |= word | ((word - ones * 0x20) & ~word) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash);
    }
    bool plain = (marks & tops) == 0;
    for (qsizetype i = whole; i < text.size(); ++i)
        plain &= isPlainAsciiUnit(uchar(bytes[i]));
    return plain;
}

// The check guards a rule other methods lean on: toString reads these bytes as Latin-1, which
// equals UTF-8 only for ASCII. There is no minimum length here, unlike in JsonReader.
JsonValue JsonValue::fromPlainAscii(QByteArray text)
{
    if (!isPlainAscii(text))
        throw ArgumentError(QStringLiteral("Text held as plain ASCII has a byte that JSON escapes"));
    return JsonValue(PlainAscii{std::move(text)});
}

// The tree holds its own copies of names and strings, so the text may go once this returns.
JsonValue JsonValue::parse(QByteArrayView utf8)
{
    return JsonReader(utf8).readDocument();
}

QByteArray JsonValue::serialize() const
{
    QByteArray out;
    // The reserve sets capacity only; a wrong estimate cannot change the output.
    out.reserve(JsonWriter::estimatedSize(*this));
    JsonWriter(out).write(*this);
    return out;
}

// The way a string is held must not show: bytes and a QString with the same text are equal.
bool JsonValue::operator==(const JsonValue& other) const
{
    const auto* ascii = std::get_if<PlainAscii>(&m_value);
    const auto* otherAscii = std::get_if<PlainAscii>(&other.m_value);
    if (ascii && other.isString())
        return otherAscii ? ascii->bytes == otherAscii->bytes : QLatin1StringView(ascii->bytes) == other.toString();
    // Swaps the sides so that the bytes are on the left. The swapped call returns from the branch
    // above, so this goes one level deep.
    if (otherAscii && isString())
        return other == *this;
    // The kinds must match, so integer 1 differs from real 1.0. Objects compare as lists, so the
    // order of members counts.
    return m_value == other.m_value;
}

bool JsonValue::toBool() const
{
    if (!isBool())
        jsonWrongKind(Kind::Bool, kind());
    return std::get<bool>(m_value);
}

// Nothing is converted: a real such as 3.0 is refused.
qint64 JsonValue::toInt() const
{
    if (!isInteger())
        jsonWrongKind(Kind::Integer, kind());
    return std::get<qint64>(m_value);
}

double JsonValue::toReal() const
{
    if (!isReal())
        jsonWrongKind(Kind::Real, kind());
    return std::get<double>(m_value);
}

// Takes either kind of number. Integers beyond 2^53 may be rounded, and for anything else the
// error comes from toReal and names a real number as the kind expected.
double JsonValue::toNumber() const
{
    if (isInteger())
        return double(std::get<qint64>(m_value));
    return toReal();
}

QString JsonValue::toString() const
{
    // Has to come first: isString holds for this form too, but std::get<QString> would throw on
    // it. A new QString is built on each call.
    if (const auto* ascii = std::get_if<PlainAscii>(&m_value))
        return QString::fromLatin1(ascii->bytes);
    if (!isString())
        jsonWrongKind(Kind::String, kind());
    return std::get<QString>(m_value);
}

QByteArray JsonValue::toUtf8() const
{
    if (const auto* ascii = std::get_if<PlainAscii>(&m_value))
        return ascii->bytes;
    return toString().toUtf8();
}

// None means only that no bytes are held; the value may still be a string kept as a QString. The
// view points into this value, so it must not outlive it or a change to it.
std::optional<QByteArrayView> JsonValue::utf8IfHeld() const
{
    if (const auto* ascii = std::get_if<PlainAscii>(&m_value))
        return QByteArrayView(ascii->bytes);
    return std::nullopt;
}

const JsonValue::Array& JsonValue::items() const
{
    if (!isArray())
        jsonWrongKind(Kind::Array, kind());
    return std::get<Array>(m_value);
}

const JsonValue::Members& JsonValue::members() const
{
    if (!isObject())
        jsonWrongKind(Kind::Object, kind());
    return std::get<Members>(m_value);
}

// For a value that is neither kind, the error comes from items() and names an array.
qsizetype JsonValue::size() const
{
    if (isObject())
        return qsizetype(members().size());
    return qsizetype(items().size());
}

// A value that is no array throws FormatError, while a bad index, negative ones included, throws
// ArgumentError.
const JsonValue& JsonValue::at(qsizetype index) const
{
    const Array& list = items();
    if (index < 0 || size_t(index) >= list.size())
        throw ArgumentError(QStringLiteral("JSON array index %1 out of range").arg(index));
    return list[size_t(index)];
}

void JsonValue::append(JsonValue item)
{
    if (!isArray())
        jsonWrongKind(Kind::Array, kind());
    std::get<Array>(m_value).push_back(std::move(item));
}

// A null pointer means the name is absent, while a member holding null gives a valid pointer. The
// pointer lasts only until the member list changes.
const JsonValue* JsonValue::find(const QString& key) const
{
    const Members& list = members();
    const qsizetype i = jsonMemberIndex(list, key);
    return i < 0 ? nullptr : &list[size_t(i)].second;
}

// Returns a copy, and null for an absent name, so absent and null look the same here.
JsonValue JsonValue::value(const QString& key) const
{
    const JsonValue* found = find(key);
    return found ? *found : JsonValue();
}

// An existing member keeps its place and gets the new value; a new one goes to the end.
void JsonValue::insert(const QString& key, JsonValue value)
{
    if (!isObject())
        jsonWrongKind(Kind::Object, kind());
    Members& list = std::get<Members>(m_value);
    const qsizetype i = jsonMemberIndex(list, key);
    if (i < 0)
        list.emplace_back(key, std::move(value));
    else
        list[size_t(i)].second = std::move(value);
}

bool JsonValue::remove(const QString& key)
{
    if (!isObject())
        jsonWrongKind(Kind::Object, kind());
    Members& list = std::get<Members>(m_value);
    const qsizetype i = jsonMemberIndex(list, key);
    if (i < 0)
        return false;
    // Later members move up one place, so the order holds but pointers from find are no longer
    // good.
    list.erase(list.begin() + i);
    return true;
}

QStringList JsonValue::keys() const
{
    QStringList out;
    for (const Member& member : members())
        out << member.first;
    return out;
}

JsonValue JsonValue::fromSqlValue(const SqlValue& value)
{
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        return {};
    case SqlValue::Kind::Integer:
        return value.toInt();
    case SqlValue::Kind::Real:
        return value.toReal();
    case SqlValue::Kind::Text: {
        // Text read from the database stays in its bytes when JSON writes them unchanged.
        const std::optional<QByteArrayView> held = value.utf8IfHeld();
        // Applies at any length. Text with a quote, a line break or a non-ASCII character goes
        // through QString instead.
        if (held && isPlainAscii(*held))
            return JsonValue(PlainAscii{value.toBlob()});
        return value.toText();
    }
    case SqlValue::Kind::Blob:
        break;
    }
    throw ArgumentError(QStringLiteral("A binary value has no JSON form"));
}

// Arrays and objects have no column form and throw. A boolean does not come back as one, since
// fromSqlValue yields no booleans.
SqlValue JsonValue::toSqlValue() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return SqlValue(std::get<bool>(m_value));
    case Kind::Integer:
        return SqlValue(std::get<qint64>(m_value));
    case Kind::Real:
        return SqlValue(std::get<double>(m_value));
    case Kind::String: {
        if (const auto* ascii = std::get_if<PlainAscii>(&m_value))
            return SqlValue::fromUtf8(ascii->bytes);
        return SqlValue(std::get<QString>(m_value));
    }
    case Kind::Array:
    case Kind::Object:
        break;
    }
    throw FormatError(QStringLiteral("Expected a column value in JSON, found %1").arg(jsonKindName(kind())));
}

JsonValue JsonValue::fromRow(const Row& row)
{
    JsonValue out = object();
    Members& list = std::get<Members>(out.m_value);
    list.reserve(size_t(row.size()));
    // Appends without searching for repeats, so it relies on the row naming each column once. A
    // binary column throws out of fromSqlValue, and the half-built object is dropped.
    for (const auto& [column, value] : row)
        list.emplace_back(column, fromSqlValue(value));
    return out;
}

Row JsonValue::toRow() const
{
    Row row;
    for (const Member& member : members())
        row.set(member.first, member.second.toSqlValue());
    return row;
}

JsonValue::Array JsonValue::takeItems()
{
    if (!isArray())
        jsonWrongKind(Kind::Array, kind());
    // The exchange leaves an empty array behind, so this value keeps its kind and can be appended
    // to again.
    return std::exchange(std::get<Array>(m_value), Array());
}

JsonValue::Members JsonValue::takeMembers()
{
    if (!isObject())
        jsonWrongKind(Kind::Object, kind());
    return std::exchange(std::get<Members>(m_value), Members());
}

// The member stays in the list with a null value, so keys and positions do not change. An absent
// name also gives null.
JsonValue JsonValue::take(const QString& key)
{
    if (!isObject())
        jsonWrongKind(Kind::Object, kind());
    Members& list = std::get<Members>(m_value);
    const qsizetype i = jsonMemberIndex(list, key);
    return i < 0 ? JsonValue() : std::exchange(list[size_t(i)].second, JsonValue());
}

JsonValue JsonValue::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return qint64(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Only these two types can exceed the signed range. 9223372036854775808 is refused here,
        // where a plain cast would make it negative.
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            throw ArgumentError(QStringLiteral("Integer %1 is too large for JSON").arg(unsignedValue));
        return qint64(unsignedValue);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList: {
        JsonValue out = array();
        for (const QString& text : value.toStringList())
            out.append(text);
        return out;
    }
    case QMetaType::QVariantList: {
        JsonValue out = array();
        for (const QVariant& item : value.toList())
            out.append(fromVariant(item));
        return out;
    }
    // A QVariantMap is sorted by key, so the members come out in key order.
    case QMetaType::QVariantMap: {
        JsonValue out = object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(it.key(), fromVariant(it.value()));
        return out;
    }
    // QHash has no fixed order, so the order of members can differ from run to run.
    case QMetaType::QVariantHash: {
        JsonValue out = object();
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            out.insert(it.key(), fromVariant(it.value()));
        return out;
    }
    // Types not listed end up here, QByteArray among them, and are refused by name.
    default:
        break;
    }
    throw ArgumentError(
        QStringLiteral("A value of type %1 has no JSON form").arg(QString::fromLatin1(value.metaType().name())));
}

QVariant JsonValue::toVariant() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return std::get<bool>(m_value);
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(std::get<qint64>(m_value));
    case Kind::Real:
        return std::get<double>(m_value);
    case Kind::String:
        return toString();
    case Kind::Array: {
        QVariantList out;
        out.reserve(qsizetype(items().size()));
        for (const JsonValue& item : items())
            out << item.toVariant();
        return out;
    }
    case Kind::Object: {
        // The map sorts by key, so member order is lost: b, a comes back through fromVariant as a,
        // b.
        QVariantMap out;
        for (const Member& member : members())
            out.insert(member.first, member.second.toVariant());
        return out;
    }
    }
    return {};
}

} // namespace pelorin
