#pragma once

#include "cloud/answer_body.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pelorin::cloud {

// One caller's connection as the listener passes it between its front and its workers: what
// has arrived and not been taken, the answer being written, and the times its rules count
// from. Owns the socket: it is closed with the connection, and reset when an answer is cut off.
class GuardedConnection {
public:
    using Clock = std::chrono::steady_clock;
    enum class Progress { Done, Blocked, Broken };

    explicit GuardedConnection(int socket) : m_socket(socket) { }
    ~GuardedConnection();
    GuardedConnection(const GuardedConnection&) = delete;
    GuardedConnection& operator=(const GuardedConnection&) = delete;

    int socket() const { return m_socket; }
    // Gives the socket up to the caller, who closes it.
    int release();
    // Closes with a reset, dropping what is still unsent: for an answer cut off, whose caller
    // stopped reading, so that the system keeps none of it either.
    void reset();

    // A request whose head is the first headBytes of received(); bodyBytes its declared length,
    // or nullopt for a body whose end the head does not give (chunked).
    void beginRequest(size_t headBytes, std::optional<size_t> bodyBytes, bool callerKeepsAlive);
    // Counts bytes the request's handling took from received().
    void took(size_t bytes) { m_taken += bytes; }
    // True when the request was read exactly to its end and its caller keeps the connection.
    bool requestReadWhole() const { return m_requestEnds && m_taken == m_requestBytes; }
    bool callerKeepsAlive() const { return m_callerKeepsAlive; }

    // The answer's head is out (in the outbox); its rules count from now.
    void beginAnswer(Clock::time_point now, bool keepAlive, std::unique_ptr<AnswerBody> body);
    bool keepsAlive() const { return m_keepAlive; }
    int answered() const { return m_answered; }
    // Sends what is written of the answer and what its body gives, until the socket takes no
    // more (Blocked), the answer is out (Done) or it failed (Broken: the socket failed, the body
    // broke, or the answer took longer than total).
    Progress writeAnswer(std::chrono::milliseconds total);
    // When the caller must next have taken more of the answer: after its first second at
    // minAnswerBytesPerSecond, and the whole within total.
    Clock::time_point answerDeadline(std::chrono::milliseconds total) const;

    std::string& received() { return m_received; }
    std::string& outbox() { return m_outbox; }
    // Sends what the outbox holds, as far as the socket takes it now; false when the socket failed.
    bool flushOutbox();
    // Sends data after what the outbox holds, as far as the socket takes it now, and keeps the
    // rest in the outbox; false when the socket failed.
    bool send(const char* data, size_t size);

    // What the connection waits for in the front, and until when.
    Clock::time_point deadline;
    // Nothing of a next request has arrived since the last answer.
    bool idle = false;

private:
    int m_socket;
    std::string m_received;
    size_t m_requestBytes = 0;
    bool m_requestEnds = false;
    bool m_callerKeepsAlive = false;
    size_t m_taken = 0;

    std::string m_outbox;
    size_t m_outboxSent = 0;
    std::unique_ptr<AnswerBody> m_body;
    Clock::time_point m_answerStart;
    size_t m_answerBytes = 0;
    bool m_keepAlive = false;
    int m_answered = 0;
};

} // namespace pelorin::cloud
