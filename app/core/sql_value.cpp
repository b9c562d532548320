/*
 * Converts, copies and compares column values over one variant, where a text may be held in four
 * ways: as a QString, as owned UTF-8 bytes, as short bytes inside the value, or as a pointer into
 * an arena block. The last holds no reference to its block, so each copy passes through ownText,
 * which turns it into owned bytes. The readers go through kind() and utf8IfHeld, so callers need
 * not know which form a text has.
 */
#include "app/core/sql_value.h"

#include <QAnyStringView>
#include <QUtf8StringView>

#include <cstring>

namespace pelorin {

SqlValue::SqlValue(const SqlValue& other) : m_value(other.m_value)
{
    // The variant's copy took over the bare arena pointer; without this step the copy would dangle
    // once the arena is gone.
    ownText();
}

SqlValue& SqlValue::operator=(const SqlValue& other)
{
    if (this != &other) {
        m_value = other.m_value;
        ownText();
    }
    return *this;
}

// Takes no reference on the block, so the result, and a value moved from it, is valid only while
// something else holds the block.
SqlValue SqlValue::arenaText(QTypedArrayData<char>* block, const char* bytes, qsizetype size)
{
    SqlValue out;
    out.m_value = ArenaUtf8Text{block, bytes, size};
    return out;
}

QByteArray SqlValue::sharedBytes(const ArenaUtf8Text& text)
{
    // A slice of the block's bytes that holds a reference to it, so it outlives the arena. The
    // arena ends each text with a NUL, as a QByteArray's bytes end. While the arena or another
    // slice holds the block a change copies first; a slice left alone may write over bytes no
    // one reads any more.
    text.block->ref();
    // The data pointer adopts the reference taken above and drops it at its end; without that
    // ref() the block would be released once too often.
    return QByteArray(QByteArray::DataPointer(text.block, const_cast<char*>(text.bytes), text.size));
}

void SqlValue::ownText()
{
    // The new Utf8Text is complete before the assignment ends the alternative that held points to.
    if (const auto* held = std::get_if<ArenaUtf8Text>(&m_value))
        m_value = Utf8Text{sharedBytes(*held)};
}

SqlValue SqlValue::fromUtf8(QByteArrayView utf8)
{
    SqlValue out;
    // The limit counts bytes, not characters: 11 Greek letters take 22 bytes and stay inside the
    // value, 12 take 24 and go to a QByteArray.
    if (utf8.size() <= ShortUtf8Text::kCapacity) {
        // Copied straight into the value: a copy through a local would be read back whole
        // right after its bytes were written piecemeal, which stalls.
        ShortUtf8Text& text = out.m_value.emplace<ShortUtf8Text>();
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (!utf8.isEmpty())
            std::memcpy(text.bytes, utf8.data(), size_t(utf8.size()));
        text.size = quint8(utf8.size());
    } else {
        out.m_value = Utf8Text{utf8.toByteArray()};
    }
    return out;
}

SqlValue SqlValue::fromUtf8(QByteArray utf8)
{
    // A short text is copied into the value and lets go of the array; a longer one is moved in
    // without copying its bytes.
    if (utf8.size() <= ShortUtf8Text::kCapacity)
        return fromUtf8(QByteArrayView(utf8));
    SqlValue out;
    out.m_value = Utf8Text{std::move(utf8)};
    return out;
}

std::optional<QByteArrayView> SqlValue::utf8IfHeld() const
{
    if (const auto* text = std::get_if<Utf8Text>(&m_value))
        return QByteArrayView(text->bytes);
    if (const auto* text = std::get_if<ShortUtf8Text>(&m_value))
        return QByteArrayView(text->bytes, text->size);
    if (const auto* text = std::get_if<ArenaUtf8Text>(&m_value))
        return QByteArrayView(text->bytes, text->size);
    return std::nullopt;
}

bool SqlValue::operator==(const SqlValue& other) const
{
    // Here the variant compares the alternative first: integer 1 differs from real 1.0, and two
    // NULLs are equal. Two texts cannot go this way, as the same text held in two forms would
    // differ.
    if (!isText() || !other.isText())
        return m_value == other.m_value;
    const std::optional<QByteArrayView> mine = utf8IfHeld();
    const std::optional<QByteArrayView> theirs = other.utf8IfHeld();
    if (mine && theirs)
        return *mine == *theirs;
    if (!mine && !theirs)
        return std::get<QString>(m_value) == std::get<QString>(other.m_value);
    const QString& decoded = mine ? std::get<QString>(other.m_value) : std::get<QString>(m_value);
    // One side is UTF-16 and the other UTF-8; they are compared across the encodings without
    // building a QString.
    return QAnyStringView::equal(decoded, QUtf8StringView(mine ? *mine : *theirs));
}

qint64 SqlValue::toInt() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return std::get<qint64>(m_value);
    case Kind::Real:
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::get<double>(m_value));
    case Kind::Text:
        return toText().trimmed().toLongLong();
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(m_value)).trimmed().toLongLong();
    }
    return 0;
}

double SqlValue::toReal() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return double(std::get<qint64>(m_value));
    case Kind::Real:
        return std::get<double>(m_value);
    case Kind::Text:
        return toText().trimmed().toDouble();
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(m_value)).trimmed().toDouble();
    }
    return 0;
}

QString SqlValue::toText() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Kind::Real:
        // 17 significant digits are enough to read the same double back; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(std::get<double>(m_value), 'g', 17);
    case Kind::Text: {
        if (const auto* text = std::get_if<QString>(&m_value))
            return *text;
        // A text that is not a QString is in one of the UTF-8 forms, so the optional is never
        // empty here.
        return QString::fromUtf8(*utf8IfHeld());
    }
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(m_value));
    }
    return {};
}

QByteArray SqlValue::toBlob() const
{
    if (isBlob())
        return std::get<QByteArray>(m_value);
    if (const auto* text = std::get_if<Utf8Text>(&m_value))
        return text->bytes;
    // The result shares the arena's block and keeps the whole block in memory, not only this text.
    if (const auto* text = std::get_if<ArenaUtf8Text>(&m_value))
        return sharedBytes(*text);
    // Only the short form is left to match; its bytes lie inside this value, so they must be
    // copied out.
    if (const std::optional<QByteArrayView> bytes = utf8IfHeld())
        return bytes->toByteArray();
    // A number gives the bytes of its decimal text, NULL an empty array.
    return toText().toUtf8();
}

std::optional<qint64> SqlValue::intOrNull() const
{
    if (isNull())
        return std::nullopt;
    return toInt();
}

std::optional<QString> SqlValue::textOrNull() const
{
    if (isNull())
        return std::nullopt;
    return toText();
}

QVariant SqlValue::toVariant() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(std::get<qint64>(m_value));
    case Kind::Real:
        return std::get<double>(m_value);
    case Kind::Text:
        return toText();
    case Kind::Blob:
        return std::get<QByteArray>(m_value);
    }
    return {};
}

SqlValue SqlValue::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return SqlValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return SqlValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return SqlValue(value.toDouble());
    case QMetaType::QByteArray:
        return SqlValue(value.toByteArray());
    // QString lands here, as do types without a case, such as dates. One that has no string form
    // becomes an empty text, not NULL.
    default:
        return SqlValue(value.toString());
    }
}

} // namespace pelorin
