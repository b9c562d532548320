/*
 * Splits a multipart/related body into its parts without holding the body in memory. Parsing takes
 * the boundary from the content type, scans the body for delimiter lines and records for each part
 * its type, its encoding and where its content lies. The content is read only later, piece by
 * piece, so the second call needs the same body that was parsed. Bad input and failed reads are
 * reported alike, by nullopt or false.
 */
#include "cloud/standins/multipart_related.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <utility>

namespace pelorin::cloud {

namespace {

// A part's headers are looked for in this much of its start.
constexpr qint64 multipartHeadBytes = 64 * 1024;

std::optional<std::string> multipartBoundary(const std::string& contentType)
{
    // split yields at least one piece even for empty text, so first() is valid.
    const QList<QByteArray> pieces = QByteArray::fromStdString(contentType).split(';');
    if (pieces.first().trimmed().toLower() != "multipart/related")
        return std::nullopt;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        if (!piece.toLower().startsWith("boundary="))
            continue;
        // Skips the nine characters of "boundary=". The name is matched in lower case, but the
        // value is cut from the original text because a boundary is case sensitive: Boundary="aB1"
        // gives aB1.
        QByteArray value = piece.mid(9);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty() || value.size() > 70)
            return std::nullopt;
        return value.toStdString();
    }
    return std::nullopt;
}

// The body read a window at a time, for the searches and small reads of the parse.
class MultipartScan {
public:
    // Keeps a reference, so the body must outlive the scan.
    explicit MultipartScan(const ByteSource& body) : m_body(body) { }

    qint64 size() const { return m_body.size; }
    // Up to length bytes from offset (fewer at the end); nullopt when a read failed.
    std::optional<std::string> bytes(qint64 offset, qint64 length) const
    {
        // The clamp makes an offset past the end give an empty string, not a failure. In a body of
        // 10 bytes, 5 bytes from offset 8 give 2, and from offset 12 none.
        std::string out(size_t(std::clamp<qint64>(std::min(length, m_body.size - offset), 0, m_body.size)), '\0');
        if (!m_body.read(offset, out.data(), qint64(out.size())))
            return std::nullopt;
        return out;
    }
    // Where pattern first occurs at or after from, -1 when nowhere, nullopt when a read failed.
    std::optional<qint64> find(const std::string& pattern, qint64 from) const
    {
        // Neighbouring windows share one byte less than the pattern, so a match cut by the end of
        // one window is whole in the next. For a pattern of 4 bytes each step is 3 bytes short of
        // a window. The pattern must be shorter than a window, or the loop would not advance.
        const qint64 overlap = qint64(pattern.size()) - 1;
        for (qint64 at = from; at + qint64(pattern.size()) <= m_body.size; at += windowBytes - overlap) {
            const auto window = bytes(at, windowBytes);
            if (!window)
                return std::nullopt;
            if (const size_t found = window->find(pattern); found != std::string::npos)
                return at + qint64(found);
        }
        return qint64(-1);
    }

private:
    static constexpr qint64 windowBytes = 1024 * 1024;
    const ByteSource& m_body;
};

// The part that runs from start to end: its header lines up to the blank line, then its content.
std::optional<MultipartPart> multipartPart(const MultipartScan& scan, qint64 start, qint64 end)
{
    // Only the start of the part is read, so a header block without its blank line in that stretch
    // makes the part invalid.
    const auto head = scan.bytes(start, std::min(end - start, multipartHeadBytes));
    if (!head)
        return std::nullopt;
    size_t headerEnd = head->find("\r\n\r\n");
    size_t bodyStart = headerEnd == std::string::npos ? std::string::npos : headerEnd + 4;
    if (headerEnd == std::string::npos) {
        headerEnd = head->find("\n\n");
        bodyStart = headerEnd == std::string::npos ? std::string::npos : headerEnd + 2;
    }
    // A part that opens with a line break has no headers. This overrides the search above, which
    // may have found a blank line inside the content.
    if (head->starts_with("\r\n")) {
        headerEnd = 0;
        bodyStart = 2;
    } else if (head->starts_with("\n")) {
        headerEnd = 0;
        bodyStart = 1;
    }
    if (bodyStart == std::string::npos)
        return std::nullopt;
    MultipartPart part;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes
    // from the value.
    for (const QByteArray& line : QByteArray(head->data(), qsizetype(headerEnd)).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type")
            part.contentType = value.toStdString();
        else if (name == "content-transfer-encoding")
            part.base64 = value.toLower() == "base64";
    }
    // With start 100, the header "Content-Type: a/b" of 17 bytes and a blank line of 4, the
    // content begins at 121; an end of 150 leaves 29 bytes. The head never reaches beyond end, so
    // the length cannot be negative.
    part.offset = start + qint64(bodyStart);
    part.length = end - part.offset;
    return part;
}

// Decodes Base64 text given in pieces, leaving out white space; a padded group ends the text.
class MultipartBase64 {
public:
    // Pieces may be cut anywhere, even inside a group of four characters. False means text that is
    // not Base64 or that goes on after its padding.
    bool take(const char* data, qint64 length)
    {
        for (qint64 i = 0; i < length; ++i) {
            const char c = data[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
                continue;
            if (m_ended)
                return false;
            m_pending.push_back(c);
        }
        // Only whole groups are decoded: of 10 waiting characters 8 are used and 2 wait for the
        // next piece.
        const size_t whole = m_pending.size() / 4 * 4;
        if (whole == 0)
            return true;
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(m_pending.data(), qsizetype(whole)),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        m_ended = m_pending[whole - 1] == '=';
        m_pending.erase(0, whole);
        m_decoded.append(*decoded);
        return true;
    }
    // Characters still waiting mean an incomplete last group, so this is meaningful only after the
    // last piece.
    bool ended() const { return m_pending.empty(); }
    // Empties the buffer, so each decoded byte is handed out once and memory does not grow with
    // the part.
    QByteArray takeDecoded() { return std::exchange(m_decoded, QByteArray()); }

private:
    std::string m_pending;
    QByteArray m_decoded;
    bool m_ended = false;
};

} // namespace

std::optional<std::vector<MultipartPart>> parseMultipartRelated(const std::string& contentType, const ByteSource& body)
{
    const auto boundary = multipartBoundary(contentType);
    if (!boundary)
        return std::nullopt;
    const MultipartScan scan(body);
    const std::string delimiter = "--" + *boundary;
    // Starting with the line feed alone finds delimiters after both kinds of line break.
    const std::string lineDelimiter = "\n" + delimiter;
    auto at = scan.find(delimiter, 0);
    if (!at || *at < 0)
        return std::nullopt;
    // Text may come before the first delimiter, but the delimiter must begin a line. A failed read
    // gives nullopt, which also differs from "\n" and is refused.
    if (*at != 0 && scan.bytes(*at - 1, 1) != "\n")
        return std::nullopt;
    std::vector<MultipartPart> parts;
    // At the top of each round, at points to the first dash of a delimiter.
    while (true) {
        *at += qint64(delimiter.size());
        // Two dashes after the boundary close the body, and whatever follows is ignored. This is
        // the only successful exit, so a body cut off before it is refused.
        if (scan.bytes(*at, 2) == "--")
            return parts;
        // The rest of the delimiter line.
        const auto lineEnd = scan.find("\n", *at);
        if (!lineEnd || *lineEnd < 0)
            return std::nullopt;
        const qint64 start = *lineEnd + 1;
        const auto next = scan.find(lineDelimiter, start);
        if (!next || *next < 0)
            return std::nullopt;
        // The line break before a delimiter belongs to the delimiter.
        const qint64 end = *next > start && scan.bytes(*next - 1, 1) == "\r" ? *next - 1 : *next;
        const auto part = multipartPart(scan, start, end);
        if (!part)
            return std::nullopt;
        parts.push_back(*part);
        // next is the line feed before the delimiter, so one further is its first dash.
        at = *next + 1;
    }
}

// False can come after each has already received data, so the caller must drop what it collected.
// An empty part succeeds without a call to each.
bool eachMultipartPiece(const MultipartPart& part, const ByteSource& body,
                        const std::function<bool(const char* data, qint64 length)>& each)
{
    std::string piece;
    MultipartBase64 decoder;
    for (qint64 at = part.offset; at < part.offset + part.length;) {
        // The last piece is cut to what remains, so the read does not run into the next delimiter.
        piece.resize(size_t(std::min(multipartPieceBytes, part.offset + part.length - at)));
        if (!body.read(at, piece.data(), qint64(piece.size())))
            return false;
        at += qint64(piece.size());
        if (!part.base64) {
            if (!each(piece.data(), qint64(piece.size())))
                return false;
            continue;
        }
        if (!decoder.take(piece.data(), qint64(piece.size())))
            return false;
        // White space or fewer than four waiting characters decode to nothing, and each is then
        // not called.
        const QByteArray decoded = decoder.takeDecoded();
        if (!decoded.isEmpty() && !each(decoded.constData(), decoded.size()))
            return false;
    }
    return !part.base64 || decoder.ended();
}

} // namespace pelorin::cloud
