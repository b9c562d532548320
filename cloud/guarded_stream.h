#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace pelorin::cloud {

// One connection's stream for the request handling: first the bytes the front already read
// (the head and perhaps the start of the body), then the socket, in reads of up to readBytes. A read waits no longer than
// the body's minimum rate allows (minBodyBytesPerSecond after bodyRateGrace, counted from
// bodyStart), a write no longer than writeTimeout; both give up within 100 ms once halted
// is set. The socket stays open; its owner closes it.
class GuardedStream : public httplib::Stream {
public:
    static constexpr std::chrono::seconds writeTimeout{10};
    static constexpr size_t readBytes = 64 * 1024;

    // bodyStart: when the request's handling began, from which the body's rate is counted.
    GuardedStream(int socket, std::string received, std::chrono::steady_clock::time_point bodyStart,
                  const std::atomic<bool>& halted);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    std::chrono::steady_clock::time_point readDeadline() const;
    // True when the socket is ready for events before the deadline.
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline) const;

    int m_socket;
    std::string m_received; // read but not yet taken
    size_t m_receivedOffset = 0;
    size_t m_bodyBytes = 0; // read from the socket itself
    std::chrono::steady_clock::time_point m_bodyStart;
    const std::atomic<bool>& m_halted;
};

} // namespace pelorin::cloud
