/*
 * Parses JSON by recursive descent over one shared cursor, m_pos. readValue looks at a single byte
 * and hands over to the reader for that kind; arrays and objects call back into it with the depth
 * raised by one. Each reader starts on the first byte of its token and leaves the cursor just past
 * the last, while white space is skipped by the callers around readValue. A fault throws
 * FormatError from failAt, so no partial value is returned. Member names remembered per depth and
 * position outlive their object, and later objects share them.
 */
#include "app/core/json_reader.h"

#include "app/core/errors.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace pelorin {

JsonValue JsonReader::readDocument()
{
    skipSpace();
    JsonValue value = readValue(0);
    skipSpace();
    // readValue stops right after the value, so "1 2" reads 1, skips the space and is refused here
    // at byte 2.
    if (m_pos < m_size)
        fail("unexpected text after the value");
    return value;
}

void JsonReader::failAt(qsizetype offset, const QString& what) const
{
    throw FormatError(QStringLiteral("Invalid JSON at byte %1: %2").arg(offset).arg(what));
}

// Only printable ASCII is quoted as a character. Other bytes are shown in hex, because one byte of
// a UTF-8 sequence is no character by itself.
void JsonReader::failUnexpected() const
{
    if (m_pos >= m_size)
        fail("unexpected end of text");
    const uchar c = uchar(m_data[m_pos]);
    if (c > 0x20 && c < 0x7f)
        failAt(m_pos, QStringLiteral("unexpected character '%1'").arg(QChar(c)));
    failAt(m_pos, QStringLiteral("unexpected byte 0x%1").arg(uint(c), 2, 16, QChar(u'0')));
}

// depth counts the containers already open, so the outermost value gets 0 and an outermost array
// becomes level 1. White space must be skipped before the call: a space here is refused as
// unexpected.
JsonValue JsonReader::readValue(int depth)
{
    if (atEnd())
        fail("unexpected end of text");
    switch (peek()) {
    case '{':
        return readObject(depth + 1);
    case '[':
        return readArray(depth + 1);
    case '"':
        return readStringValue();
    case 't':
        readLiteral("true");
        return true;
    case 'f':
        readLiteral("false");
        return false;
    case 'n':
        readLiteral("null");
        return {};
    default:
        break;
    }
    if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
        return readNumber();
    failUnexpected();
}

// The cursor moves with every matched byte, so the error points at the first one that differs:
// "nul!" is refused at its fourth byte. What follows the word is left to the caller's check for a
// comma, a bracket or the end.
void JsonReader::readLiteral(const char* word)
{
    for (const char* c = word; *c; ++c) {
        if (atEnd() || peek() != *c)
            failUnexpected();
        ++m_pos;
    }
}

// Called before the opening bracket is consumed, so the offset is that of the bracket. 512 nested
// containers pass and the next one is refused.
void JsonReader::enter(int depth) const
{
    if (depth > maxDepth)
        failAt(m_pos, QStringLiteral("nesting deeper than %1 levels").arg(maxDepth));
}

JsonValue JsonReader::readArray(int depth)
{
    enter(depth);
    ++m_pos;
    JsonValue::Array items;
    skipSpace();
    // The empty array needs its own exit, because the loop below demands a value each time round.
    // That demand is also what refuses the trailing comma in "[1,]".
    if (!atEnd() && peek() == ']') {
        ++m_pos;
        return JsonValue(std::move(items));
    }
    for (;;) {
        skipSpace();
        items.push_back(readValue(depth));
        skipSpace();
        if (!atEnd() && peek() == ',') {
            ++m_pos;
            continue;
        }
        expect(']', "expected ',' or ']'");
        return JsonValue(std::move(items));
    }
}

// A repeated key keeps the position of its first occurrence and the last value.
JsonValue JsonReader::readObject(int depth)
{
    enter(depth);
    ++m_pos;
    JsonValue out = JsonValue::object();
    JsonValue::Members& members = std::get<JsonValue::Members>(out.m_value);
    QHash<QString, size_t> index;
    skipSpace();
    if (!atEnd() && peek() == '}') {
        ++m_pos;
        return out;
    }
    // position counts names as they are written, repeats included, so it can run ahead of
    // members.size(). readKey needs the written place, not the stored one.
    for (size_t position = 0;; ++position) {
        skipSpace();
        if (atEnd() || peek() != '"')
            atEnd() ? fail("unexpected end of text") : fail("expected a quoted member name");
        QString key = readKey(depth, position);
        skipSpace();
        expect(':', "expected ':'");
        skipSpace();
        JsonValue value = readValue(depth);

        // The hash is built once, when 16 members are held and another has been read; smaller
        // objects are scanned. From then on it is not empty, so every new member has to be entered
        // in it as well.
        if (index.isEmpty() && members.size() >= linearKeySearchLimit)
            for (size_t i = 0; i < members.size(); ++i)
                index.insert(members[i].first, i);
        // members.size() stands for "not found" in both searches.
        size_t found = members.size();
        if (index.isEmpty()) {
            for (size_t i = 0; i < members.size(); ++i)
                if (members[i].first == key) {
                    found = i;
                    break;
                }
        } else {
            found = index.value(key, members.size());
        }
        if (found < members.size()) {
            members[found].second = std::move(value);
        } else {
            // Must come before the emplace_back: the key is still whole, and the present size is
            // the index the member is about to get.
            if (!index.isEmpty())
                index.insert(key, members.size());
            members.emplace_back(std::move(key), std::move(value));
        }

        skipSpace();
        if (!atEnd() && peek() == ',') {
            ++m_pos;
            continue;
        }
        expect('}', "expected ',' or '}'");
        return out;
    }
}

// The grammar is checked by hand first, since std::from_chars alone would take forms JSON forbids,
// such as "1." or "01". A fraction or an exponent makes the number real: 100 is an integer, 1e2
// and 100.0 are reals.
JsonValue JsonReader::readNumber()
{
    const qsizetype start = m_pos;
    bool real = false;
    if (peek() == '-')
        ++m_pos;
    if (atEnd() || !isDigit(peek()))
        failUnexpected();
    if (peek() == '0') {
        ++m_pos;
        if (!atEnd() && isDigit(peek()))
            fail("leading zero in number");
    } else {
        skipDigits();
    }
    if (!atEnd() && peek() == '.') {
        real = true;
        ++m_pos;
        if (atEnd() || !isDigit(peek()))
            fail("expected a digit after the decimal point");
        skipDigits();
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
        real = true;
        ++m_pos;
        if (!atEnd() && (peek() == '+' || peek() == '-'))
            ++m_pos;
        if (atEnd() || !isDigit(peek()))
            fail("expected a digit in the exponent");
        skipDigits();
    }

    const char* first = m_data + start;
    const char* last = m_data + m_pos;
    if (real) {
        // A number such as 1e400 is refused instead of turning into infinity.
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec != std::errc() || result.ptr != last)
            failAt(start, QStringLiteral("number out of range"));
        return value;
    }
    // 9223372036854775807 is the largest integer taken; one more is an error and does not fall
    // back to a double. "-0" has no fraction, so it becomes plain 0.
    qint64 value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last)
        failAt(start, QStringLiteral("integer out of range"));
    return value;
}

void JsonReader::skipDigits()
{
    while (!atEnd() && isDigit(peek()))
        ++m_pos;
}

// The bytes of the string that starts here up to its closing quote, when they are all
// plain ASCII; none otherwise. The quote is found first, then the run checked whole: both
// go many bytes at a time over megabytes of base64.
std::optional<QByteArrayView> JsonReader::plainStringAhead() const
{
    const char* first = m_data + m_pos + 1;
    // The cursor must be on the opening quote, and it does not move. If the quote found is an
    // escaped one, the backslash before it lies inside the run and makes the check fail, so a
    // string is never cut short.
    const char* quote = m_pos + 1 < m_size
        ? static_cast<const char*>(std::memchr(first, '"', size_t(m_size - m_pos - 1)))
        : nullptr;
    if (!quote || !JsonValue::isPlainAscii(QByteArrayView(first, quote - first)))
        return std::nullopt;
    return QByteArrayView(first, quote - first);
}

// A long string of plain ASCII, such as base64 data, stays the bytes it was read from.
JsonValue JsonReader::readStringValue()
{
    const std::optional<QByteArrayView> plain = plainStringAhead();
    // Shorter strings, and those with an escape or a non-ASCII byte, are read again from the
    // opening quote and decoded.
    if (!plain || plain->size() < plainAsciiMinimum)
        return readString();
    // toByteArray copies the bytes, so the value does not depend on the text staying alive.
    JsonValue value(JsonValue::PlainAscii{plain->toByteArray()});
    m_pos += plain->size() + 2;
    return value;
}

// A member name, shared with the name at the same place of the object read last at this
// depth when the text spells that name again: the rows of a list then share their names
// instead of each holding copies, and a reader that compares them finds them equal at once.
QString JsonReader::readKey(int depth, size_t position)
{
    if (size_t(depth) < m_siblingKeys.size() && position < m_siblingKeys[size_t(depth)].size()) {
        const SiblingKey& known = m_siblingKeys[size_t(depth)][position];
        // The length is zero for the empty name and for one that is not plain ASCII; both are read
        // afresh. For "id" with its quote at byte 0, the closing quote is expected at byte 3 and
        // the cursor moves to 4.
        const qsizetype length = known.plain.size();
        // Plain ASCII without a quote or an escape, so the closing quote right after it ends
        // the same string.
        if (length > 0 && m_pos + length + 1 < m_size
            && std::memcmp(m_data + m_pos + 1, known.plain.constData(), size_t(length)) == 0
            && m_data[m_pos + length + 1] == '"') {
            m_pos += length + 2;
            return known.name;
        }
    }
    QString key = readString();
    // Depths without an object get empty lists: for "[[{" the object is at depth 3 and lists 0 to
    // 2 stay empty.
    if (size_t(depth) >= m_siblingKeys.size())
        m_siblingKeys.resize(size_t(depth) + 1);
    std::vector<SiblingKey>& keys = m_siblingKeys[size_t(depth)];
    // A slot is replaced or added right after the last, which leaves no gaps. Slots past the end
    // of a shorter object survive from earlier ones; that does no harm, as the bytes are compared
    // before a name is reused.
    if (position <= keys.size()) {
        SiblingKey sibling{key, {}};
        // cbegin: a non-const walk would give the returned name a copy of its own.
        if (std::all_of(key.cbegin(), key.cend(), [](QChar c) { return JsonValue::isPlainAsciiUnit(c.unicode()); }))
            sibling.plain = key.toLatin1();
        if (position == keys.size())
            keys.push_back(std::move(sibling));
        else
            keys[position] = std::move(sibling);
    }
    return key;
}

QString JsonReader::readString()
{
    const qsizetype start = m_pos;
    ++m_pos;
    QString out;
    // First byte not yet copied to out. Before an escape or a multi-byte sequence the run is
    // flushed, and afterwards it restarts at the cursor; otherwise raw bytes would be copied in
    // beside the decoded ones.
    qsizetype run = m_pos;
    // Plain ASCII goes over in runs; QString::fromUtf8 is avoided because it drops a
    // leading U+FEFF, which inside a string is data.
    auto flush = [&] { out += QLatin1StringView(m_data + run, m_pos - run); };
    for (;;) {
        if (atEnd())
            failAt(start, QStringLiteral("unterminated string"));
        const uchar c = uchar(peek());
        if (c == '"') {
            flush();
            ++m_pos;
            return out;
        }
        if (c == '\\') {
            flush();
            readEscape(out);
            run = m_pos;
        } else if (c < 0x20) {
            fail("control character in string");
        } else if (c < 0x80) {
            ++m_pos;
        } else {
            flush();
            appendUtf8Sequence(out);
            run = m_pos;
        }
    }
}

// Well-formed UTF-8 only: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
void JsonReader::appendUtf8Sequence(QString& out)
{
    const uchar lead = uchar(peek());
    int continuation = 0;
    // Bounds for the next continuation byte, narrowed for the first one only. After 0xe0 it starts
    // at 0xa0, which shuts out overlong forms; after 0xed it ends at 0x9f, which shuts out
    // surrogates.
    uchar low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        continuation = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        continuation = 2;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        continuation = 3;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        fail("invalid UTF-8");
    }
    const qsizetype sequenceStart = m_pos;
    // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07. For 0xc3 0xa9 that
    // gives 3, then 3 * 64 + 0x29 = 0xe9, which is U+00E9.
    char32_t code = lead & (0x3f >> continuation);
    ++m_pos;
    for (int i = 0; i < continuation; ++i) {
        if (atEnd())
            failAt(sequenceStart, QStringLiteral("invalid UTF-8"));
        const uchar c = uchar(peek());
        if (c < low || c > high)
            failAt(sequenceStart, QStringLiteral("invalid UTF-8"));
        code = (code << 6) | (c & 0x3f);
        low = 0x80;
        high = 0xbf;
        ++m_pos;
    }
    // Above U+FFFF this appends two UTF-16 units.
    out += QChar::fromUcs4(code);
}

void JsonReader::readEscape(QString& out)
{
    const qsizetype start = m_pos;
    ++m_pos;
    if (atEnd())
        fail("unexpected end of text");
    const char c = peek();
    ++m_pos;
    switch (c) {
    case '"':
        out += u'"';
        return;
    case '\\':
        out += u'\\';
        return;
    case '/':
        out += u'/';
        return;
    case 'b':
        out += u'\b';
        return;
    case 'f':
        out += u'\f';
        return;
    case 'n':
        out += u'\n';
        return;
    case 'r':
        out += u'\r';
        return;
    case 't':
        out += u'\t';
        return;
    case 'u':
        break;
    default:
        failAt(start, QStringLiteral("invalid escape"));
    }
    const char16_t unit = readHex4(start);
    if (QChar::isLowSurrogate(unit))
        failAt(start, QStringLiteral("unpaired surrogate"));
    if (!QChar::isHighSurrogate(unit)) {
        out += QChar(unit);
        return;
    }
    // The length is tested first, so neither index can pass the end of the text.
    if (m_size - m_pos < 2 || m_data[m_pos] != '\\' || m_data[m_pos + 1] != 'u')
        failAt(start, QStringLiteral("unpaired surrogate"));
    const qsizetype second = m_pos;
    m_pos += 2;
    // Bad hex digits are reported at the second escape, a failed pairing at the first.
    const char16_t lowUnit = readHex4(second);
    if (!QChar::isLowSurrogate(lowUnit))
        failAt(start, QStringLiteral("unpaired surrogate"));
    out += QChar(unit);
    out += QChar(lowUnit);
}

// Starts on the digit after the 'u' and ends past the fourth. "00e9" builds 0, 0, 14, then 14 * 16
// + 9 = 233. Four digits cannot exceed 0xffff, so the unit does not overflow.
char16_t JsonReader::readHex4(qsizetype escapeStart)
{
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        if (atEnd())
            failAt(escapeStart, QStringLiteral("invalid \\u escape"));
        const char c = peek();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            failAt(escapeStart, QStringLiteral("invalid \\u escape"));
        unit = char16_t(unit * 16 + digit);
        ++m_pos;
    }
    return unit;
}

} // namespace pelorin
