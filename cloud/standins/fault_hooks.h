#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelorin::cloud {

// Which requests a fault applies to: those to host (not case sensitive) whose vendor path
// starts with pathPrefix (any path when empty), when method is given with that method, and when
// bodyContains is given whose body holds it (one operation of a function, e.g. "\"op\":\"listBoats\"").
struct FaultTarget {
    FaultTarget(std::string host, std::string pathPrefix = {}, std::string method = {}, std::string bodyContains = {})
        : host(std::move(host)), pathPrefix(std::move(pathPrefix)), method(std::move(method)),
          bodyContains(std::move(bodyContains))
    {
    }

    std::string host;
    std::string pathPrefix;
    std::string method;
    std::string bodyContains;
};

// Faults that tests inject into the server, in process only. Each one applies to the next
// matching request(s) and is then used up. Safe to use from any thread.
class FaultHooks {
public:
    // The next `times` matching requests are answered with this HTTP status and the vendors'
    // JSON error body {"error": {"code", "message", "status"}}, without reaching the service.
    void failNext(FaultTarget target, int status, int times = 1);
    // The next matching request gets exactly this answer instead of the service's, e.g. a 200
    // whose body lacks a member the client relies on.
    void answerNext(FaultTarget target, int status, std::string body, std::string contentType = "application/json");
    // The next matching request waits this long (real time) before it is served, or until
    // releaseHeld() or the server stops.
    void delayNext(FaultTarget target, std::chrono::milliseconds delay);
    // Runs action once the next matching request has been answered, before the answer leaves,
    // e.g. to bump a drive file's version between two calls.
    void afterNext(FaultTarget target, std::function<void()> action);

    // Lets every held request go on now.
    void releaseHeld();
    // How many requests are being held right now.
    int heldCount() const;
    // Forgets faults that have not been used.
    void clear();

    // What the server does with one request; taking it uses the matching faults up.
    struct Plan {
        std::optional<int> failStatus;
        std::optional<std::pair<std::string, std::string>>
            answer; // body and content type; else the vendors' error body
        std::chrono::milliseconds delay{0};
        std::vector<std::function<void()>> after;
    };
    Plan take(const std::string& host, const std::string& method, const std::string& path, const std::string& body);
    // Waits out a planned delay (returns early on release or shutdown).
    void hold(std::chrono::milliseconds delay);
    // Releases held requests and holds none from now on.
    void shutdown();

private:
    struct Rule {
        explicit Rule(FaultTarget target) : target(std::move(target)) { }

        FaultTarget target;
        int remaining = 1;
        std::optional<int> failStatus;
        std::chrono::milliseconds delay{0};
        std::function<void()> after;
        std::optional<std::pair<std::string, std::string>> answer;
    };
    void add(Rule rule);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Rule> m_rules;
    unsigned long long m_releases = 0; // counts releaseHeld() calls, so a waiter knows it was woken
    int m_held = 0;
    bool m_shutdown = false;
};

} // namespace pelorin::cloud
