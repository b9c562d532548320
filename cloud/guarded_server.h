#pragma once

#include "cloud/guarded_connection.h"
#include "cloud/request_limits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pelorin::cloud {

struct GuardedServerLimits {
    // The request line and headers must be complete within this time of the connection's opening
    // (or of their first byte on a kept-alive connection).
    std::chrono::milliseconds headTimeout = defaultRequestHeadTimeout;
    // The drive upload cap; the other routes' caps are fixed (routeBodyCap).
    size_t uploadCap = defaultMaxBodyBytes;
    // An answer must be taken whole within this time (and at minAnswerBytesPerSecond after its first second).
    std::chrono::milliseconds answerTimeout = defaultAnswerTimeout;
    // A kept-alive connection may wait this long for its next request.
    std::chrono::milliseconds idleTimeout = defaultIdleTimeout;
};

// The HTTP listener with its own front. One thread (the front) polls every connection that is
// not being worked on: it collects request heads, so idle or trickling callers hold no worker; a
// head that is late (408), too large (431) or declares a body above its route's cap (413) is
// answered and closed right there, the body never read. Complete heads go to a fixed pool of
// workers, which run the library's request handling over a stream that holds every body to a
// minimum rate. A worker writes the answer as far as the socket takes it and hands a connection
// whose answer it cannot write now back to the front, which gives it to a worker again once the
// caller has read; so a caller that reads slowly or not at all holds no worker. An answer must be
// read at minAnswerBytesPerSecond after its first second and whole within answerTimeout, or the
// connection is reset and what the answer read from (a snapshot of the store) let go. Connections
// stay open for the caller's next request (HTTP/1.1) and wait for it in the front, up to
// idleTimeout; one whose request was not read to its end, or whose caller closes, is closed after
// its answer, followed by a drain of what the caller still sends, so that it reads the answer.
// The library's own worker-per-connection pool would let a few trickling callers stall everyone,
// and its body limit drains an oversized body before answering. The server sets the library's
// pre- and post-routing handlers itself.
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
    using Connection = std::unique_ptr<GuardedConnection>;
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
    void runFront();
    // Takes up what workers and the accept loop handed over since the last round.
    void takeHandedOver(std::vector<Connection>& waiting, std::vector<Connection>& writing);
    void await(Connection connection, std::vector<Connection>& waiting);
    // Reads what the socket has; true when the connection is finished with (answered or closed).
    bool readHead(Connection& connection);
    // True when the connection left the front (to a worker, or answered and closed); the head's
    // end is looked for from searchFrom in what the connection received.
    bool admitIfComplete(Connection& connection, size_t searchFrom);
    // Checks the complete head that ends at headEnd as the front does: true when its request
    // may be handled, false when it was answered (408 to 431) and the connection closed.
    bool headAdmitted(Connection& connection, size_t headEnd);
    // From any thread: gives the answer and closes the connection after a drain.
    void answerAndClose(Connection connection, int status, const char* reason);
    void startLingering(int socket);
    // Reads and drops what a lingering connection has, a slice at a time; true when it is done
    // with and closed.
    static bool drain(Lingering& lingering);
    // From any thread: hands a connection back to the front.
    void handBack(Connection connection);
    // From any thread: the answer is out, so shut down sending and let the front drain the rest.
    void linger(Connection connection);
    void work();
    void serveRequest(GuardedConnection& connection);
    // Writes the connection's answer on and passes the connection on: to the front to wait for
    // the caller to read or for its next request, or to be closed; answers the connection when
    // its next request came at once, for the same worker to handle.
    Connection carryOn(Connection connection);
    // Waits a moment for a kept-alive caller's next request; true when its whole head is in and
    // admitted. The connection is null afterwards when the caller closed or the head was refused.
    bool nextRequestCame(Connection& connection);
    // Called by the library on the worker, after the handler and before the head is written.
    void prepareAnswer(const httplib::Request& request, httplib::Response& response);
    void wake();

    // Connections waiting for a head above which new ones are closed at once, unless one only
    // waiting for its next request can go to make room.
    static constexpr size_t maxWaitingConnections = 512;
    // Connections whose caller has not taken their answer yet, above which more are reset.
    static constexpr size_t maxWritingConnections = 512;
    // Requests one connection carries before it is closed, so that none lives for ever.
    static constexpr int maxRequestsPerConnection = 1000;
    // A caller that calls again at once (a client going through a list of calls) finds its
    // worker still there, so its next request needs no round through the front. The wait costs a
    // worker a millisecond at most per answer, and holds it no longer whatever the caller does.
    static constexpr std::chrono::milliseconds nextRequestWait{1};
    // Workers run handlers, which mostly wait on the store's lock or a socket. Idle and slow
    // heads never reach them, nor answers waiting for their reader; bodies arrive at 64 KiB/s
    // or faster, so a few slow uploads leave most of these free.
    static constexpr int workerCount = 32;
    // A caller that reads the answer only once its body is out (as the HTTP library's client and
    // many others do) sees it only when its whole body is taken: the drain reads up to the
    // largest body cap, a slice a round so that no caller holds up the front. On loopback even
    // such a body is in within the second.
    static constexpr std::chrono::milliseconds lingerTime{1000};
    static constexpr size_t lingerBytes = maxStorableBytes;
    // Lingering connections above this are closed at once.
    static constexpr size_t maxLingering = 512;

    GuardedServerLimits m_limits;
    FrontLog m_log;
    std::atomic<bool> m_halted = false;
    int m_wakeFd = -1;

    std::mutex m_handedMutex;
    std::vector<int> m_accepted;
    std::vector<Connection> m_handedBack;
    std::vector<int> m_toLinger;
    std::vector<Lingering> m_lingering; // the front's own

    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    std::deque<Connection> m_ready;
    std::set<int> m_active;

    std::thread m_front;
    std::vector<std::thread> m_workers;
};

} // namespace pelorin::cloud
