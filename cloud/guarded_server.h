#pragma once

#include "cloud/request_limits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pelorin::cloud {

struct GuardedServerLimits {
    // The request line and headers must be complete within this time of the connection's opening.
    std::chrono::milliseconds headTimeout = defaultRequestHeadTimeout;
    // The drive upload cap; the other routes' caps are fixed (routeBodyCap).
    size_t uploadCap = defaultMaxBodyBytes;
};

// The HTTP listener with its own front: one thread collects every connection's request head
// with poll(), so idle or trickling callers hold no worker; a head that is late (408), too large
// (431) or declares a body above its route's cap (413) is answered and closed right there, the
// body never read; such answers, and every answer a worker gives, are followed by a short
// drain of what the caller still sends, so that it reads the answer. Complete heads go to a fixed pool of workers, which run the library's request
// handling over a stream that holds every body to a minimum rate and gives up at once when the
// server stops. Each connection carries one request: a kept-alive idle connection would hold a
// worker, and a loopback connection costs next to nothing. The library's own
// worker-per-connection pool would let a few trickling callers stall everyone, and its body
// limit drains an oversized body before answering.
class GuardedServer : public httplib::Server {
public:
    // Receives the answers the front gives itself: method, decoded path, status.
    using FrontLog = std::function<void(const std::string& method, const std::string& path, int status)>;

    GuardedServer(GuardedServerLimits limits, FrontLog log);
    ~GuardedServer() override;

    // Serves until halt(); false when listening failed. The port must be bound first.
    bool serve();
    // From any thread: stops accepting, closes waiting connections and cuts every connection's
    // reads and writes short, so workers return as soon as their handler does.
    void halt();

private:
    struct Handoff {
        int socket;
        std::string received; // the head and whatever followed it in the same reads
    };
    struct Pending {
        int socket;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };
    // An answered connection whose sending side is shut down; what the caller still sends is
    // read and dropped until it closes, for up to lingerTime or lingerBytes. Closed at once, a
    // socket with unread data would be reset, and a caller still sending its body would often
    // see the reset instead of the answer.
    struct Lingering {
        int socket;
        size_t discarded;
        std::chrono::steady_clock::time_point deadline;
    };

    bool process_and_close_socket(socket_t sock) override;
    void collectHeads();
    // Reads what the socket has; true when the connection is finished with (answered or closed).
    bool readHead(Pending& pending);
    bool admit(Pending& pending, size_t headEnd);
    void answerAndClose(int socket, int status, const char* reason);
    // From any thread: the answer is out, so shut down sending and let the front drain the rest.
    void linger(int socket);
    void startLingering(int socket);
    // Reads and drops what a lingering connection has; true when it is done with and closed.
    static bool drain(Lingering& lingering);
    void work();
    void wake();

    // Waiting connections, not answered yet, above which new ones are closed at once.
    static constexpr size_t maxWaitingConnections = 512;
    // Workers run handlers, which mostly wait on the store's lock or a socket. Idle and slow
    // heads never reach them; bodies arrive at 64 KiB/s or faster, so a few slow uploads leave
    // most of these free.
    static constexpr int workerCount = 32;
    // A caller that reads the answer only once its body is out (as the HTTP library's client
    // does) sees it for a body up to about a megabyte over the cap; with 64 KiB about one in
    // fifty of those half a megabyte over saw a reset. The drain costs the front only reads
    // into a scratch buffer.
    static constexpr std::chrono::milliseconds lingerTime{1000};
    static constexpr size_t lingerBytes = 1024 * 1024;
    // Lingering connections above this are closed at once.
    static constexpr size_t maxLingering = 512;

    GuardedServerLimits m_limits;
    FrontLog m_log;
    std::atomic<bool> m_halted = false;
    int m_wakeFd = -1;

    std::mutex m_incomingMutex;
    std::vector<int> m_incoming;
    std::vector<int> m_toLinger;
    std::vector<Lingering> m_lingering; // the front's own

    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    std::deque<Handoff> m_ready;
    std::set<int> m_active;

    std::thread m_collector;
    std::vector<std::thread> m_workers;
};

} // namespace pelorin::cloud
