/*
 * Turns a response's content provider into wire bytes that the caller pulls piece by piece.
 * takeFrom picks the framing from the response's fields and moves the provider out; each call to
 * next then runs the provider at most once into m_piece, frames that piece and advances m_offset,
 * until it reports Last or Broken. m_whole is set only on the way to Last, and the destructor
 * hands it to the releaser.
 */
#include "cloud/answer_body.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

namespace pelorin::cloud {

namespace {

// "bytes FIRST-LAST/TOTAL", as the library writes it for a single range: the range's bounds.
std::optional<std::pair<size_t, size_t>> answerBodyRange(const std::string& header)
{
    const std::string_view prefix = "bytes ";
    if (!header.starts_with(prefix))
        return std::nullopt;
    const char* at = header.data() + prefix.size();
    const char* const end = header.data() + header.size();
    size_t first = 0;
    size_t last = 0;
    auto parsed = std::from_chars(at, end, first);
    if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != '-')
        return std::nullopt;
    parsed = std::from_chars(parsed.ptr + 1, end, last);
    if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != '/' || last < first)
        return std::nullopt;
    // The header's last byte is inclusive, the returned end is one past it: "bytes 100-199/500"
    // gives {100, 200}.
    return std::pair{first, last + 1};
}

} // namespace

std::unique_ptr<AnswerBody> AnswerBody::takeFrom(httplib::Response& response)
{
    if (!response.content_provider_)
        return nullptr;
    std::unique_ptr<AnswerBody> body(new AnswerBody);
    if (response.is_chunked_content_provider_) {
        body->m_kind = Kind::Chunked;
        // Compressing would take CPU for every piece; on loopback it saves nothing.
        response.headers.erase("Content-Encoding");
    } else if (response.content_length_ == 0) {
        body->m_kind = Kind::UntilClose;
    } else {
        body->m_kind = Kind::Length;
        body->m_end = response.content_length_;
        if (response.has_header("Content-Range")) {
            // A range the head states but this cannot read is cut off rather than sent wrong.
            const auto range = answerBodyRange(response.get_header_value("Content-Range"));
            body->m_kind = range ? Kind::Length : Kind::Unreadable;
            body->m_offset = range ? range->first : 0;
            body->m_end = range ? range->second : 0;
        }
    }
    // Exchanging with null empties the response's own copies, so its destructor cannot release the
    // resource while this body still reads from it.
    body->m_provider = std::exchange(response.content_provider_, nullptr);
    body->m_releaser = std::exchange(response.content_provider_resource_releaser_, nullptr);
    return body;
}

AnswerBody::~AnswerBody()
{
    if (m_releaser)
        m_releaser(m_whole);
}

AnswerBody::Step AnswerBody::next(std::string& out)
{
    m_piece.clear();
    bool done = false;
    httplib::DataSink sink;
    sink.write = [this](const char* data, size_t length) {
        m_piece.append(data, length);
        return true;
    };
    sink.done = [&done] { done = true; };
    sink.is_writable = [] { return true; };
    bool provided = false;
    try {
        // Only a body of known length has a remainder to ask for; the other kinds pass 0 and rely
        // on the sink's done.
        provided = m_kind != Kind::Unreadable
            && m_provider(m_offset, m_kind == Kind::Length ? m_end - m_offset : 0, sink);
    } catch (...) {
        provided = false;
    }
    // A provider that gives nothing and goes on would be asked again for ever.
    if (!provided || (m_piece.empty() && (!done || m_kind == Kind::Length)))
        return Step::Broken;
    m_offset += m_piece.size();
    if (m_kind == Kind::UntilClose) {
        out.append(m_piece);
        if (!done)
            return Step::More;
    } else if (m_kind == Kind::Chunked) {
        // A chunk of size zero would end the body, so done without data goes straight to the
        // terminator below. A piece of 26 bytes goes out as "1a", the data and a line end.
        if (!m_piece.empty()) {
            char size[24];
            const int length = std::snprintf(size, sizeof size, "%zx\r\n", m_piece.size());
            out.append(size, size_t(length)).append(m_piece).append("\r\n");
        }
        if (!done)
            return Step::More;
        out.append("0\r\n\r\n");
    } else {
        // Checked before the append, so surplus bytes never reach out: with m_end 100 and 90
        // already sent, a piece of 20 breaks the answer.
        if (m_offset > m_end)
            return Step::Broken;
        out.append(m_piece);
        if (m_offset < m_end)
            return Step::More;
    }
    m_whole = true;
    return Step::Last;
}

} // namespace pelorin::cloud
