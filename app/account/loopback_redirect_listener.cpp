/*
 * Receives the browser's redirect at the end of a Google sign-in and hands its code to a waiting
 * coroutine. onReceived() gathers a request head per connection, answers it and notes a valid
 * redirect; onDisconnected() then settles the shared Outcome. The time-out and cancel() settle it
 * too, and the first to do so wins. waitForCode() turns the outcome into a code, none or an
 * exception. An outcome is never reset, so a listener serves one sign-in.
 */
#include "app/account/loopback_redirect_listener.h"

#include "app/core/errors.h"
#include "app/core/network_module.h"
#include "app/core/timer_source.h"

#include <QUrlQuery>

namespace pelorin {

namespace {

// A request head larger than this is no redirect of ours.
constexpr qsizetype kMaxRequestHead = 16 * 1024;

const QByteArray kReceivedText = "Authorization received. Return to Pelorin.";
const QByteArray kNotCompletedText = "Authorization was not completed.";

} // namespace

// Shared, so that a queued resumption keeps it alive by itself. It has room for one waiter, so
// only one waitForCode() may be pending at a time.
struct LoopbackRedirectListener::Outcome {
    bool settled = false;
    Ending ending = Ending::Redirect;
    QString code; // empty after a redirect: denied
    std::coroutine_handle<> waiter;
};

// Named (not anonymous): it lives in a coroutine frame.
namespace redirect_detail {

// Doesn't suspend when the outcome was settled before the wait began; otherwise it leaves its
// handle in the slot, where settle() finds it.
struct OutcomeAwaiter {
    bool ready;
    std::coroutine_handle<>* slot;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> handle) { *slot = handle; }
    void await_resume() const noexcept { }
};

} // namespace redirect_detail

LoopbackRedirectListener::LoopbackRedirectListener(QString expectedState)
    : m_expectedState(std::move(expectedState)), m_outcome(std::make_shared<Outcome>())
{
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    close();
}

quint16 LoopbackRedirectListener::listen()
{
    // The server is made once and kept for later calls. Its callbacks capture this, which is sound
    // because the listener owns the server.
    if (!m_server) {
        if (const NetworkModule* network = NetworkModule::load())
            m_server = network->loopbackServer(
                {[this](quint64 connection, const QByteArray& bytes) { onReceived(connection, bytes); },
                 [this](quint64 connection) { onDisconnected(connection); }});
    }
    const std::optional<quint16> port = m_server ? m_server->listen() : std::nullopt;
    if (!port)
        throw StateError(
            QStringLiteral("Could not listen for the browser's answer on this computer."),
            QStringLiteral("Δεν ήταν δυνατή η αναμονή της απάντησης του περιηγητή σε αυτόν τον υπολογιστή."));
    return *port;
}

// Closing doesn't settle the outcome, so a pending wait goes on until its time-out; cancel() is
// the way to end it at once.
void LoopbackRedirectListener::close()
{
    if (m_server)
        m_server->close();
    m_pending.clear();
    m_answered.clear();
    m_redirects.clear();
}

void LoopbackRedirectListener::onDisconnected(quint64 connection)
{
    m_pending.remove(connection);
    m_answered.remove(connection);
    // The outcome counts once the answer is out: the flow closes everything when it goes on.
    if (const auto redirect = m_redirects.find(connection); redirect != m_redirects.end()) {
        // Copied out first, because erasing the entry destroys the string the iterator refers to.
        QString code = *redirect;
        m_redirects.erase(redirect);
        settle(Ending::Redirect, std::move(code));
    }
}

void LoopbackRedirectListener::onReceived(quint64 connection, const QByteArray& bytes)
{
    if (m_answered.contains(connection))
        return;
    QByteArray& entry = m_pending[connection];
    entry.append(bytes);
    // A head may arrive in pieces. Without its closing blank line, 16384 gathered bytes still wait
    // for more, while 16385 are given up as an empty head and answered with 400.
    const qsizetype headEnd = entry.indexOf("\r\n\r\n");
    if (headEnd < 0 && entry.size() <= kMaxRequestHead)
        return; // wait for the rest of the head
    const QByteArray head = entry.left(headEnd < 0 ? 0 : headEnd);
    // The entry refers into m_pending, so it must not be used after this removal; the head was
    // copied before it.
    m_pending.remove(connection);
    m_answered.insert(connection);

    // "GET /?state=S&code=C HTTP/1.1" splits into three parts, with the path and query in the
    // middle one. An empty head gives a single part and stays invalid.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    bool valid = false;
    QString code;
    if (requestLine.size() == 3) {
        const QByteArray target = requestLine[1];
        const qsizetype mark = target.indexOf('?');
        const QByteArray path = mark < 0 ? target : target.left(mark);
        const QUrlQuery query(mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1)));
        // An empty expected state would match an empty one in the request, so it makes every
        // request invalid.
        valid = requestLine[0] == "GET" && path == "/" && !m_expectedState.isEmpty()
            && query.hasQueryItem(QStringLiteral("state"))
            && query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == m_expectedState;
        code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    }

    const QByteArray body = valid && !code.isEmpty() ? kReceivedText : kNotCompletedText;
    QByteArray response = valid ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 400 Bad Request\r\n";
    response += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    // Noted before the answer goes out, so that onDisconnected() finds it however soon the
    // connection closes. An empty code is kept too: it ends the wait as a denial.
    if (valid)
        m_redirects.insert(connection, code);
    m_server->answer(connection, response);
}

void LoopbackRedirectListener::cancel()
{
    // Settled before closing, so the wait ends as cancelled. If an outcome was already there, it
    // stays and only the closing takes effect.
    settle(Ending::Cancelled, QString());
    close();
}

void LoopbackRedirectListener::settle(Ending ending, QString code)
{
    Outcome& outcome = *m_outcome;
    if (outcome.settled)
        return;
    outcome.settled = true;
    outcome.ending = ending;
    outcome.code = std::move(code);
    // Resumed from the event loop, never inside a socket's own signal: the waiting flow may
    // close this listener and its sockets as soon as it runs on.
    if (outcome.waiter)
        QMetaObject::invokeMethod(
            this,
            [outcome = m_outcome] {
            // Emptying the slot before resuming makes sure the same handle can't be resumed twice.
            if (auto waiter = std::exchange(outcome->waiter, {}))
                waiter.resume();
            },
            Qt::QueuedConnection);
}

QCoro::Task<std::optional<QString>> LoopbackRedirectListener::waitForCode(std::chrono::milliseconds timeout)
{
    // The callback uses this, so the timer is dropped as soon as the wait is over. The outcome is
    // read through this as well, so the listener must outlive the coroutine.
    std::unique_ptr<Timer> deadline = TimerSource::instance().singleShot(
        timeout, [this] { settle(Ending::TimedOut, QString()); });
    redirect_detail::OutcomeAwaiter awaiter{m_outcome->settled, &m_outcome->waiter};
    co_await awaiter;
    deadline.reset();
    if (m_outcome->ending == Ending::Cancelled)
        co_return std::nullopt;
    if (m_outcome->ending == Ending::TimedOut) {
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        throw TimeoutError(
            QStringLiteral("Google sign-in timed out: the browser did not answer within %1 seconds.").arg(seconds),
            QStringLiteral("Η σύνδεση με Google έληξε: ο περιηγητής δεν απάντησε μέσα σε %1 δευτερόλεπτα.")
                .arg(seconds));
    }
    if (m_outcome->code.isEmpty())
        throw StateError(QStringLiteral("Google authorization was canceled or denied."),
                         QStringLiteral("Η εξουσιοδότηση Google ακυρώθηκε ή απορρίφθηκε."));
    // A copy: QCoro's promise moves from whatever lvalue it is given.
    std::optional<QString> code = m_outcome->code;
    co_return code;
}

} // namespace pelorin
