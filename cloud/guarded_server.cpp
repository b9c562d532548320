#include "cloud/guarded_server.h"

#include "cloud/guarded_stream.h"
#include "cloud/request_head.h"
#include "cloud/route_caps.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace pelorin::cloud {

namespace {

using GuardedClock = std::chrono::steady_clock;

// The connection whose request this worker thread handles: the library calls back into the
// server without saying which connection its request came on.
thread_local GuardedConnection* t_guardedServing = nullptr;

// What the system may hold of an answer in a connection's send buffer (it doubles the figure).
constexpr int guardedSendBuffer = 128 * 1024;

// What a lingering connection's drain reads in one round of the front.
constexpr size_t guardedDrainSlice = 256 * 1024;

} // namespace

GuardedServer::GuardedServer(GuardedServerLimits limits, FrontLog log) : m_limits(limits), m_log(std::move(log))
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The library's accept loop hands each connection straight to the front, on its own thread.
    struct InlineQueue : httplib::TaskQueue {
        void enqueue(std::function<void()> fn) override { fn(); }
        void shutdown() override { }
    };
    new_task_queue = [] { return new InlineQueue; };
    // A backstop only: every route's cap is checked by the front and the body reader first.
    set_payload_max_length(limits.uploadCap);
    // What the library says of kept-alive connections in its Keep-Alive header.
    set_keep_alive_timeout(std::max<time_t>(1, time_t(limits.idleTimeout.count() / 1000)));
    set_keep_alive_max_count(size_t(maxRequestsPerConnection));
    // A server may answer a request for several ranges whole: the listener writes one range at
    // most, and the library's request is its own, not the handler's, until routing.
    set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        if (request.ranges.size() > 1)
            const_cast<httplib::Request&>(request).ranges.clear();
        return HandlerResponse::Unhandled;
    });
    set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { prepareAnswer(request, response); });
}

GuardedServer::~GuardedServer()
{
    halt();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool GuardedServer::serve()
{
    // The library listens with a backlog of 5: a burst of connections would see some of theirs
    // dropped and retried a second or more later, however fast the front takes them up.
    ::listen(svr_sock_, SOMAXCONN);
    m_front = std::thread([this] { runFront(); });
    for (int i = 0; i < workerCount; ++i)
        m_workers.emplace_back([this] { work(); });
    const bool served = listen_after_bind();
    halt();
    m_front.join();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    return served;
}

void GuardedServer::halt()
{
    m_halted = true;
    stop();
    wake();
    std::lock_guard lock(m_readyMutex);
    for (const int socket : m_active)
        ::shutdown(socket, SHUT_RDWR);
    m_readyChanged.notify_all();
}

void GuardedServer::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    {
        std::lock_guard lock(m_handedMutex);
        m_accepted.push_back(sock);
    }
    wake();
    return true;
}

void GuardedServer::handBack(Connection connection)
{
    {
        std::lock_guard lock(m_handedMutex);
        if (!m_halted) {
            m_handedBack.push_back(std::move(connection));
            connection = nullptr;
        }
    }
    if (!connection)
        wake();
}

void GuardedServer::linger(Connection connection)
{
    const int socket = connection->release();
    ::shutdown(socket, SHUT_WR);
    {
        std::lock_guard lock(m_handedMutex);
        if (!m_halted) {
            m_toLinger.push_back(socket);
            wake();
            return;
        }
    }
    ::close(socket);
}

void GuardedServer::takeHandedOver(std::vector<Connection>& waiting, std::vector<Connection>& writing)
{
    std::vector<int> accepted;
    std::vector<Connection> handedBack;
    std::vector<int> toLinger;
    {
        std::lock_guard lock(m_handedMutex);
        accepted.swap(m_accepted);
        handedBack.swap(m_handedBack);
        toLinger.swap(m_toLinger);
    }
    const auto now = GuardedClock::now();
    for (const int socket : accepted) {
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        // An answer's last small piece must not wait for the caller's acknowledgement of the rest.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        // The system would let the send buffer grow to megabytes for a caller who reads nothing,
        // all of it counted as taken; this is ample for loopback's speed.
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &guardedSendBuffer, sizeof guardedSendBuffer);
        auto connection = std::make_unique<GuardedConnection>(socket);
        connection->deadline = now + m_limits.headTimeout;
        await(std::move(connection), waiting);
    }
    for (Connection& connection : handedBack) {
        if (connection->outbox().empty()) {
            // Answered and kept alive: its next request may have come with the last one.
            connection->idle = connection->received().empty();
            connection->deadline = now + (connection->idle ? m_limits.idleTimeout : m_limits.headTimeout);
            if (!admitIfComplete(connection, 0))
                await(std::move(connection), waiting);
        } else if (writing.size() < maxWritingConnections) {
            connection->deadline = connection->answerDeadline(m_limits.answerTimeout);
            writing.push_back(std::move(connection));
        } else {
            connection->reset();
        }
    }
    for (const int socket : toLinger)
        startLingering(socket);
}

void GuardedServer::await(Connection connection, std::vector<Connection>& waiting)
{
    if (waiting.size() >= maxWaitingConnections) {
        // Room is made by the connection that has waited longest for a next request, if any.
        const auto idle = std::min_element(waiting.begin(), waiting.end(),
                                           [](const Connection& a, const Connection& b) {
            return a->idle != b->idle ? a->idle : a->deadline < b->deadline;
        });
        if (!(*idle)->idle)
            return;
        idle->swap(waiting.back());
        waiting.pop_back();
    }
    waiting.push_back(std::move(connection));
}

void GuardedServer::runFront()
{
    std::vector<Connection> waiting;
    std::vector<Connection> writing;
    std::vector<pollfd> polled;
    while (!m_halted) {
        takeHandedOver(waiting, writing);
        polled.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        auto nearest = GuardedClock::now() + std::chrono::seconds(1);
        for (const Connection& connection : waiting) {
            polled.push_back({connection->socket(), POLLIN, 0});
            nearest = std::min(nearest, connection->deadline);
        }
        for (const Connection& connection : writing) {
            polled.push_back({connection->socket(), POLLOUT, 0});
            nearest = std::min(nearest, connection->deadline);
        }
        for (const Lingering& lingering : m_lingering) {
            polled.push_back({lingering.socket, POLLIN, 0});
            nearest = std::min(nearest, lingering.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            std::max<GuardedClock::duration>(nearest - GuardedClock::now(), {}));
        if (::poll(polled.data(), polled.size(), int(wait.count())) < 0 && errno != EINTR)
            break;
        if (polled[0].revents) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
        }
        const auto now = GuardedClock::now();
        // The polled entries in the order they were added: waiting, writing, lingering.
        const pollfd* ready = polled.data() + 1;
        std::vector<Connection> stillWaiting;
        stillWaiting.reserve(waiting.size());
        for (Connection& connection : waiting) {
            const bool readable = (ready++)->revents != 0;
            if (readable && readHead(connection))
                continue;
            if (now < connection->deadline)
                stillWaiting.push_back(std::move(connection));
            else if (connection->idle)
                linger(std::move(connection));
            else
                answerAndClose(std::move(connection), 408, "Request Timeout");
        }
        std::vector<Connection> stillWriting;
        for (Connection& connection : writing) {
            const short events = (ready++)->revents;
            if (events & (POLLERR | POLLHUP | POLLNVAL)) {
                connection->reset();
            } else if (events & POLLOUT) {
                std::lock_guard lock(m_readyMutex);
                m_ready.push_back(std::move(connection));
                m_readyChanged.notify_one();
            } else if (now >= connection->deadline) {
                connection->reset();
            } else {
                stillWriting.push_back(std::move(connection));
            }
        }
        std::vector<Lingering> lingering;
        lingering.swap(m_lingering);
        for (Lingering& draining : lingering) {
            if ((ready++)->revents && drain(draining))
                continue;
            if (now >= draining.deadline) {
                ::close(draining.socket);
                continue;
            }
            m_lingering.push_back(draining);
        }
        waiting.swap(stillWaiting);
        writing.swap(stillWriting);
    }
    // Every connection still here closes with its owner; the lingering and handed-over ones here.
    for (const Lingering& lingering : m_lingering)
        ::close(lingering.socket);
    m_lingering.clear();
    std::lock_guard lock(m_handedMutex);
    for (const int socket : m_accepted)
        ::close(socket);
    m_accepted.clear();
    m_handedBack.clear();
    for (const int socket : m_toLinger)
        ::close(socket);
    m_toLinger.clear();
}

void GuardedServer::startLingering(int socket)
{
    if (m_lingering.size() >= maxLingering) {
        ::close(socket);
        return;
    }
    Lingering lingering{socket, 0, GuardedClock::now() + lingerTime};
    if (!drain(lingering))
        m_lingering.push_back(lingering);
}

bool GuardedServer::drain(Lingering& lingering)
{
    char buffer[64 * 1024];
    for (size_t read = 0; read < guardedDrainSlice;) {
        const ssize_t count = ::recv(lingering.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return false;
        if (count > 0) {
            read += size_t(count);
            lingering.discarded += size_t(count);
        }
        if (count <= 0 || lingering.discarded > lingerBytes) {
            ::close(lingering.socket);
            return true;
        }
    }
    return false;
}

bool GuardedServer::readHead(Connection& connection)
{
    char buffer[8192];
    std::string& received = connection->received();
    for (;;) {
        const ssize_t count = ::recv(connection->socket(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            connection = nullptr;
            return true;
        }
        if (count < 0)
            return false;
        if (connection->idle) {
            // A next request has begun: its head has the time a new connection's has.
            connection->idle = false;
            connection->deadline = GuardedClock::now() + m_limits.headTimeout;
        }
        const size_t searchFrom = received.size() > 3 ? received.size() - 3 : 0;
        received.append(buffer, size_t(count));
        if (admitIfComplete(connection, searchFrom))
            return true;
        if (received.size() > maxRequestHeadBytes) {
            answerAndClose(std::move(connection), 431, "Request Header Fields Too Large");
            return true;
        }
    }
}

bool GuardedServer::admitIfComplete(Connection& connection, size_t searchFrom)
{
    const std::string_view received = connection->received();
    const size_t endAfter = requestHeadEnd(received.substr(searchFrom));
    if (endAfter == std::string_view::npos)
        return false;
    if (!headAdmitted(connection, searchFrom + endAfter))
        return true;
    std::lock_guard lock(m_readyMutex);
    m_ready.push_back(std::move(connection));
    m_readyChanged.notify_one();
    return true;
}

bool GuardedServer::headAdmitted(Connection& connection, size_t headEnd)
{
    const std::string_view received = connection->received();
    std::optional<size_t> bodyBytes = 0;
    bool keepsAlive = false;
    if (const auto head = requestHeadOf(received.substr(0, headEnd))) {
        keepsAlive = head->keepsAlive;
        const size_t cap = routeBodyCap(head->path, m_limits.uploadCap);
        const auto refuse = [&](int status, const char* reason) {
            m_log(head->method, head->path, status);
            answerAndClose(std::move(connection), status, reason);
            return false;
        };
        // The library would read such a body whole, past any cap but the drive's.
        if (head->chunked && !routeReadsBodyInPieces(head->method))
            return refuse(411, "Length Required");
        if (head->contentLength) {
            const std::string& text = *head->contentLength;
            unsigned long long declared = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), declared);
            if (text.empty() || end != text.data() + text.size()
                || (error != std::errc() && error != std::errc::result_out_of_range))
                return refuse(400, "Bad Request");
            if (error == std::errc::result_out_of_range || declared > cap)
                return refuse(413, "Payload Too Large");
            bodyBytes = size_t(declared);
        }
        // The end of a chunked body is known only once it is read.
        if (head->chunked)
            bodyBytes = std::nullopt;
    }
    connection->beginRequest(headEnd, bodyBytes, keepsAlive);
    return true;
}

void GuardedServer::answerAndClose(Connection connection, int status, const char* reason)
{
    // Nothing else is in the socket's send buffer, so the whole answer goes out without waiting.
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + ' ' + reason
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(std::strlen(reason))
        + "\r\nConnection: close\r\n\r\n" + reason;
    [[maybe_unused]] const ssize_t sent = ::send(connection->socket(), answer.data(), answer.size(),
                                                 MSG_NOSIGNAL | MSG_DONTWAIT);
    linger(std::move(connection));
}

void GuardedServer::work()
{
    for (;;) {
        Connection connection;
        {
            std::unique_lock lock(m_readyMutex);
            m_readyChanged.wait(lock, [this] { return m_halted || !m_ready.empty(); });
            if (m_halted) {
                m_ready.clear();
                return;
            }
            connection = std::move(m_ready.front());
            m_ready.pop_front();
            m_active.insert(connection->socket());
        }
        const int socket = connection->socket();
        while (connection) {
            // A connection with an answer under way comes back once its caller has read.
            if (connection->outbox().empty())
                serveRequest(*connection);
            connection = carryOn(std::move(connection));
        }
        std::lock_guard lock(m_readyMutex);
        m_active.erase(socket);
    }
}

void GuardedServer::serveRequest(GuardedConnection& connection)
{
    t_guardedServing = &connection;
    bool served = false;
    {
        // The body's clock starts with its worker: time spent waiting for one is not the caller's.
        GuardedStream stream(connection, GuardedClock::now(), m_halted);
        bool closed = false;
        served = process_request(stream, false, closed, nullptr);
    }
    t_guardedServing = nullptr;
    // Nothing was answered (the caller left, or the server stops): the connection ends here.
    if (!served)
        connection.reset();
}

void GuardedServer::prepareAnswer(const httplib::Request& request, httplib::Response& response)
{
    GuardedConnection* const connection = t_guardedServing;
    if (!connection)
        return;
    const bool keepAlive = connection->callerKeepsAlive() && connection->requestReadWhole()
        && connection->answered() + 1 < maxRequestsPerConnection && !m_halted;
    if (!keepAlive && !response.has_header("Connection")) {
        response.headers.erase("Keep-Alive");
        response.set_header("Connection", "close");
    }
    connection->beginAnswer(GuardedClock::now(), keepAlive,
                            request.method == "HEAD" ? nullptr : AnswerBody::takeFrom(response));
}

GuardedServer::Connection GuardedServer::carryOn(Connection connection)
{
    if (connection->socket() < 0)
        return nullptr;
    switch (connection->writeAnswer(m_limits.answerTimeout)) {
    case GuardedConnection::Progress::Done:
        if (!connection->keepsAlive())
            linger(std::move(connection));
        else if (nextRequestCame(connection))
            return connection;
        else if (connection)
            handBack(std::move(connection));
        return nullptr;
    case GuardedConnection::Progress::Blocked:
        if (GuardedClock::now() < connection->answerDeadline(m_limits.answerTimeout)) {
            handBack(std::move(connection));
            return nullptr;
        }
        [[fallthrough]];
    case GuardedConnection::Progress::Broken:
        connection->reset();
        return nullptr;
    }
    return nullptr;
}

bool GuardedServer::nextRequestCame(Connection& connection)
{
    std::string& received = connection->received();
    if (received.empty()) {
        pollfd entry{connection->socket(), POLLIN, 0};
        if (m_halted || ::poll(&entry, 1, int(nextRequestWait.count())) <= 0)
            return false;
        char buffer[8192];
        const ssize_t count = ::recv(connection->socket(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            connection = nullptr;
            return false;
        }
        received.append(buffer, size_t(std::max<ssize_t>(count, 0)));
    }
    // Whatever is not a whole head yet goes to the front, which gives the rest its time.
    const size_t headEnd = requestHeadEnd(received);
    return headEnd != std::string_view::npos && headAdmitted(connection, headEnd);
}

} // namespace pelorin::cloud
