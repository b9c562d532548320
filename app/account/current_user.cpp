#include "app/account/current_user.h"

namespace pelorin {

CurrentUser& CurrentUser::instance()
{
    static CurrentUser user;
    return user;
}

void CurrentUser::setSignedIn(const QString& uid, const QString& email)
{
    if (uid == m_uid && email == m_email)
        return;
    m_uid = uid;
    m_email = email;
    emit changed();
}

void CurrentUser::setSignedOut()
{
    setSignedIn(QString(), QString());
}

} // namespace pelorin
