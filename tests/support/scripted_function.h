#pragma once

#include "cloud/callable_error.h"
#include "cloud/cloud_json.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace pelorin::test {

class CloudServer;

// A function of a test's pelorin-cloud whose answers the test writes: it takes the place of the
// server's function of that name, keeps the data of every call in order (members in the order
// they arrived) and answers each call with the next queued answer, a result or an error. A
// call with nothing queued is answered INTERNAL "Nothing scripted.".
class ScriptedFunction {
public:
    ScriptedFunction(CloudServer& server, const std::string& name);

    void answer(cloud::Json result);
    void fail(cloud::CallableStatus status, std::string message);

    std::vector<cloud::Json> calls() const;
    // The data of the last call, null before any.
    cloud::Json lastCall() const;

private:
    struct State {
        std::mutex mutex;
        std::deque<std::variant<cloud::Json, cloud::CallableError>> answers;
        std::vector<cloud::Json> calls;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace pelorin::test
