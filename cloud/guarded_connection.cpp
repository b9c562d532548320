/*
 * Holds one socket together with its unread input and unsent output, and writes answers without
 * blocking. beginAnswer() starts the clock and takes the body; writeAnswer() then alternates
 * between emptying the outbox and refilling it from the body. When the socket is full it returns
 * Blocked and can be called again later, since the outbox and its sent offset keep the place.
 */
#include "cloud/guarded_connection.h"

#include "cloud/request_limits.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace pelorin::cloud {

namespace {

// An outbox that held a large answer gives its memory back once sent.
constexpr size_t keptOutboxBytes = 1024 * 1024;

} // namespace

GuardedConnection::~GuardedConnection()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

int GuardedConnection::release()
{
    // Leaves -1 behind so that the destructor does not close a socket that now belongs to someone
    // else.
    return std::exchange(m_socket, -1);
}

void GuardedConnection::reset()
{
    if (m_socket < 0)
        return;
    // Lingering switched on with a time of zero makes close() discard unsent data and send a
    // reset.
    const linger abort{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(release());
}

void GuardedConnection::beginRequest(size_t headBytes, std::optional<size_t> bodyBytes, bool callerKeepsAlive)
{
    // Without a declared length the end is unknown, so requestReadWhole() stays false. A head of
    // 200 bytes with a body of 50 needs exactly 250 taken.
    m_requestEnds = bodyBytes.has_value();
    m_requestBytes = headBytes + bodyBytes.value_or(0);
    m_callerKeepsAlive = callerKeepsAlive;
    m_taken = 0;
}

void GuardedConnection::beginAnswer(Clock::time_point now, bool keepAlive, std::unique_ptr<AnswerBody> body)
{
    m_answerStart = now;
    m_answerBytes = 0;
    // A body that marks its end by closing rules out keeping the connection, whatever was asked
    // for.
    m_keepAlive = keepAlive && !(body && body->endsWithClose());
    m_body = std::move(body);
    ++m_answered;
}

bool GuardedConnection::flushOutbox()
{
    while (m_outboxSent < m_outbox.size()) {
        const ssize_t sent = ::send(m_socket, m_outbox.data() + m_outboxSent, m_outbox.size() - m_outboxSent,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            m_outboxSent += size_t(sent);
            m_answerBytes += size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // A full socket is no failure: true can come back with bytes still waiting, so callers
        // look at the outbox as well.
        return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    m_outboxSent = 0;
    // clear() keeps the capacity, so a large buffer is swapped away to free it.
    if (m_outbox.capacity() > keptOutboxBytes)
        std::string().swap(m_outbox);
    else
        m_outbox.clear();
    return true;
}

bool GuardedConnection::send(const char* data, size_t size)
{
    if (!flushOutbox())
        return false;
    // Sends directly only while the outbox is empty, otherwise new bytes would overtake older
    // ones. If the socket takes 30 of 100, the other 70 are kept below.
    while (m_outbox.empty() && size > 0) {
        const ssize_t sent = ::send(m_socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= size_t(sent);
            m_answerBytes += size_t(sent);
        } else if (sent == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        } else if (errno != EINTR) {
            break;
        }
    }
    m_outbox.append(data, size);
    return true;
}

GuardedConnection::Progress GuardedConnection::writeAnswer(std::chrono::milliseconds total)
{
    for (;;) {
        if (m_socket < 0 || !flushOutbox())
            return Progress::Broken;
        if (!m_outbox.empty())
            return Progress::Blocked;
        if (!m_body)
            return Progress::Done;
        // Reached only while a body remains, so an answer already sent in full is Done however
        // late it is.
        if (Clock::now() >= m_answerStart + total)
            return Progress::Broken;
        const AnswerBody::Step step = m_body->next(m_outbox);
        if (step == AnswerBody::Step::Broken)
            return Progress::Broken;
        // The last bytes are still in the outbox; the next round sends them and then finds no
        // body.
        if (step == AnswerBody::Step::Last)
            m_body.reset();
    }
}

GuardedConnection::Clock::time_point GuardedConnection::answerDeadline(std::chrono::milliseconds total) const
{
    // Multiplies before dividing to keep fractions of a second. At 1000 bytes a second, 4999 bytes
    // sent allow 5 seconds beyond the grace; the added one stands for the next byte due.
    const auto allowed = std::chrono::microseconds((m_answerBytes + 1) * 1000000 / minAnswerBytesPerSecond);
    return std::min(m_answerStart + answerRateGrace + allowed, m_answerStart + total);
}

} // namespace pelorin::cloud
