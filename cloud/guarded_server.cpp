#include "cloud/guarded_server.h"

#include "cloud/guarded_stream.h"
#include "cloud/route_caps.h"

#include <QByteArray>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// What the front needs of a request head.
struct GuardedHead {
    std::string method;
    std::string path; // decoded, without the query
    std::optional<std::string> contentLength;
    bool chunked = false;
};

std::string_view guardedTrim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool guardedNameIs(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Nullopt when the request line is not "METHOD TARGET VERSION": the library answers that 400.
std::optional<GuardedHead> guardedHeadOf(std::string_view head)
{
    size_t lineEnd = std::min(head.find('\n'), head.size());
    const std::string_view requestLine = guardedTrim(head.substr(0, lineEnd));
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace
                                                                    : requestLine.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos)
        return std::nullopt;
    GuardedHead parsed;
    parsed.method = std::string(requestLine.substr(0, firstSpace));
    const std::string_view target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    parsed.path = QByteArray::fromPercentEncoding(
                      QByteArray::fromRawData(target.data(), qsizetype(std::min(target.find('?'), target.size()))))
                      .toStdString();
    while (lineEnd < head.size()) {
        const size_t start = lineEnd + 1;
        lineEnd = std::min(head.find('\n', start), head.size());
        const std::string_view line = head.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = guardedTrim(line.substr(colon + 1));
        if (guardedNameIs(name, "content-length"))
            parsed.contentLength = parsed.contentLength && *parsed.contentLength != value ? std::string("conflict")
                                                                                          : std::string(value);
        else if (guardedNameIs(name, "transfer-encoding"))
            parsed.chunked = true;
    }
    return parsed;
}

// The end of the head (after its blank line) in what has arrived, or npos.
size_t guardedHeadEnd(std::string_view received)
{
    const size_t crlf = received.find("\r\n\r\n");
    const size_t lf = received.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos)
        return std::string_view::npos;
    return crlf < lf ? crlf + 4 : lf + 2;
}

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
    m_collector = std::thread([this] { collectHeads(); });
    for (int i = 0; i < workerCount; ++i)
        m_workers.emplace_back([this] { work(); });
    const bool served = listen_after_bind();
    halt();
    m_collector.join();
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
        std::lock_guard lock(m_incomingMutex);
        m_incoming.push_back(sock);
    }
    wake();
    return true;
}

void GuardedServer::collectHeads()
{
    std::vector<Pending> pending;
    std::vector<pollfd> polled;
    while (!m_halted) {
        {
            std::lock_guard lock(m_incomingMutex);
            for (const int socket : m_incoming) {
                if (pending.size() >= maxWaitingConnections) {
                    ::close(socket);
                    continue;
                }
                ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
                pending.push_back({socket, {}, GuardedClock::now() + m_limits.headTimeout});
            }
            m_incoming.clear();
        }
        std::vector<int> toLinger;
        {
            std::lock_guard lock(m_incomingMutex);
            toLinger.swap(m_toLinger);
        }
        for (const int socket : toLinger)
            startLingering(socket);
        polled.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        auto nearest = GuardedClock::now() + std::chrono::seconds(1);
        for (const Pending& waiting : pending) {
            polled.push_back({waiting.socket, POLLIN, 0});
            nearest = std::min(nearest, waiting.deadline);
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
        // Answers given below add lingering connections: go over the ones polled first.
        std::vector<Lingering> lingering;
        lingering.swap(m_lingering);
        for (size_t i = 0; i < lingering.size(); ++i) {
            Lingering& draining = lingering[i];
            if (polled[1 + pending.size() + i].revents && drain(draining))
                continue;
            if (now >= draining.deadline) {
                ::close(draining.socket);
                continue;
            }
            m_lingering.push_back(draining);
        }
        std::vector<Pending> still;
        still.reserve(pending.size());
        for (size_t i = 0; i < pending.size(); ++i) {
            Pending& waiting = pending[i];
            if (polled[i + 1].revents && readHead(waiting))
                continue;
            if (now >= waiting.deadline) {
                answerAndClose(waiting.socket, 408, "Request Timeout");
                continue;
            }
            still.push_back(std::move(waiting));
        }
        pending.swap(still);
    }
    for (const Pending& waiting : pending)
        ::close(waiting.socket);
    for (const Lingering& lingering : m_lingering)
        ::close(lingering.socket);
    m_lingering.clear();
    std::lock_guard lock(m_incomingMutex);
    for (const int socket : m_incoming)
        ::close(socket);
    m_incoming.clear();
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
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::recv(lingering.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return false;
        if (count > 0)
            lingering.discarded += size_t(count);
        if (count <= 0 || lingering.discarded > lingerBytes) {
            ::close(lingering.socket);
            return true;
        }
    }
}

void GuardedServer::linger(int socket)
{
    ::shutdown(socket, SHUT_WR);
    {
        std::lock_guard lock(m_incomingMutex);
        if (!m_halted) {
            m_toLinger.push_back(socket);
            socket = -1;
        }
    }
    if (socket >= 0)
        ::close(socket);
    else
        wake();
}

bool GuardedServer::readHead(Pending& pending)
{
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::recv(pending.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(pending.socket);
            return true;
        }
        if (count < 0)
            return false;
        const size_t searchFrom = pending.received.size() > 3 ? pending.received.size() - 3 : 0;
        pending.received.append(buffer, size_t(count));
        const size_t headEnd = guardedHeadEnd(std::string_view(pending.received).substr(searchFrom));
        if (headEnd != std::string_view::npos)
            return admit(pending, searchFrom + headEnd);
        if (pending.received.size() > maxRequestHeadBytes) {
            answerAndClose(pending.socket, 431, "Request Header Fields Too Large");
            return true;
        }
    }
}

bool GuardedServer::admit(Pending& pending, size_t headEnd)
{
    if (const auto head = guardedHeadOf(std::string_view(pending.received).substr(0, headEnd))) {
        const size_t cap = routeBodyCap(head->path, m_limits.uploadCap);
        // The library would read such a body whole, past any cap but the drive's.
        if (head->chunked && !routeReadsBodyInPieces(head->method)) {
            answerAndClose(pending.socket, 411, "Length Required");
            m_log(head->method, head->path, 411);
            return true;
        }
        if (head->contentLength) {
            const std::string& text = *head->contentLength;
            unsigned long long declared = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), declared);
            if (text.empty() || end != text.data() + text.size()
                || (error != std::errc() && error != std::errc::result_out_of_range)) {
                answerAndClose(pending.socket, 400, "Bad Request");
                m_log(head->method, head->path, 400);
                return true;
            }
            if (error == std::errc::result_out_of_range || declared > cap) {
                answerAndClose(pending.socket, 413, "Payload Too Large");
                m_log(head->method, head->path, 413);
                return true;
            }
        }
    }
    {
        std::lock_guard lock(m_readyMutex);
        m_ready.push_back({pending.socket, std::move(pending.received)});
    }
    m_readyChanged.notify_one();
    return true;
}

void GuardedServer::answerAndClose(int socket, int status, const char* reason)
{
    // The socket's send buffer is empty here, so the whole answer goes out without waiting.
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + ' ' + reason
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(std::strlen(reason))
        + "\r\nConnection: close\r\n\r\n" + reason;
    [[maybe_unused]] const ssize_t sent = ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
    startLingering(socket);
}

void GuardedServer::work()
{
    for (;;) {
        Handoff handoff;
        {
            std::unique_lock lock(m_readyMutex);
            m_readyChanged.wait(lock, [this] { return m_halted || !m_ready.empty(); });
            if (m_halted) {
                for (const Handoff& waiting : m_ready)
                    ::close(waiting.socket);
                m_ready.clear();
                return;
            }
            handoff = std::move(m_ready.front());
            m_ready.pop_front();
            m_active.insert(handoff.socket);
        }
        {
            // The body's clock starts with its worker: time spent waiting for one is not the caller's.
            GuardedStream stream(handoff.socket, std::move(handoff.received), GuardedClock::now(), m_halted);
            bool closed = false;
            process_request(stream, true, closed, nullptr);
        }
        {
            std::lock_guard lock(m_readyMutex);
            m_active.erase(handoff.socket);
        }
        linger(handoff.socket);
    }
}

} // namespace pelorin::cloud
