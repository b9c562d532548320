#pragma once

#include "cloud/guarded_connection.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace pelorin::cloud {

// One request's stream for the library's handling of it, over its connection: reads take first
// what the front already read (the head and perhaps the start of the body), then the socket, in
// reads of up to readBytes; what is left after the request stays with the connection for the
// next one. A read waits no longer than the body's minimum rate allows (minBodyBytesPerSecond
// after bodyRateGrace, counted from bodyStart) and gives up within 100 ms once halted is set.
// Writes never wait: what the socket does not take at once goes to the connection's outbox,
// which the listener sends as the caller reads.
class GuardedStream : public httplib::Stream {
public:
    static constexpr size_t readBytes = 64 * 1024;

    // bodyStart: when the request's handling began, from which the body's rate is counted.
    GuardedStream(GuardedConnection& connection, std::chrono::steady_clock::time_point bodyStart,
                  const std::atomic<bool>& halted);
    ~GuardedStream() override;
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_connection.socket(); }

private:
    std::chrono::steady_clock::time_point readDeadline() const;
    // True when the socket is ready for events before the deadline.
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline) const;

    GuardedConnection& m_connection;
    size_t m_receivedOffset = 0; // of the connection's received bytes, taken
    size_t m_bodyBytes = 0; // read from the socket itself
    std::chrono::steady_clock::time_point m_bodyStart;
    const std::atomic<bool>& m_halted;
};

} // namespace pelorin::cloud
