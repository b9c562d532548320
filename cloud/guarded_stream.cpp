#include "cloud/guarded_stream.h"

#include "cloud/request_limits.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace pelorin::cloud {

namespace {

using GuardedClock = std::chrono::steady_clock;

// How often a waiting stream looks at the halt flag.
constexpr std::chrono::milliseconds guardedStreamSlice{100};
// Smaller writes gather in the outbox, so that a head and a short body leave in one send.
constexpr size_t guardedStreamGathered = 64 * 1024;

void guardedStreamAddress(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

GuardedStream::GuardedStream(GuardedConnection& connection, GuardedClock::time_point bodyStart,
                             const std::atomic<bool>& halted)
    : m_connection(connection), m_bodyStart(bodyStart), m_halted(halted)
{
}

GuardedStream::~GuardedStream()
{
    m_connection.received().erase(0, m_receivedOffset);
}

GuardedClock::time_point GuardedStream::readDeadline() const
{
    const auto allowed = std::chrono::microseconds((m_bodyBytes + 1) * 1000000 / minBodyBytesPerSecond);
    return m_bodyStart + bodyRateGrace + allowed;
}

bool GuardedStream::waitFor(short events, GuardedClock::time_point deadline) const
{
    while (!m_halted) {
        const auto now = GuardedClock::now();
        if (now >= deadline)
            return false;
        const auto slice = std::min<GuardedClock::duration>(deadline - now, guardedStreamSlice);
        pollfd entry{m_connection.socket(), events, 0};
        const int ready = ::poll(&entry, 1, int(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool GuardedStream::is_readable() const
{
    return m_receivedOffset < m_connection.received().size() || waitFor(POLLIN, readDeadline());
}

bool GuardedStream::is_writable() const
{
    return !m_halted;
}

ssize_t GuardedStream::read(char* ptr, size_t size)
{
    std::string& received = m_connection.received();
    if (m_receivedOffset == received.size()) {
        // Whatever was written so far (a "100 Continue") must be out before the caller sends.
        if (!m_connection.flushOutbox())
            return -1;
        // The library asks for a few KiB at a time: take what the socket holds in larger reads,
        // and wait only when it holds nothing. Read on the stack: making the string that large
        // first would clear all of it for every read, however little arrives.
        char buffer[readBytes];
        m_receivedOffset = 0;
        for (;;) {
            const ssize_t count = ::recv(socket(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0) {
                received.assign(buffer, size_t(count));
                m_bodyBytes += size_t(count);
                break;
            }
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                || !waitFor(POLLIN, readDeadline())) {
                received.clear();
                return count == 0 ? 0 : -1;
            }
        }
    }
    const size_t count = std::min(size, received.size() - m_receivedOffset);
    // The library reads a head one byte at a time.
    if (count == 1)
        *ptr = received[m_receivedOffset];
    else
        std::memcpy(ptr, received.data() + m_receivedOffset, count);
    m_receivedOffset += count;
    m_connection.took(count);
    return ssize_t(count);
}

ssize_t GuardedStream::write(const char* ptr, size_t size)
{
    if (m_halted)
        return -1;
    std::string& outbox = m_connection.outbox();
    if (outbox.size() + size < guardedStreamGathered)
        outbox.append(ptr, size);
    else if (!m_connection.send(ptr, size))
        return -1;
    return ssize_t(size);
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        guardedStreamAddress(address, ip, port);
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        guardedStreamAddress(address, ip, port);
}

} // namespace pelorin::cloud
