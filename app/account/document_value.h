#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace pelorin {

// One field value of the cloud document database, with the database's own kinds: integers
// and doubles apart, timestamps, bytes, and the server-timestamp placeholder that the service
// replaces by its own time when the document is written.
class DocumentValue {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Bytes, Timestamp, Array, Map, ServerTimestamp };
    using Array = std::vector<DocumentValue>;
    // Fields in the order they were given.
    using Fields = std::vector<std::pair<QString, DocumentValue>>;

    DocumentValue() = default;
    DocumentValue(std::nullptr_t) { }
    DocumentValue(bool v) : m_value(v) { }
    DocumentValue(int v) : m_value(qint64(v)) { }
    DocumentValue(qint64 v) : m_value(v) { }
    DocumentValue(double v) : m_value(v) { }
    DocumentValue(const QString& v) : m_value(v) { }
    DocumentValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) { }

    static DocumentValue bytes(QByteArray data);
    // Held in UTC to the millisecond.
    static DocumentValue timestamp(const QDateTime& moment);
    static DocumentValue array(Array items);
    static DocumentValue map(Fields fields);
    static DocumentValue serverTimestamp();
    // Null, booleans, integers, reals and texts keep their kind; arrays and objects nest.
    static DocumentValue fromJson(const JsonValue& value);

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed reads; another kind throws FormatError.
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    const QString& toString() const;
    const QByteArray& toBytes() const;
    const QDateTime& toTimestamp() const;
    const Array& items() const;
    const Fields& fields() const;
    // A map's field, or nullptr.
    const DocumentValue* field(const QString& name) const;

    // The service's JSON form, e.g. {"integerValue": "5"}. A server timestamp has none
    // (it travels as a field transform): FormatError.
    JsonValue toRest() const;
    // Reads the service's JSON form; an unknown kind throws FormatError.
    static DocumentValue fromRest(const JsonValue& rest);

    bool operator==(const DocumentValue& other) const;

private:
    struct ServerTimestampTag {
        bool operator==(const ServerTimestampTag&) const = default;
    };
    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDateTime, std::shared_ptr<const Array>,
                 std::shared_ptr<const Fields>, ServerTimestampTag>
        m_value;
};

} // namespace pelorin
