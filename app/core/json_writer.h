#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace pelorin {

class Row;
class SqlValue;

// Writes the canonical compact text into one growing output. Checksums are taken over this
// text, so every byte of it is fixed: member order, minimal escapes and the number forms.
// JsonValue::serialize writes through it, and so does a large document written piece by piece
// straight from its rows: both give the same bytes for the same values.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : m_out(out) { }

    // About the text's size, so a large document's output is allocated once, not doubled up
    // to it: a string one byte a unit, a scalar four.
    static qsizetype estimatedSize(const JsonValue& value);
    // The same for a row written by writeRow, with its text cells at their stored size.
    static qsizetype estimatedSize(const Row& row);
    // The characters Base64 makes of size bytes, with its padding.
    static qsizetype base64Size(qint64 size) { return qsizetype((size + 2) / 3 * 4); }
    // The Base64 of size bytes, with its padding, written at into, which has base64Size(size)
    // bytes of room: for a document that puts a file's text in place itself.
    static void encodeBase64(const char* bytes, qsizetype size, char* into);

    void write(const JsonValue& value);
    // What JsonValue::fromRow(row) writes, without making it.
    void writeRow(const Row& row);
    // What JsonValue::fromSqlValue(value) writes; ArgumentError for a blob.
    void writeValue(const SqlValue& value);
    void writeString(const QString& text);
    // A member name and its colon; the caller writes the commas.
    void writeKey(const QString& key);
    // Bytes the caller knows to be the text's own: punctuation, a member name it wrote itself.
    void writeRaw(QByteArrayView text) { m_out.append(text.data(), text.size()); }
    // The device's remaining bytes as a quoted Base64 string (with padding, as
    // QByteArray::toBase64 gives), encoded in place in pieces. False when the device fails to
    // read; the output then holds a partial string.
    bool writeBase64(QIODevice& device);

    QByteArray& output() { return m_out; }

private:
    void writeReal(double value);
    void writePlainAscii(const QByteArray& bytes);
    void appendNarrowed(const char16_t* units, qsizetype count);
    void appendEscape(char16_t unit);
    void appendUtf8(char32_t code);
    void appendBase64(const char* bytes, qsizetype size);

    QByteArray& m_out;
};

} // namespace pelorin
