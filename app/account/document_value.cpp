/*
 * Builds, reads and converts the typed field values of the document database. The factories and
 * constructors set one alternative of a variant, whose index is the kind that the typed reads
 * check before they hand anything out. toRest and fromRest mirror each other and recurse through
 * arrays and maps; the server timestamp stands apart, as it can be built but has no JSON form.
 * Arrays and maps sit behind shared pointers to const, so copying a value shares its contents
 * instead of duplicating them.
 */
#include "app/account/document_value.h"

#include "app/core/errors.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace pelorin {

namespace {

FormatError documentKindError(const char* wanted)
{
    return FormatError(QStringLiteral("The document field is not %1.").arg(QLatin1String(wanted)));
}

QString timestampText(const QDateTime& moment)
{
    // The change to UTC is what makes the fixed Z true: 14:30:05.250 at +02:00 is written as
    // 12:30:05.250Z.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// RFC 3339 with up to nine fraction digits, as the service writes it; kept to the millisecond.
QDateTime parseTimestampText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?(Z|[+-]\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw FormatError(QStringLiteral("Invalid document timestamp: %1").arg(text));
    // The fraction is left out here and added back below, so digits past the millisecond are cut
    // and not rounded.
    QDateTime moment = QDateTime::fromString(match.captured(1) + match.captured(3), Qt::ISODate);
    // The pattern checks only the shape; a month 13 matches it and is caught here.
    if (!moment.isValid())
        throw FormatError(QStringLiteral("Invalid document timestamp: %1").arg(text));
    // Padding before cutting turns any length into milliseconds: "5" becomes "5000" and then
    // "500", "123456789" becomes "123", and a missing fraction becomes "000".
    const QString fraction = (match.captured(2) + QStringLiteral("000")).left(3);
    return moment.toUTC().addMSecs(fraction.toInt());
}

} // namespace

DocumentValue DocumentValue::bytes(QByteArray data)
{
    DocumentValue value;
    value.m_value = std::move(data);
    return value;
}

DocumentValue DocumentValue::timestamp(const QDateTime& moment)
{
    // An invalid moment has no text, so toRest would write a bare "Z" for it; refusing it here
    // prevents that.
    if (!moment.isValid())
        throw ArgumentError(QStringLiteral("A document timestamp must be a valid moment."));
    DocumentValue value;
    value.m_value = moment.toUTC();
    return value;
}

DocumentValue DocumentValue::array(Array items)
{
    DocumentValue value;
    // items() dereferences this pointer without a test, so even an empty list needs an allocated
    // array behind it. The same holds for map() and fields().
    value.m_value = std::make_shared<const Array>(std::move(items));
    return value;
}

DocumentValue DocumentValue::map(Fields fields)
{
    DocumentValue value;
    value.m_value = std::make_shared<const Fields>(std::move(fields));
    return value;
}

DocumentValue DocumentValue::serverTimestamp()
{
    DocumentValue value;
    // The tag carries no time. When a document is written, restFieldsWithoutServerTimestamps takes
    // it out and makes a transform of it.
    value.m_value = ServerTimestampTag{};
    return value;
}

// JSON has no kind for bytes or moments, so neither comes out of this conversion; a text that
// looks like a timestamp stays a text.
DocumentValue DocumentValue::fromJson(const JsonValue& json)
{
    switch (json.kind()) {
    case JsonValue::Kind::Null:
        return {};
    case JsonValue::Kind::Bool:
        return json.toBool();
    case JsonValue::Kind::Integer:
        return json.toInt();
    case JsonValue::Kind::Real:
        return json.toReal();
    case JsonValue::Kind::String:
        return json.toString();
    case JsonValue::Kind::Array: {
        Array items;
        for (const JsonValue& item : json.items())
            items.push_back(fromJson(item));
        return array(std::move(items));
    }
    case JsonValue::Kind::Object: {
        Fields fields;
        for (const auto& [name, member] : json.members())
            fields.emplace_back(name, fromJson(member));
        return map(std::move(fields));
    }
    }
    return {};
}

bool DocumentValue::toBool() const
{
    if (kind() != Kind::Bool)
        throw documentKindError("a boolean");
    return std::get<bool>(m_value);
}

qint64 DocumentValue::toInt() const
{
    if (kind() != Kind::Integer)
        throw documentKindError("an integer");
    return std::get<qint64>(m_value);
}

// Kinds are not converted into each other: reading the integer 5 as a double throws.
double DocumentValue::toDouble() const
{
    if (kind() != Kind::Double)
        throw documentKindError("a double");
    return std::get<double>(m_value);
}

// The reference points into this value, so it must not outlive it; the same goes for the other
// reads that return references.
const QString& DocumentValue::toString() const
{
    if (kind() != Kind::String)
        throw documentKindError("a text");
    return std::get<QString>(m_value);
}

const QByteArray& DocumentValue::toBytes() const
{
    if (kind() != Kind::Bytes)
        throw documentKindError("bytes");
    return std::get<QByteArray>(m_value);
}

const QDateTime& DocumentValue::toTimestamp() const
{
    if (kind() != Kind::Timestamp)
        throw documentKindError("a timestamp");
    return std::get<QDateTime>(m_value);
}

const DocumentValue::Array& DocumentValue::items() const
{
    if (kind() != Kind::Array)
        throw documentKindError("an array");
    return *std::get<std::shared_ptr<const Array>>(m_value);
}

const DocumentValue::Fields& DocumentValue::fields() const
{
    if (kind() != Kind::Map)
        throw documentKindError("a map");
    return *std::get<std::shared_ptr<const Fields>>(m_value);
}

const DocumentValue* DocumentValue::field(const QString& name) const
{
    // On a value that is not a map, fields() throws FormatError; nullptr means a map without that
    // name.
    for (const auto& [key, value] : fields())
        if (key == name)
            return &value;
    return nullptr;
}

JsonValue DocumentValue::toRest() const
{
    JsonValue rest = JsonValue::object();
    switch (kind()) {
    case Kind::Null:
        rest.insert(QStringLiteral("nullValue"), JsonValue());
        break;
    case Kind::Bool:
        rest.insert(QStringLiteral("booleanValue"), toBool());
        break;
    // int64 travels as a JSON text.
    case Kind::Integer:
        rest.insert(QStringLiteral("integerValue"), QString::number(toInt()));
        break;
    case Kind::Double:
        rest.insert(QStringLiteral("doubleValue"), toDouble());
        break;
    case Kind::String:
        rest.insert(QStringLiteral("stringValue"), toString());
        break;
    case Kind::Bytes:
        rest.insert(QStringLiteral("bytesValue"), QString::fromLatin1(toBytes().toBase64()));
        break;
    case Kind::Timestamp:
        rest.insert(QStringLiteral("timestampValue"), timestampText(toTimestamp()));
        break;
    case Kind::Array: {
        JsonValue values = JsonValue::array();
        for (const DocumentValue& item : items())
            values.append(item.toRest());
        JsonValue arrayValue = JsonValue::object();
        // An empty array is written as {"arrayValue": {}}, and fromRest reads a missing `values`
        // as an empty array.
        if (!items().empty())
            arrayValue.insert(QStringLiteral("values"), values);
        rest.insert(QStringLiteral("arrayValue"), arrayValue);
        break;
    }
    case Kind::Map: {
        JsonValue restFields = JsonValue::object();
        for (const auto& [name, value] : fields())
            restFields.insert(name, value.toRest());
        JsonValue mapValue = JsonValue::object();
        mapValue.insert(QStringLiteral("fields"), restFields);
        rest.insert(QStringLiteral("mapValue"), mapValue);
        break;
    }
    case Kind::ServerTimestamp:
        throw FormatError(QStringLiteral("A server timestamp is written as a field transform, not as a value."));
    }
    return rest;
}

DocumentValue DocumentValue::fromRest(const JsonValue& rest)
{
    // The name of the single member tells the kind, so an object with no member or with two cannot
    // be read.
    if (!rest.isObject() || rest.members().size() != 1)
        throw FormatError(QStringLiteral("Invalid document value."), QStringLiteral("Μη έγκυρη τιμή εγγράφου."));
    const auto& [kindName, content] = rest.members().front();
    if (kindName == QLatin1String("nullValue"))
        return {};
    if (kindName == QLatin1String("booleanValue"))
        return content.toBool();
    if (kindName == QLatin1String("integerValue")) {
        // Both {"integerValue": 5} and {"integerValue": "5"} are accepted. A text such as "5x", or
        // a number beyond 64 bits, fails the conversion and throws.
        if (content.isInteger())
            return content.toInt();
        bool ok = false;
        const qint64 number = content.toString().toLongLong(&ok);
        if (!ok)
            throw FormatError(QStringLiteral("Invalid document integer: %1").arg(content.toString()));
        return number;
    }
    if (kindName == QLatin1String("doubleValue")) {
        if (content.isNumber())
            return content.toNumber();
        // JSON numbers cannot express NaN or the infinities, so these three arrive as texts; other
        // texts are refused.
        const QString& text = content.toString();
        if (text == QLatin1String("NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (text == QLatin1String("Infinity"))
            return std::numeric_limits<double>::infinity();
        if (text == QLatin1String("-Infinity"))
            return -std::numeric_limits<double>::infinity();
        throw FormatError(QStringLiteral("Invalid document double: %1").arg(text));
    }
    if (kindName == QLatin1String("stringValue"))
        return content.toString();
    if (kindName == QLatin1String("bytesValue")) {
        // Decoding stops at the first bad character. Qt's default would skip it and return
        // different bytes without notice.
        const auto decoded = QByteArray::fromBase64Encoding(content.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw FormatError(QStringLiteral("Invalid document bytes."),
                              QStringLiteral("Μη έγκυρα δεδομένα εγγράφου."));
        return bytes(*decoded);
    }
    // Digits finer than a millisecond are lost here, so a timestamp that is read and written back
    // may differ from the stored one.
    if (kindName == QLatin1String("timestampValue"))
        return timestamp(parseTimestampText(content.toString()));
    if (kindName == QLatin1String("arrayValue")) {
        Array items;
        if (const JsonValue* values = content.find(QStringLiteral("values")))
            for (const JsonValue& item : values->items())
                items.push_back(fromRest(item));
        return array(std::move(items));
    }
    if (kindName == QLatin1String("mapValue")) {
        Fields fields;
        if (const JsonValue* restFields = content.find(QStringLiteral("fields")))
            for (const auto& [name, value] : restFields->members())
                fields.emplace_back(name, fromRest(value));
        return map(std::move(fields));
    }
    // Kinds such as geoPointValue and referenceValue end here, so one field of that kind makes
    // reading its whole document fail.
    throw FormatError(QStringLiteral("Unsupported document value: %1").arg(kindName));
}

bool DocumentValue::operator==(const DocumentValue& other) const
{
    // The integer 5 and the double 5.0 are therefore unequal.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Array:
        // Comparing the variants directly would compare the shared pointers, and two arrays with
        // equal items built apart would count as different.
        return items() == other.items();
    case Kind::Map:
        // Fields form an ordered list, so two maps with the same fields in another order are not
        // equal.
        return fields() == other.fields();
    default:
        // Two nulls are equal, as are two server timestamps, but a NaN double is not equal even to
        // itself.
        return m_value == other.m_value;
    }
}

} // namespace pelorin
