#include "app/account/authorized_drive_account.h"

#include "app/account/current_user.h"
#include "app/account/google_session.h"
#include "app/account/web_auth_token_store.h"
#include "app/core/errors.h"

namespace pelorin {

DriveFolders::Account authorizedDriveAccount()
{
    const CurrentUser& user = CurrentUser::instance();
    if (!user.isSignedIn())
        throw AppError(QStringLiteral("Sign in is required."), QStringLiteral("Απαιτείται σύνδεση."));
    // The session gives drive headers only for a token of the signed-in e-mail.
    if (!GoogleSession::instance().headers())
        throw AppError(QStringLiteral("Google Drive authorization is required."),
                       QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive."));
    return WebAuthTokenStore::normalizeEmail(user.email());
}

} // namespace pelorin
