/*
 * Ties the stored web token to the signed-in user and gives out headers only when both belong to
 * the same e-mail. The remembered account is checked by the same rule when stored and again when
 * read, so it stops being reported as soon as another user signs in.
 */
#include "app/account/google_session.h"

#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"

namespace pelorin {

GoogleSession& GoogleSession::instance()
{
    static GoogleSession session;
    return session;
}

std::optional<HttpHeaders> GoogleSession::headers() const
{
    const CurrentUser& user = CurrentUser::instance();
    if (!user.isSignedIn())
        return std::nullopt;
    const WebAuthTokenStore& store = WebAuthTokenStore::instance();
    if (!store.hasToken())
        return std::nullopt;
    const QString userEmail = WebAuthTokenStore::normalizeEmail(user.email());
    // An empty address never counts as a match, even if the store's were empty too.
    if (userEmail.isEmpty() || store.email() != userEmail)
        return std::nullopt;
    // The token can be dereferenced because hasToken() was checked above.
    return HttpHeaders{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *store.accessToken()}};
}

bool GoogleSession::isSignedInUsersEmail(const QString& email)
{
    const CurrentUser& user = CurrentUser::instance();
    const QString userEmail = WebAuthTokenStore::normalizeEmail(user.email());
    return user.isSignedIn() && !userEmail.isEmpty() && WebAuthTokenStore::normalizeEmail(email) == userEmail;
}

void GoogleSession::remember(const std::optional<QString>& accountEmail)
{
    // Cleared first, so a missing or foreign address also forgets the earlier account.
    m_account.reset();
    if (accountEmail && isSignedInUsersEmail(*accountEmail))
        m_account = WebAuthTokenStore::normalizeEmail(*accountEmail);
}

std::optional<QString> GoogleSession::account() const
{
    if (m_account && isSignedInUsersEmail(*m_account))
        return m_account;
    return std::nullopt;
}

} // namespace pelorin
