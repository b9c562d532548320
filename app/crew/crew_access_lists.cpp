/*
 * Starts both reads before waiting for either, then collects them in turn, holding back an error
 * until the second has ended.
 */
#include "app/crew/crew_access_lists.h"

#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/shared_rows.h"

#include <exception>

namespace pelorin {

QCoro::Task<CrewAccessLists> CrewAccessLists::load()
{
    QCoro::Task<JsonValue> boats = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    QCoro::Task<std::vector<JsonValue>> invites = CrewInvitations::pendingInvites();
    CrewAccessLists lists;
    std::exception_ptr failure;
    try {
        const JsonValue answer = co_await std::move(boats);
        lists.workspaces = sharedRows(answer.value(QStringLiteral("boats")));
    } catch (...) {
        // Kept instead of thrown on, because leaving here would skip the wait for the invitations.
        failure = std::current_exception();
    }
    try {
        lists.invitations = co_await std::move(invites);
    } catch (...) {
        // When both fail, the boats' error wins, even if it came later.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return lists;
}

} // namespace pelorin
