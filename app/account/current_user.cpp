/*
 * Keeps the email here and the uid in SignedInAccount; a sign-in that changes either stores both
 * before changed() fires, so listeners read a matching pair.
 */
#include "app/account/current_user.h"

#include "app/core/signed_in_account.h"

namespace pelorin {

CurrentUser& CurrentUser::instance()
{
    static CurrentUser user;
    return user;
}

QString CurrentUser::uid() const
{
    return SignedInAccount::instance().uid();
}

void CurrentUser::setSignedIn(const QString& uid, const QString& email)
{
    if (uid == this->uid() && email == m_email)
        return;
    SignedInAccount::instance().set(uid);
    m_email = email;
    emit changed();
}

void CurrentUser::setSignedOut()
{
    setSignedIn(QString(), QString());
}

} // namespace pelorin
