#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace pelorin {

class JsonReader;
class JsonWriter;
class Row;
class SqlValue;

// One JSON value whose objects keep their members in insertion order and whose numbers keep
// their kind: an integer and a real never turn into each other, so parsing a text and writing
// it again gives the same bytes. Files whose checksums cover their JSON text rely on that.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Real, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Member = std::pair<QString, JsonValue>;
    using Members = std::vector<Member>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) { }
    JsonValue(bool v) : m_value(v) { }
    JsonValue(int v) : m_value(qint64(v)) { }
    JsonValue(qint64 v) : m_value(v) { }
    JsonValue(double v) : m_value(v) { }
    JsonValue(const QString& v) : m_value(v) { }
    JsonValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) { }
    JsonValue(Array items) : m_value(std::move(items)) { }
    // A key given twice keeps its first position and its last value, as insert() does.
    JsonValue(const Members& members);
    // The same, moving the members in.
    JsonValue(Members&& members);

    // A string held as the bytes it is written as: printable ASCII without a quote or a
    // backslash, such as base64. Large encoded data then goes into a document and out again
    // without being widened to UTF-16 or escaped. It is a string like any other; a byte outside
    // that set throws ArgumentError.
    static JsonValue fromPlainAscii(QByteArray text);

    // An object of members whose keys are distinct already (a schema's fields, say), taken as
    // they are: no key is looked up.
    static JsonValue objectOfDistinct(Members members);

    static JsonValue array() { return JsonValue(Array()); }
    static JsonValue object() { return JsonValue(Members()); }

    Kind kind() const { return m_value.index() > size_t(Kind::Object) ? Kind::String : Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Typed reads; a value of another kind throws FormatError.
    bool toBool() const;
    qint64 toInt() const;
    double toReal() const;
    // An integer or a real, as a double.
    double toNumber() const;
    // Shared, not copied; a string held as plain ASCII is widened here.
    QString toString() const;
    // The string's UTF-8 bytes; shared, without a copy, when it is held as plain ASCII.
    QByteArray toUtf8() const;
    // The bytes of a string held as plain ASCII, in place; none for a string held as UTF-16 or a
    // value of another kind. Valid while this value lives.
    std::optional<QByteArrayView> utf8IfHeld() const;
    const Array& items() const;
    const Members& members() const;

    // Arrays.
    qsizetype size() const;
    const JsonValue& at(qsizetype index) const;
    void append(JsonValue item);

    // Objects.
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // nullptr when the key is absent.
    const JsonValue* find(const QString& key) const;
    // Null when the key is absent.
    JsonValue value(const QString& key) const;
    // Replaces the value in place, or appends the member at the end.
    void insert(const QString& key, JsonValue value);
    // False when the key was absent.
    bool remove(const QString& key);
    QStringList keys() const;

    // Strict JSON text (UTF-8). Integer literals outside the qint64 range, reals that overflow,
    // invalid UTF-8, unpaired surrogates, nesting deeper than 512 levels and anything after the
    // value are errors. Throws FormatError naming the byte offset.
    static JsonValue parse(QByteArrayView utf8);
    // Compact canonical text: no whitespace, members in order, minimal string escapes, reals by
    // the ECMAScript number-to-text rule with ".0" added to integral ones. Throws FormatError
    // for NaN, infinities and strings that are not valid Unicode.
    QByteArray serialize() const;

    // NULL, integer, real and text map one to one; a blob has no JSON form (ArgumentError).
    static JsonValue fromSqlValue(const SqlValue& value);
    // A boolean becomes 1 or 0, as SQLite stores it; an array or object throws FormatError.
    SqlValue toSqlValue() const;
    // An object with the row's columns in order.
    static JsonValue fromRow(const Row& row);
    // Members in order; throws FormatError unless this is an object of scalars.
    Row toRow() const;

    // Moves the items out of an array, or the members out of an object, leaving it empty;
    // FormatError for another kind.
    Array takeItems();
    Members takeMembers();
    // Moves the value of a member out, leaving null in its place; null when the key is absent.
    JsonValue take(const QString& key);

    // Invalid or null variants become null; bool, integral and floating types keep their kind;
    // QString, QStringList, QVariantList, QVariantMap and QVariantHash convert; any other type
    // throws ArgumentError. A QVariantMap arrives sorted by key and a QVariantHash in no fixed
    // order, so build objects directly where member order matters.
    static JsonValue fromVariant(const QVariant& value);
    // null -> invalid QVariant, integer -> qlonglong, real -> double, array -> QVariantList,
    // object -> QVariantMap (member order is lost).
    QVariant toVariant() const;

    // Strings compare by their text, however each is held.
    bool operator==(const JsonValue& other) const;

private:
    friend class JsonReader;
    friend class JsonWriter;

    struct PlainAscii {
        QByteArray bytes;
        bool operator==(const PlainAscii& other) const { return bytes == other.bytes; }
    };
    explicit JsonValue(PlainAscii text) : m_value(std::move(text)) { }
    static bool isPlainAscii(QByteArrayView text);
    // A unit JSON writes as it is, without an escape.
    static constexpr bool isPlainAsciiUnit(char32_t unit)
    {
        return unit >= 0x20 && unit < 0x80 && unit != '"' && unit != '\\';
    }

    // The alternatives up to Members are in Kind's order; PlainAscii is a String.
    std::variant<std::monostate, bool, qint64, double, QString, Array, Members, PlainAscii> m_value;
};

} // namespace pelorin
