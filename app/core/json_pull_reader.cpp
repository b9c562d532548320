/*
 * Walks a JSON text entry by entry, so a caller need not build the whole value. The caller enters
 * a container, then takes turns between nextMember() or nextItem() and reading or skipping one
 * value, until the end is answered, which also leaves the container. m_levels keeps the kind of
 * each open container and whether its first entry is still to come; the position itself lives in
 * the JsonReader. finish() closes the walk.
 */
#include "app/core/json_pull_reader.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"

namespace pelorin {

// m_reader reads through a view of m_text, so m_text must be initialised before it and stay in
// place while it is used.
JsonPullReader::JsonPullReader(DocumentText utf8)
    : m_text(std::move(utf8)), m_reader(std::make_unique<JsonReader>(m_text.view()))
{
}

// Defined here because unique_ptr needs the complete JsonReader to delete it.
JsonPullReader::~JsonPullReader() = default;

void JsonPullReader::enterObject()
{
    JsonReader& reader = *m_reader;
    reader.skipSpace();
    if (reader.atEnd() || reader.peek() != '{')
        reader.atEnd() ? reader.fail("unexpected end of text") : reader.fail("expected an object");
    // The container is not on m_levels yet, hence the + 1: the outermost one has depth 1.
    reader.enter(int(m_levels.size()) + 1);
    ++reader.m_pos;
    m_levels.push_back({true, true});
}

void JsonPullReader::enterArray()
{
    JsonReader& reader = *m_reader;
    reader.skipSpace();
    if (reader.atEnd() || reader.peek() != '[')
        reader.atEnd() ? reader.fail("unexpected end of text") : reader.fail("expected an array");
    reader.enter(int(m_levels.size()) + 1);
    ++reader.m_pos;
    m_levels.push_back({false, true});
}

// Past the comma before the next entry, or past the closing character (false).
bool JsonPullReader::nextEntry(char close, const char* expected)
{
    JsonReader& reader = *m_reader;
    Level& level = m_levels.back();
    reader.skipSpace();
    // Looking for the closing character before the comma lets "[]" end at once. In {"a":1,} the
    // comma is taken and nextMember() then fails, finding '}' where a name must start.
    if (!reader.atEnd() && reader.peek() == close) {
        ++reader.m_pos;
        // This ends the life of the object level refers to, so it must not be used afterwards.
        m_levels.pop_back();
        return false;
    }
    if (!level.first)
        reader.expect(',', expected);
    level.first = false;
    reader.skipSpace();
    // The text is told of progress at most once per kPassedStep bytes, not at each entry.
    if (reader.m_pos - m_passed >= kPassedStep) {
        m_passed = reader.m_pos;
        m_text.passed(m_passed);
    }
    return true;
}

std::optional<QString> JsonPullReader::nextMember()
{
    if (m_levels.empty() || !m_levels.back().object)
        throw FormatError(QStringLiteral("Invalid JSON: not inside an object"));
    if (!nextEntry('}', "expected ',' or '}'"))
        return std::nullopt;
    JsonReader& reader = *m_reader;
    if (reader.atEnd() || reader.peek() != '"')
        reader.atEnd() ? reader.fail("unexpected end of text") : reader.fail("expected a quoted member name");
    QString key = reader.readString();
    reader.skipSpace();
    reader.expect(':', "expected ':'");
    reader.skipSpace();
    return key;
}

bool JsonPullReader::nextItem()
{
    if (m_levels.empty() || m_levels.back().object)
        throw FormatError(QStringLiteral("Invalid JSON: not inside an array"));
    return nextEntry(']', "expected ',' or ']'");
}

bool JsonPullReader::skipNull()
{
    JsonReader& reader = *m_reader;
    // Unless an 'n' follows, just the blanks are passed, so the caller can go on to read the
    // value.
    reader.skipSpace();
    if (reader.atEnd() || reader.peek() != 'n')
        return false;
    reader.readLiteral("null");
    return true;
}

bool JsonPullReader::nextOpens(char open)
{
    JsonReader& reader = *m_reader;
    reader.skipSpace();
    return !reader.atEnd() && reader.peek() == open;
}

bool JsonPullReader::atArray()
{
    return nextOpens('[');
}

bool JsonPullReader::atObject()
{
    return nextOpens('{');
}

std::optional<QByteArrayView> JsonPullReader::readPlainString()
{
    JsonReader& reader = *m_reader;
    reader.skipSpace();
    if (reader.atEnd() || reader.peek() != '"')
        return std::nullopt;
    const std::optional<QByteArrayView> plain = reader.plainStringAhead();
    // The view leaves out the two quotes, hence the + 2: "abc" moves the position by five bytes.
    if (plain)
        reader.m_pos += plain->size() + 2;
    return plain;
}

JsonValue JsonPullReader::read()
{
    JsonReader& reader = *m_reader;
    reader.skipSpace();
    return reader.readValue(int(m_levels.size()));
}

void JsonPullReader::skip()
{
    // Containers are walked rather than read whole, so no value is built for them and the progress
    // reports go on inside a large one. The recursion goes one call deeper per nested container.
    if (atArray()) {
        enterArray();
        while (nextItem())
            skip();
    } else if (atObject()) {
        enterObject();
        while (nextMember())
            skip();
    } else {
        read();
    }
}

void JsonPullReader::finish()
{
    JsonReader& reader = *m_reader;
    // A loop left before nextMember() or nextItem() answered the end keeps its level open and
    // fails here.
    if (!m_levels.empty())
        reader.fail("unexpected end of the value");
    reader.skipSpace();
    if (reader.m_pos < reader.m_size)
        reader.fail("unexpected text after the value");
}

} // namespace pelorin
