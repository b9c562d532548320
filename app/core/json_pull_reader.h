#pragma once

#include "app/core/document_text.h"
#include "app/core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pelorin {

class JsonReader;

// Reads a JSON text a piece at a time, for a document too large to be held as one tree: the
// caller walks the containers it expects and reads each small value whole. The text obeys the
// rules JsonValue::parse has, and a fault throws the same FormatError. Repeated member names
// are handed over as they stand; the caller decides what they mean.
class JsonPullReader {
public:
    // A text in a file is told as the reader passes on through it, so its pages can go.
    explicit JsonPullReader(DocumentText utf8);
    ~JsonPullReader();
    JsonPullReader(const JsonPullReader&) = delete;
    JsonPullReader& operator=(const JsonPullReader&) = delete;

    // Enters the object or the array that comes next; FormatError for any other value.
    void enterObject();
    void enterArray();
    // Inside an object: the next member's name, its colon read; none at the closing brace,
    // which is then left.
    std::optional<QString> nextMember();
    // Inside an array: whether another item follows; false at the closing bracket, which is
    // then left.
    bool nextItem();
    // Whether the value that comes next is null; it is read when it is.
    bool skipNull();
    // Whether the value that comes next is an array or an object; nothing is read.
    bool atArray();
    bool atObject();
    // The string that comes next as the bytes it is written as, in place in the text, when
    // every one is plain ASCII (no escape, no control or non-ASCII byte), as base64 is; none,
    // and nothing read, for any other value.
    std::optional<QByteArrayView> readPlainString();
    // The value that comes next, whole.
    JsonValue read();
    // The value that comes next passed over a piece at a time, so a large one is never held.
    void skip();
    // Only white space may follow the outermost value.
    void finish();

private:
    struct Level {
        bool object;
        bool first;
    };
    bool nextEntry(char close, const char* expected);
    bool nextOpens(char open);

    static constexpr qsizetype kPassedStep = 1024 * 1024;

    DocumentText m_text;
    std::unique_ptr<JsonReader> m_reader;
    std::vector<Level> m_levels;
    qsizetype m_passed = 0;
};

} // namespace pelorin
