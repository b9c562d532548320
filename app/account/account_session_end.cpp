/*
 * Supplies two steps for a session's end, each a name paired with a coroutine that does its work
 * and then answers GoOn. The sign-out step first looks at a replaceable function held in one
 * static.
 */
#include "app/account/account_session_end.h"

#include "app/account/cloud_authentication.h"
#include "app/account/web_auth_token_store.h"

namespace pelorin {

namespace {

std::function<QCoro::Task<>()>& accountCloudSignOutOverride()
{
    static std::function<QCoro::Task<>()> signOut;
    return signOut;
}

} // namespace

void AccountSessionEnd::setCloudSignOutForTesting(std::function<QCoro::Task<>()> signOut)
{
    accountCloudSignOutOverride() = std::move(signOut);
}

SessionEnd::Step AccountSessionEnd::cloudSignOutStep()
{
    return {QStringLiteral("cloud sign-out"), [](const SessionEndRequest&) -> QCoro::Task<SessionEnd::Next> {
                // Looked up when the step runs, not when it is built, so a replacement set in
                // between still counts; an empty function takes the else branch.
                if (const auto& replaced = accountCloudSignOutOverride())
                    co_await replaced();
                else
                    CloudAuthentication::instance().signOut();
                co_return SessionEnd::Next::GoOn;
            }};
}

SessionEnd::Step AccountSessionEnd::tokenStoreStep()
{
    // The refresh token goes with the store.
    return {QStringLiteral("token store"), [](const SessionEndRequest&) -> QCoro::Task<SessionEnd::Next> {
                WebAuthTokenStore::instance().clear();
                co_return SessionEnd::Next::GoOn;
            }};
}

} // namespace pelorin
