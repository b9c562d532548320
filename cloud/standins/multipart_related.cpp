#include "cloud/standins/multipart_related.h"

#include <QByteArray>
#include <QList>

namespace pelorin::cloud {

namespace {

std::optional<std::string> multipartBoundary(const std::string& contentType)
{
    const QList<QByteArray> pieces = QByteArray::fromStdString(contentType).split(';');
    if (pieces.first().trimmed().toLower() != "multipart/related")
        return std::nullopt;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        if (!piece.toLower().startsWith("boundary="))
            continue;
        QByteArray value = piece.mid(9);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty() || value.size() > 70)
            return std::nullopt;
        return value.toStdString();
    }
    return std::nullopt;
}

// Header lines of one part, up to the blank line; the body starts after it.
std::optional<MultipartPart> parsePart(std::string_view raw)
{
    size_t headerEnd = raw.find("\r\n\r\n");
    size_t bodyStart = headerEnd == std::string_view::npos ? std::string_view::npos : headerEnd + 4;
    if (headerEnd == std::string_view::npos) {
        headerEnd = raw.find("\n\n");
        bodyStart = headerEnd == std::string_view::npos ? std::string_view::npos : headerEnd + 2;
    }
    if (raw.starts_with("\r\n")) {
        headerEnd = 0;
        bodyStart = 2;
    } else if (raw.starts_with("\n")) {
        headerEnd = 0;
        bodyStart = 1;
    }
    if (bodyStart == std::string_view::npos)
        return std::nullopt;
    MultipartPart part;
    bool base64 = false;
    for (const QByteArray& line : QByteArray(raw.data(), qsizetype(headerEnd)).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type")
            part.contentType = value.toStdString();
        else if (name == "content-transfer-encoding")
            base64 = value.toLower() == "base64";
    }
    const std::string_view content = raw.substr(bodyStart);
    part.body = QByteArray::fromRawData(content.data(), qsizetype(content.size()));
    if (base64) {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray(part.body).simplified().replace(' ', QByteArray()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        part.body = *decoded;
    }
    return part;
}

} // namespace

std::optional<std::vector<MultipartPart>> parseMultipartRelated(const httplib::Request& request)
{
    const auto boundary = multipartBoundary(request.get_header_value("Content-Type"));
    if (!boundary)
        return std::nullopt;
    const std::string_view body = request.body;
    const std::string delimiter = "--" + *boundary;
    size_t at = body.find(delimiter);
    if (at == std::string_view::npos || (at != 0 && body.substr(at - 1, 1) != "\n"))
        return std::nullopt;
    std::vector<MultipartPart> parts;
    while (true) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--")
            return parts;
        // The rest of the delimiter line.
        const size_t lineEnd = body.find('\n', at);
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        const size_t start = lineEnd + 1;
        size_t next = body.find("\n" + delimiter, start);
        if (next == std::string_view::npos)
            return std::nullopt;
        // The line break before a delimiter belongs to the delimiter.
        const size_t end = next > start && body[next - 1] == '\r' ? next - 1 : next;
        const auto part = parsePart(body.substr(start, end - start));
        if (!part)
            return std::nullopt;
        parts.push_back(*part);
        at = next + 1;
    }
}

} // namespace pelorin::cloud
