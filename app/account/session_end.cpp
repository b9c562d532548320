/*
 * Runs the sign-out steps one after another and reports whether they all let the session end; when
 * it goes on after all, by a step's wish or a failure, the onSessionKept calls run over the same
 * copied list.
 */
#include "app/account/session_end.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

void sessionEndKept(const std::vector<SessionEnd::Step>& steps)
{
    for (const SessionEnd::Step& step : steps) {
        if (step.onSessionKept)
            step.onSessionKept();
    }
}

} // namespace

SessionEnd& SessionEnd::instance()
{
    static SessionEnd end;
    return end;
}

QCoro::Task<bool> SessionEnd::run(SessionEndRequest request) const
{
    // A copy: the list may be set anew while a step waits.
    const std::vector<Step> steps = m_steps;
    try {
        for (const Step& step : steps) {
            Next next = Next::GoOn;
            try {
                QCoro::Task<Next> running = step.run(request);
                next = co_await std::move(running);
            } catch (const std::exception& error) {
                // The rethrow lands in the outer catch, which runs the onSessionKept calls first.
                // An exception that is not a std::exception goes there directly, even with
                // loggedFailure set.
                if (step.loggedFailure.isEmpty())
                    throw;
                debugLine(step.loggedFailure + errorText(error));
            }
            if (next == Next::StaySignedIn) {
                // Steps that have not run yet are told too, so an onSessionKept must cope with
                // having nothing to undo.
                sessionEndKept(steps);
                co_return false;
            }
        }
    } catch (...) {
        sessionEndKept(steps);
        throw;
    }
    co_return true;
}

} // namespace pelorin
