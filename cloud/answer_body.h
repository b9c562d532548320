#pragma once

#include <httplib.h>

#include <memory>
#include <string>

namespace pelorin::cloud {

// The body of an answer that the listener writes itself, a piece at a time as the caller takes
// it: the content provider a handler set, taken out of the library's response before the
// library would write it, waiting on the socket as it went.
class AnswerBody {
public:
    enum class Step { More, Last, Broken };

    // Takes the response's provider (chunked, of a known length with at most one range, or of
    // none) and leaves the head as the library writes it, sent as is; null when there is none.
    // A chunked answer goes out uncompressed, whatever the caller accepts.
    static std::unique_ptr<AnswerBody> takeFrom(httplib::Response& response);
    // Lets what the provider reads from go, telling it whether the answer went out whole.
    ~AnswerBody();
    AnswerBody(const AnswerBody&) = delete;
    AnswerBody& operator=(const AnswerBody&) = delete;

    // Appends the next piece as it goes on the wire; Last once the body is complete, Broken when
    // the provider failed or gave more or less than it promised (the answer is then cut off).
    Step next(std::string& out);
    // True for a body of no stated length, which only the connection's close can end.
    bool endsWithClose() const { return m_kind == Kind::UntilClose; }

private:
    AnswerBody() = default;

    httplib::ContentProvider m_provider;
    httplib::ContentProviderResourceReleaser m_releaser;
    enum class Kind { Chunked, Length, UntilClose, Unreadable };
    Kind m_kind = Kind::Chunked;
    size_t m_offset = 0;
    size_t m_end = 0; // of a provider of known length
    bool m_whole = false;
    std::string m_piece;
};

} // namespace pelorin::cloud
