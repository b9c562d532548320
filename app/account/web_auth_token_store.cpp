/*
 * Keeps the token and e-mail of the browser sign-in for the whole process and empties both when
 * CurrentUser reports a change that leaves no one signed in.
 */
#include "app/account/web_auth_token_store.h"

#include "app/account/current_user.h"

namespace pelorin {

WebAuthTokenStore& WebAuthTokenStore::instance()
{
    static WebAuthTokenStore store;
    return store;
}

WebAuthTokenStore::WebAuthTokenStore()
{
    connect(&CurrentUser::instance(), &CurrentUser::changed, this, &WebAuthTokenStore::onUserChanged);
}

void WebAuthTokenStore::setAccessToken(const QString& token)
{
    m_accessToken = token;
}

void WebAuthTokenStore::setEmail(const QString& email)
{
    m_email = normalizeEmail(email);
}

void WebAuthTokenStore::clear()
{
    m_accessToken.reset();
    m_email.reset();
    // Emitted after both resets, so a directly connected slot already finds the store empty.
    emit cleared();
}

QString WebAuthTokenStore::normalizeEmail(const QString& email)
{
    return email.trimmed().toLower();
}

void WebAuthTokenStore::onUserChanged()
{
    // A token must not outlive the session it was obtained for.
    if (!CurrentUser::instance().isSignedIn())
        clear();
}

} // namespace pelorin
