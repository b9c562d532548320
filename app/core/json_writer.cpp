/*
 * Turns JsonValue trees and database rows into compact JSON text, appended to the one QByteArray
 * the writer refers to. write recurses through arrays and objects, while writeRow hands its cells
 * to writeValue; both end in the same writeString and writeReal, which is what keeps the bytes
 * equal for equal values. estimatedSize only measures and never touches an output, so a caller can
 * reserve room before writing. Nothing is rolled back: after an exception or a failed device read,
 * the output still holds what was appended up to then.
 */
#include "app/core/json_writer.h"

#include "app/core/errors.h"
#include "app/core/row.h"
#include "app/core/sql_value.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace pelorin {

namespace {

// Text read from the database that JSON writes unchanged: printable ASCII without a quote or
// a backslash.
bool jsonWriterPlainBytes(QByteArrayView text)
{
    // Each byte of a multi-byte UTF-8 sequence is 0x80 or above, so a single accented letter makes
    // the whole text fail here. Empty text passes.
    for (const char c : text) {
        const uchar unit = uchar(c);
        if (unit < 0x20 || unit >= 0x80 || unit == '"' || unit == '\\')
            return false;
    }
    return true;
}

} // namespace

qsizetype JsonWriter::estimatedSize(const JsonValue& value)
{
    // This has to come before the switch: kind() reports String for this alternative too, and
    // std::get<QString> would throw on it.
    if (const auto* ascii = std::get_if<JsonValue::PlainAscii>(&value.m_value))
        return ascii->bytes.size() + 2;
    switch (value.kind()) {
    case JsonValue::Kind::String:
        return std::get<QString>(value.m_value).size() + 2;
    case JsonValue::Kind::Array: {
        qsizetype size = 2;
        for (const JsonValue& item : std::get<JsonValue::Array>(value.m_value))
            size += estimatedSize(item) + 1;
        return size;
    }
    case JsonValue::Kind::Object: {
        qsizetype size = 2;
        // The 4 covers the key's two quotes, the colon and a comma. For {"a":1} this gives 2 + (1
        // + 4 + 4) = 11 against 7 real bytes; escapes and non-ASCII text can push the real size
        // past the estimate.
        for (const auto& [key, member] : std::get<JsonValue::Members>(value.m_value))
            size += key.size() + 4 + estimatedSize(member);
        return size;
    }
    default:
        return 4;
    }
}

qsizetype JsonWriter::estimatedSize(const Row& row)
{
    qsizetype size = 2;
    for (const auto& [column, value] : row) {
        size += column.size() + 4;
        if (value.isText()) {
            const std::optional<QByteArrayView> held = value.utf8IfHeld();
            // Text not held as bytes is counted at two bytes a UTF-16 unit, as Greek letters need
            // in UTF-8; the last 2 is for the quotes.
            size += (held ? held->size() : value.toText().size() * 2) + 2;
        } else {
            size += value.isReal() ? 24 : 20;
        }
    }
    return size;
}

void JsonWriter::write(const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        m_out += "null";
        return;
    case JsonValue::Kind::Bool:
        m_out += std::get<bool>(value.m_value) ? "true" : "false";
        return;
    case JsonValue::Kind::Integer:
        m_out += QByteArray::number(std::get<qint64>(value.m_value));
        return;
    case JsonValue::Kind::Real:
        writeReal(std::get<double>(value.m_value));
        return;
    case JsonValue::Kind::String:
        if (const auto* ascii = std::get_if<JsonValue::PlainAscii>(&value.m_value))
            writePlainAscii(ascii->bytes);
        else
            writeString(std::get<QString>(value.m_value));
        return;
    case JsonValue::Kind::Array: {
        m_out += '[';
        bool first = true;
        for (const JsonValue& item : std::get<JsonValue::Array>(value.m_value)) {
            if (!first)
                m_out += ',';
            first = false;
            write(item);
        }
        m_out += ']';
        return;
    }
    case JsonValue::Kind::Object: {
        m_out += '{';
        bool first = true;
        for (const auto& [key, member] : std::get<JsonValue::Members>(value.m_value)) {
            if (!first)
                m_out += ',';
            first = false;
            writeKey(key);
            write(member);
        }
        m_out += '}';
        return;
    }
    }
}

void JsonWriter::writeRow(const Row& row)
{
    m_out += '{';
    bool first = true;
    for (const auto& [column, value] : row) {
        if (!first)
            m_out += ',';
        first = false;
        writeKey(column);
        writeValue(value);
    }
    m_out += '}';
}

void JsonWriter::writeValue(const SqlValue& value)
{
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        m_out += "null";
        return;
    case SqlValue::Kind::Integer: {
        // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run
        // out of room and its error code needs no check.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.toInt()).ptr;
        m_out.append(digits, end - digits);
        return;
    }
    case SqlValue::Kind::Real:
        writeReal(value.toReal());
        return;
    case SqlValue::Kind::Text: {
        // Text held in its stored bytes goes over whole when JSON writes it unchanged.
        const std::optional<QByteArrayView> held = value.utf8IfHeld();
        if (held && jsonWriterPlainBytes(*held)) {
            m_out += '"';
            m_out.append(held->data(), held->size());
            m_out += '"';
            return;
        }
        // Anything that needs an escape or is not ASCII is decoded to UTF-16 first, so that
        // writeString alone decides how it is escaped.
        writeString(value.toText());
        return;
    }
    case SqlValue::Kind::Blob:
        break;
    }
    throw ArgumentError(QStringLiteral("A binary value has no JSON form"));
}

void JsonWriter::writeKey(const QString& key)
{
    writeString(key);
    m_out += ':';
}

bool JsonWriter::writeBase64(QIODevice& device)
{
    // A multiple of three, so every piece but the last encodes without padding.
    constexpr qint64 piece = 3 * 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[piece]);
    m_out += '"';
    qint64 filled = 0;
    for (;;) {
        // A device may return fewer bytes than asked for, so reads pile up until the buffer is
        // full. Encoding a short read at once could put '=' padding in the middle of the string.
        // The request is never for zero bytes, because a full buffer is emptied in the same pass,
        // so a result of 0 comes from the device itself.
        const qint64 read = device.read(buffer.get() + filled, piece - filled);
        if (read < 0)
            return false;
        filled += read;
        if (filled == piece) {
            appendBase64(buffer.get(), filled);
            filled = 0;
        } else if (read == 0) {
            break;
        }
    }
    // The remainder, shorter than a piece, is the only part that may be padded. With nothing left
    // over it adds no characters, so an empty device gives just "".
    appendBase64(buffer.get(), filled);
    m_out += '"';
    return true;
}

void JsonWriter::appendBase64(const char* bytes, qsizetype size)
{
    // The offset is kept rather than a pointer, since resize may move the buffer. The new length
    // must match what encodeBase64 writes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    const qsizetype at = m_out.size();
    m_out.resize(at + base64Size(size));
    encodeBase64(bytes, size, m_out.data() + at);
}

void JsonWriter::encodeBase64(const char* bytes, qsizetype size, char* into)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* out = into;
    const auto* in = reinterpret_cast<const uchar*>(bytes);
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint triple = (uint(in[i]) << 16) | (uint(in[i + 1]) << 8) | uint(in[i + 2]);
        *out++ = alphabet[(triple >> 18) & 0x3f];
        *out++ = alphabet[(triple >> 12) & 0x3f];
        *out++ = alphabet[(triple >> 6) & 0x3f];
        *out++ = alphabet[triple & 0x3f];
    }
    // One or two bytes are left, and the missing ones count as zero bits. The bytes 0x4d 0x61 make
    // the triple 0x4d6100, whose first three indexes 19, 22 and 4 give "TWE="; 0x4d alone gives
    // "TQ==".
    if (i < size) {
        const uint triple = (uint(in[i]) << 16) | (i + 1 < size ? uint(in[i + 1]) << 8 : 0);
        *out++ = alphabet[(triple >> 18) & 0x3f];
        *out++ = alphabet[(triple >> 12) & 0x3f];
        *out++ = i + 1 < size ? alphabet[(triple >> 6) & 0x3f] : '=';
        *out++ = '=';
    }
}

// The ECMAScript number-to-text rule on the shortest round-trip digits, then ".0" when the
// result has neither a point nor an exponent, so the number reads back as a real.
void JsonWriter::writeReal(double value)
{
    if (!std::isfinite(value))
        throw FormatError(QStringLiteral("A number that is not finite cannot be written as JSON"));
    // Negative zero compares equal to 0 as well, so both zeros are written without a sign.
    if (value == 0) {
        m_out += "0.0";
        return;
    }
    if (value < 0) {
        m_out += '-';
        value = -value;
    }
    // Shortest scientific form, "d[.ddd]e±x": split it into its digits and the exponent.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    // 1234.5 arrives as "1.2345e+03" and becomes the digits "12345" with exponent 3. A single
    // digit, as in "5e+00", has no point, so its 'e' sits at index 1 and there is nothing to
    // append.
    const size_t e = text.find('e');
    std::string digits(1, text[0]);
    if (e > 1)
        digits.append(text.substr(2, e - 2));
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a '+' has to be stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    const int k = int(digits.size());
    const int n = exponent + 1; // position of the decimal point relative to the digits
    std::string out;
    // All digits lie before the point: 1500 has the digits "15" and n = 4, so two zeros are added
    // for "1500.0". The limit of 21 makes 1e20 the last power of ten written out; 1e21 becomes
    // "1e+21".
    if (k <= n && n <= 21) {
        out = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        // Here k > n, so at least one digit follows the point: "12345" with n = 4 gives "1234.5".
        out = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.00012 has the digits "12" and n = -3,
        // giving "0.00012". 0.000001 has n = -5 and still fits; 1e-7 has n = -6 and takes the
        // exponent form.
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1)
            out += '.' + digits.substr(1);
        // The exponent is rebuilt from n - 1 because to_chars pads it to two digits: "1e-07" has
        // to come out as "1e-7".
        out += n - 1 < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(n - 1));
    }
    m_out += QByteArray::fromStdString(out);
}

// Runs that need no escape go over in bulk: narrowed in place for ASCII, whole for text
// already held as plain ASCII.
void JsonWriter::writeString(const QString& text)
{
    m_out += '"';
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype run = i;
        while (i < size && JsonValue::isPlainAsciiUnit(units[i]))
            ++i;
        appendNarrowed(units + run, i - run);
        if (i == size)
            break;
        const char16_t unit = units[i];
        // The run above stopped here, so an ASCII unit can only be a control character below 0x20,
        // a quote or a backslash.
        if (unit < 0x80) {
            appendEscape(unit);
            ++i;
            continue;
        }
        char32_t code = unit;
        if (QChar::isSurrogate(unit)) {
            if (!QChar::isHighSurrogate(unit) || i + 1 >= size || !QChar::isLowSurrogate(units[i + 1]))
                throw FormatError(QStringLiteral("Text with an unpaired surrogate cannot be written as JSON"));
            // This steps onto the low half, and the increment at the end of the loop then passes
            // it, so a pair uses up two units.
            code = QChar::surrogateToUcs4(unit, units[++i]);
        }
        appendUtf8(code);
        ++i;
    }
    m_out += '"';
}

void JsonWriter::writePlainAscii(const QByteArray& bytes)
{
    m_out += '"';
    m_out += bytes;
    m_out += '"';
}

void JsonWriter::appendNarrowed(const char16_t* units, qsizetype count)
{
    // Empty runs are common, as when a string starts with an escape or has two in a row.
    if (count == 0)
        return;
    const qsizetype at = m_out.size();
    m_out.resize(at + count);
    char* out = m_out.data() + at;
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(units[i]);
}

void JsonWriter::appendEscape(char16_t unit)
{
    static constexpr char hex[] = "0123456789abcdef";
    switch (unit) {
    case '"':
        m_out += "\\\"";
        return;
    case '\\':
        m_out += "\\\\";
        return;
    case '\b':
        m_out += "\\b";
        return;
    case '\t':
        m_out += "\\t";
        return;
    case '\n':
        m_out += "\\n";
        return;
    case '\f':
        m_out += "\\f";
        return;
    case '\r':
        m_out += "\\r";
        return;
    default:
        m_out += "\\u00";
        m_out += hex[unit >> 4];
        m_out += hex[unit & 0xf];
    }
}

// Expects a code point of 0x80 or more that is not a surrogate; ASCII would wrongly take two
// bytes. The branches write the lead byte and any middle ones, and the last line adds the final
// six bits for all lengths: U+00E9 becomes C3 A9, and U+1F600 becomes F0 9F 98 80.
void JsonWriter::appendUtf8(char32_t code)
{
    if (code < 0x800) {
        m_out += char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        m_out += char(0xe0 | (code >> 12));
        m_out += char(0x80 | ((code >> 6) & 0x3f));
    } else {
        m_out += char(0xf0 | (code >> 18));
        m_out += char(0x80 | ((code >> 12) & 0x3f));
        m_out += char(0x80 | ((code >> 6) & 0x3f));
    }
    m_out += char(0x80 | (code & 0x3f));
}

} // namespace pelorin
