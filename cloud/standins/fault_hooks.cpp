/*
 * Keeps one mutex-guarded list of fault rules and matches each request against it. The four public
 * adders check their arguments, build a rule and pass it to add; take then walks the list in
 * insertion order and copies what applies into a plan. A planned delay is waited out separately in
 * hold, which sleeps on a condition variable until time runs out, a release is counted or shutdown
 * is flagged.
 */
#include "cloud/standins/fault_hooks.h"

#include "app/core/errors.h"

#include <QString>

namespace pelorin::cloud {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative char values.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void FaultHooks::add(Rule rule)
{
    if (rule.target.host.empty())
        throw ArgumentError(QStringLiteral("A fault needs a host."));
    // take compares hosts with ==, so its host argument has to arrive in lower case already.
    rule.target.host = lowerCase(rule.target.host);
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

void FaultHooks::failNext(FaultTarget target, int status, int times)
{
    if (status < 400 || status > 599 || times < 1)
        throw ArgumentError(QStringLiteral("A failure needs an error status and a positive count."));
    Rule rule(std::move(target));
    rule.remaining = times;
    rule.failStatus = status;
    add(std::move(rule));
}

void FaultHooks::answerNext(FaultTarget target, int status, std::string body, std::string contentType)
{
    if (status < 100 || status > 599)
        throw ArgumentError(QStringLiteral("An answer needs an HTTP status."));
    // remaining keeps its default of 1, so the answer serves one request. The status goes into
    // failStatus even when it is 200, because take recognises both failures and answers by that
    // field.
    Rule rule(std::move(target));
    rule.failStatus = status;
    rule.answer = std::pair{std::move(body), std::move(contentType)};
    add(std::move(rule));
}

void FaultHooks::delayNext(FaultTarget target, std::chrono::milliseconds delay)
{
    if (delay.count() <= 0)
        throw ArgumentError(QStringLiteral("A delay must be positive."));
    Rule rule(std::move(target));
    rule.delay = delay;
    add(std::move(rule));
}

void FaultHooks::afterNext(FaultTarget target, std::function<void()> action)
{
    if (!action)
        throw ArgumentError(QStringLiteral("An after-call fault needs an action."));
    Rule rule(std::move(target));
    rule.after = std::move(action);
    add(std::move(rule));
}

FaultHooks::Plan FaultHooks::take(const std::string& host, const std::string& method, const std::string& path,
                                  const std::string& body)
{
    Plan plan;
    std::lock_guard lock(m_mutex);
    // One request uses up at most one failure or answer and one delay, but every matching action.
    // With a 500 and then a 503 queued for the same target, the first request gets 500 and the
    // second 503.
    bool failTaken = false;
    bool delayTaken = false;
    for (auto it = m_rules.begin(); it != m_rules.end();) {
        Rule& rule = *it;
        const bool matches = rule.target.host == host && path.starts_with(rule.target.pathPrefix)
            && (rule.target.method.empty() || rule.target.method == method)
            && (rule.target.bodyContains.empty() || body.find(rule.target.bodyContains) != std::string::npos);
        bool used = false;
        if (matches && rule.failStatus && !failTaken) {
            plan.failStatus = rule.failStatus;
            plan.answer = rule.answer;
            failTaken = used = true;
        } else if (matches && rule.delay.count() > 0 && !delayTaken) {
            plan.delay = rule.delay;
            delayTaken = used = true;
        } else if (matches && rule.after) {
            plan.after.push_back(rule.after);
            used = true;
        }
        // A rule added with times = 2 drops to 1 and stays, then to 0 and is erased. After the
        // erase the rule reference dangles, so nothing may use it below this point.
        if (used && --rule.remaining == 0)
            it = m_rules.erase(it);
        else
            ++it;
    }
    return plan;
}

void FaultHooks::hold(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    if (m_shutdown)
        return;
    // Comparing with this snapshot means a release made before the wait began does not count, and
    // a spurious wake-up does not end the wait. wait_for gives up the mutex while sleeping, so
    // other threads can still add rules or release.
    const unsigned long long releases = m_releases;
    ++m_held;
    m_released.wait_for(lock, delay, [&] { return m_shutdown || m_releases != releases; });
    --m_held;
}

void FaultHooks::releaseHeld()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
    }
    m_released.notify_all();
}

int FaultHooks::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

// Requests already in hold keep waiting, because their delay was copied into a plan when the rule
// was taken.
void FaultHooks::clear()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

void FaultHooks::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
    }
    m_released.notify_all();
}

} // namespace pelorin::cloud
