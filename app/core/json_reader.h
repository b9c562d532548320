#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// Strict reader of JSON text, under JsonValue::parse and JsonPullReader. Containers recurse, so
// the nesting depth is capped to keep hostile input from exhausting the stack.
class JsonReader {
public:
    explicit JsonReader(QByteArrayView text) : m_data(text.data()), m_size(text.size()) { }

    // The one value of the whole text; only white space may surround it.
    JsonValue readDocument();

private:
    friend class JsonPullReader;

    static constexpr int maxDepth = 512;
    // Objects larger than this look keys up through a hash while they are read.
    static constexpr size_t linearKeySearchLimit = 16;
    // Strings at least this long that need no decoding are kept as bytes.
    static constexpr qsizetype plainAsciiMinimum = 1024;

    [[noreturn]] void failAt(qsizetype offset, const QString& what) const;
    [[noreturn]] void fail(const char* what) const { failAt(m_pos, QString::fromLatin1(what)); }
    [[noreturn]] void failUnexpected() const;

    bool atEnd() const { return m_pos >= m_size; }
    char peek() const { return m_data[m_pos]; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }

    void expect(char wanted, const char* what)
    {
        if (atEnd() || peek() != wanted)
            atEnd() ? fail("unexpected end of text") : fail(what);
        ++m_pos;
    }

    JsonValue readValue(int depth);
    void readLiteral(const char* word);
    void enter(int depth) const;
    JsonValue readArray(int depth);
    JsonValue readObject(int depth);
    JsonValue readNumber();
    void skipDigits();
    std::optional<QByteArrayView> plainStringAhead() const;
    JsonValue readStringValue();
    QString readKey(int depth, size_t position);
    QString readString();
    void appendUtf8Sequence(QString& out);
    void readEscape(QString& out);
    char16_t readHex4(qsizetype escapeStart);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    // Per depth, the names of the object read last there, with their bytes when plain ASCII.
    struct SiblingKey {
        QString name;
        QByteArray plain;
    };
    std::vector<std::vector<SiblingKey>> m_siblingKeys;
};

} // namespace pelorin
