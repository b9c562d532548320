#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>

namespace pelorin {

// One column value as SQLite holds it: NULL, integer, real, text or blob, kept apart.
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : m_value(qint64(v)) {}
    SqlValue(qint64 v) : m_value(v) {}
    SqlValue(bool v) : m_value(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : m_value(v) {}
    SqlValue(const QString& v) : m_value(v) {}
    SqlValue(const char* v) : m_value(QString::fromUtf8(v)) {}
    SqlValue(const QByteArray& v) : m_value(v) {}
    template <typename T>
    SqlValue(const std::optional<T>& v) : SqlValue()
    {
        if (v)
            *this = SqlValue(*v);
    }

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isBlob() const { return kind() == Kind::Blob; }

    // Typed reads; a value of another kind converts as SQLite would (text to number, etc.).
    qint64 toInt() const;
    double toReal() const;
    QString toText() const;
    QByteArray toBlob() const;

    std::optional<qint64> intOrNull() const;
    std::optional<QString> textOrNull() const;

    // NULL -> invalid, integer -> qlonglong, real -> double, text -> QString, blob -> QByteArray.
    QVariant toVariant() const;
    // The inverse; bool becomes 0/1, other integral kinds integer, floating kinds real.
    static SqlValue fromVariant(const QVariant& value);

    bool operator==(const SqlValue& other) const { return m_value == other.m_value; }

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};

} // namespace pelorin
