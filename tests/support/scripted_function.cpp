/*
 * Replaces a named function on a CloudServer with one that records each call's data and plays back
 * queued outcomes in order. answer() and fail() fill the queue and the handler empties it, all
 * through one state guarded by a mutex.
 */
#include "tests/support/scripted_function.h"

#include "tests/support/cloud_server.h"

namespace pelorin::test {

ScriptedFunction::ScriptedFunction(CloudServer& server, const std::string& name)
{
    // The server may outlive this object by a call in flight, so the handler shares the state.
    server.service().functions().replaceForTesting(name, [state = m_state](const cloud::CallContext& call) {
        std::lock_guard lock(state->mutex);
        // Recorded before the queue is checked, so calls() also lists calls that had no scripted
        // answer.
        state->calls.push_back(call.data);
        if (state->answers.empty())
            throw cloud::CallableError(cloud::CallableStatus::Internal, "Nothing scripted.");
        // Each outcome serves one call: after answer(x) and one fail(), the first call returns x,
        // the second throws that error and a third throws Internal.
        auto next = std::move(state->answers.front());
        state->answers.pop_front();
        if (auto* error = std::get_if<cloud::CallableError>(&next))
            throw *error;
        return std::get<cloud::Json>(std::move(next));
    });
}

void ScriptedFunction::answer(cloud::Json result)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answers.emplace_back(std::move(result));
}

void ScriptedFunction::fail(cloud::CallableStatus status, std::string message)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answers.emplace_back(cloud::CallableError(status, std::move(message)));
}

std::vector<cloud::Json> ScriptedFunction::calls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

cloud::Json ScriptedFunction::lastCall() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->calls.empty() ? cloud::Json() : m_state->calls.back();
}

} // namespace pelorin::test
