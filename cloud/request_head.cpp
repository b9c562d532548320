/*
 * Finds where a request head ends and takes from it the method, the decoded path, how the body is
 * framed and whether the connection stays open. requestHeadEnd looks for the blank line;
 * requestHeadOf goes through a head line by line. Lines are split at the line feed and a carriage
 * return is trimmed, so both line endings work.
 */
#include "cloud/request_head.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

namespace pelorin::cloud {

namespace {

std::string_view requestHeadTrim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Only name is lowered, so wanted must be given in lower case.
bool requestHeadNameIs(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// True when the comma-separated header value lists the token, in any case.
bool requestHeadListHas(std::string_view value, std::string_view token)
{
    while (!value.empty()) {
        const size_t comma = std::min(value.find(','), value.size());
        if (requestHeadNameIs(requestHeadTrim(value.substr(0, comma)), token))
            return true;
        // The last item has no comma after it; the min then empties value and ends the loop.
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
    return false;
}

} // namespace

std::optional<RequestHead> requestHeadOf(std::string_view head)
{
    size_t lineEnd = std::min(head.find('\n'), head.size());
    const std::string_view requestLine = requestHeadTrim(head.substr(0, lineEnd));
    const size_t firstSpace = requestLine.find(' ');
    // Without a first space the second is npos too, so one check covers both.
    const size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace
                                                                    : requestLine.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos)
        return std::nullopt;
    RequestHead parsed;
    parsed.method = std::string(requestLine.substr(0, firstSpace));
    const std::string_view target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives "/a?b".
    parsed.path = QByteArray::fromPercentEncoding(
                      QByteArray::fromRawData(target.data(), qsizetype(std::min(target.find('?'), target.size()))))
                      .toStdString();
    parsed.keepsAlive = requestHeadTrim(requestLine.substr(secondSpace + 1)) == "HTTP/1.1";
    while (lineEnd < head.size()) {
        const size_t start = lineEnd + 1;
        lineEnd = std::min(head.find('\n', start), head.size());
        const std::string_view line = head.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = requestHeadTrim(line.substr(colon + 1));
        // Values are compared as text: "5" twice stays "5", but "5" and "05" become "conflict".
        if (requestHeadNameIs(name, "content-length"))
            parsed.contentLength = parsed.contentLength && *parsed.contentLength != value ? std::string("conflict")
                                                                                          : std::string(value);
        else if (requestHeadNameIs(name, "transfer-encoding"))
            parsed.chunked = true;
        else if (requestHeadNameIs(name, "connection") && requestHeadListHas(value, "close"))
            parsed.keepsAlive = false;
    }
    return parsed;
}

size_t requestHeadEnd(std::string_view received)
{
    const size_t crlf = received.find("\r\n\r\n");
    const size_t lf = received.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos)
        return std::string_view::npos;
    // npos is the largest size_t, so an ending that was not found loses the comparison to the one
    // that was.
    return crlf < lf ? crlf + 4 : lf + 2;
}

} // namespace pelorin::cloud
