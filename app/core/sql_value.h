#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
    // A copy always owns its text, also of a value read from a row's arena.
    SqlValue(const SqlValue& other);
    SqlValue& operator=(const SqlValue& other);
    SqlValue(SqlValue&&) noexcept = default;
    SqlValue& operator=(SqlValue&&) noexcept = default;
    ~SqlValue() = default;
    SqlValue(std::nullptr_t) { }
    SqlValue(int v) : m_value(qint64(v)) { }
    SqlValue(qint64 v) : m_value(v) { }
    SqlValue(bool v) : m_value(qint64(v ? 1 : 0)) { }
    SqlValue(double v) : m_value(v) { }
    SqlValue(const QString& v) : m_value(v) { }
    SqlValue(const char* v) : m_value(QString::fromUtf8(v)) { }
    SqlValue(const QByteArray& v) : m_value(v) { }
    template <typename T> SqlValue(const std::optional<T>& v) : SqlValue()
    {
        if (v)
            *this = SqlValue(*v);
    }

    // Text kept as the UTF-8 bytes the database gave, decoded only when read as a QString. A
    // read of many rows then costs one copy per value, and none on the heap for short ones.
    static SqlValue fromUtf8(QByteArrayView utf8);
    // The same, sharing bytes already held.
    static SqlValue fromUtf8(QByteArray utf8);

    // Inline: every typed read and test of a value asks it.
    Kind kind() const
    {
        const size_t index = m_value.index();
        return index > size_t(Kind::Blob) ? Kind::Text : Kind(index);
    }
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

    // A text's bytes where it is held as UTF-8, valid while this value lives and is not
    // changed; nullopt for a text held as a QString and for the other kinds.
    std::optional<QByteArrayView> utf8IfHeld() const;

    // NULL -> invalid, integer -> qlonglong, real -> double, text -> QString, blob -> QByteArray.
    QVariant toVariant() const;
    // The inverse; bool becomes 0/1, other integral kinds integer, floating kinds real.
    static SqlValue fromVariant(const QVariant& value);

    // Texts compare by their text, however each is held; a text never equals a blob.
    bool operator==(const SqlValue& other) const;

private:
    friend class RowArena;
    // A long text whose bytes lie in one of a result arena's text blocks: only the arena's own
    // cells are of this kind, and a copy shares the block (see the copy constructor).
    struct ArenaUtf8Text {
        QTypedArrayData<char>* block;
        const char* bytes;
        qsizetype size;
        bool operator==(const ArenaUtf8Text& other) const
        {
            return QByteArrayView(bytes, size) == QByteArrayView(other.bytes, other.size);
        }
    };
    static SqlValue arenaText(QTypedArrayData<char>* block, const char* bytes, qsizetype size);
    static QByteArray sharedBytes(const ArenaUtf8Text& text);
    void ownText();

    struct Utf8Text {
        QByteArray bytes;
        bool operator==(const Utf8Text& other) const { return bytes == other.bytes; }
    };
    // Fits in the space a QString takes anyway, so a value stays as small as before.
    struct ShortUtf8Text {
        static constexpr qsizetype kCapacity = 23;
        char bytes[kCapacity];
        quint8 size;
        bool operator==(const ShortUtf8Text& other) const
        {
            return QByteArrayView(bytes, size) == QByteArrayView(other.bytes, other.size);
        }
    };

    // The alternatives up to QByteArray are in Kind's order; the UTF-8 forms are Text.
    std::variant<std::monostate, qint64, double, QString, QByteArray, Utf8Text, ShortUtf8Text, ArenaUtf8Text> m_value;
};

} // namespace pelorin
