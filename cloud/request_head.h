#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelorin::cloud {

// What the listener's front needs of a request head before any worker sees it.
struct RequestHead {
    std::string method;
    std::string path; // decoded, without the query
    std::optional<std::string> contentLength; // as sent; "conflict" when two differ
    bool chunked = false;
    // HTTP/1.1 without "Connection: close": the caller may send its next request on the same
    // connection once this one is answered.
    bool keepsAlive = false;
};

// Nullopt when the request line is not "METHOD TARGET VERSION": the library answers that 400.
std::optional<RequestHead> requestHeadOf(std::string_view head);

// The end of the head (after its blank line) in what has arrived, or npos.
size_t requestHeadEnd(std::string_view received);

} // namespace pelorin::cloud
