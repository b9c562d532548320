#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// HTTP exchanges written byte by byte, for what the library client cannot do: send a body while
// watching for an early answer, send it slowly, declare a length and send nothing.
namespace pelorin::test {

// A connected loopback socket, closed with the object.
class RawSocket {
public:
    explicit RawSocket(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Sends all of text unless the peer has gone; false then.
    bool sendAll(const std::string& text)
    {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t count = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += size_t(count);
        }
        return true;
    }

private:
    int m_fd = -1;
};

struct RawExchange {
    int status = 0; // 0: no answer
    std::string answer; // as received
    std::chrono::steady_clock::duration took{}; // from the start to the answer's first bytes
    size_t bodySent = 0; // body bytes the socket took before the answer or the close
};

// Puts up to room bytes of the body from offset into out; 0 when the body is complete.
using RawBodySource = std::function<size_t(size_t offset, char* out, size_t room)>;

// A body of total bytes: prefix, then the filler repeated, then suffix (the filler is cut to fit).
inline RawBodySource rawBody(std::string prefix, std::string filler, std::string suffix, size_t total)
{
    // A long filler lets every piece be a few copies.
    while (filler.size() < 65536)
        filler += filler;
    return [=](size_t offset, char* out, size_t room) {
        size_t written = 0;
        while (written < room && offset + written < total) {
            const size_t at = offset + written;
            const size_t fillerEnd = total - suffix.size();
            size_t count = 0;
            if (at < prefix.size()) {
                count = std::min(room - written, prefix.size() - at);
                std::memcpy(out + written, prefix.data() + at, count);
            } else if (at >= fillerEnd) {
                count = std::min(room - written, total - at);
                std::memcpy(out + written, suffix.data() + (at - fillerEnd), count);
            } else {
                const size_t from = (at - prefix.size()) % filler.size();
                count = std::min({room - written, filler.size() - from, fillerEnd - at});
                std::memcpy(out + written, filler.data() + from, count);
            }
            written += count;
        }
        return written;
    };
}

// The length of the first whole answer at the start of received, head and body (of a stated
// length or chunked); nullopt while it is not all there.
inline std::optional<size_t> rawAnswerLength(std::string_view received)
{
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string_view::npos)
        return std::nullopt;
    std::string head(received.substr(0, headEnd + 2));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    size_t at = headEnd + 4;
    if (const size_t field = head.find("\r\ncontent-length:"); field != std::string::npos) {
        const size_t length = std::strtoull(head.c_str() + field + 17, nullptr, 10);
        return received.size() >= at + length ? std::optional(at + length) : std::nullopt;
    }
    if (head.find("\r\ntransfer-encoding: chunked") == std::string::npos)
        return std::nullopt;
    for (;;) {
        const size_t lineEnd = received.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        const size_t size = std::strtoull(std::string(received.substr(at, lineEnd - at)).c_str(), nullptr, 16);
        at = lineEnd + 2 + size + 2;
        if (received.size() < at)
            return std::nullopt;
        if (size == 0)
            return at;
    }
}

// True when answer holds a whole answer, head and body.
inline bool rawAnswerIsWhole(const std::string& answer)
{
    return rawAnswerLength(answer).has_value();
}

// Sends head (request line and headers up to the blank line), then the body from source (in
// chunks of the chunked coding when chunked), stopping as soon as an answer begins or the server
// closes, as a careful client does; then reads the answer until it is whole, the server closes
// or timeout.
inline RawExchange exchangeRaw(int port, const std::string& head, const RawBodySource& source, bool chunked,
                               std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    RawExchange result;
    RawSocket socket(port);
    if (!socket.connected())
        return result;
    ::fcntl(socket.fd(), F_SETFL, ::fcntl(socket.fd(), F_GETFL) | O_NONBLOCK);
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + timeout;
    std::string out = head;
    size_t offset = 0;
    size_t outBody = 0; // body bytes in out
    bool bodyDone = !source;
    bool sending = true;
    static thread_local std::string piece(256 * 1024, '\0');
    for (;;) {
        if (sending && out.empty() && !bodyDone) {
            const size_t count = source(offset, piece.data(), piece.size());
            if (count == 0) {
                bodyDone = true;
                if (chunked)
                    out = "0\r\n\r\n";
            } else {
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", count);
                out = chunked ? std::string(size) + piece.substr(0, count) + "\r\n" : piece.substr(0, count);
                outBody = count;
                offset += count;
            }
        }
        sending = sending && !out.empty();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        pollfd entry{socket.fd(), short(POLLIN | (sending ? POLLOUT : 0)), 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (::poll(&entry, 1, int(wait)) <= 0)
            continue;
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t count = ::recv(socket.fd(), buffer, sizeof buffer, 0);
            if (count > 0) {
                if (result.answer.empty())
                    result.took = std::chrono::steady_clock::now() - started;
                result.answer.append(buffer, size_t(count));
                sending = false;
                // A kept-alive connection stays open after the answer: it ends with its framing.
                if (rawAnswerIsWhole(result.answer))
                    break;
                continue;
            }
            if (count == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        if (sending && (entry.revents & POLLOUT)) {
            const ssize_t count = ::send(socket.fd(), out.data(), out.size(), MSG_NOSIGNAL);
            if (count < 0 && errno != EAGAIN && errno != EINTR) {
                sending = false;
            } else if (count > 0) {
                out.erase(0, size_t(count));
                if (out.empty()) {
                    result.bodySent += outBody;
                    outBody = 0;
                }
            }
        }
    }
    if (result.answer.starts_with("HTTP/1.1 ") && result.answer.size() >= 12)
        result.status = std::atoi(result.answer.substr(9, 3).c_str());
    return result;
}

} // namespace pelorin::test
