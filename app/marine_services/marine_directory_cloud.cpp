/*
 * Two independent coroutines for the marine screens: one answers from the signed-in user's token,
 * the other downloads a picture and hands it to the banner decoder. Their errors reach the
 * awaiting caller.
 */
#include "app/marine_services/marine_directory_cloud.h"

#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/marine_services/marine_banner_picture.h"

#include <QUrl>

namespace pelorin {

QCoro::Task<bool> signedInUserIsMarineAdministrator()
{
    // Tested first, so no token is requested without a user.
    if (!CurrentUser::instance().isSignedIn())
        co_return false;
    QCoro::Task<IdTokenResult> reading = CloudAuthentication::instance().idTokenResult(false);
    const IdTokenResult token = co_await std::move(reading);
    co_return token.hasTrueClaim(QStringLiteral("pelorinAdmin"));
}

QCoro::Task<QImage> fetchMarinePicture(QString address)
{
    HttpRequest request;
    request.url = CloudEndpoints::route(QUrl(address));
    request.timeout = std::chrono::seconds(30);
    // The same limit as for a picked file. tooLarge is tested before the status, so an oversized
    // body is reported as such and never decoded.
    request.maxBodyBytes = kMarineBannerMaxOriginalBytes;
    QCoro::Task<HttpResponse> sending = HttpClient::instance().send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (response.tooLarge)
        throw FormatError(QStringLiteral("The picture is too large."), QStringLiteral("Η εικόνα είναι πολύ μεγάλη."));
    if (!response.ok())
        throw AppError(QStringLiteral("HTTP %1").arg(response.status));
    co_return decodeMarinePicture(response.body);
}

} // namespace pelorin
