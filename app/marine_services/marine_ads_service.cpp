/*
 * Sends four operations to one cloud function, each as an object whose "op" names the operation,
 * with that operation's own members added beside it. list, save and uploadBanner then check the
 * answer, while remove only waits for the call to finish. The class keeps no state between calls,
 * and errors thrown on the way reach whoever awaits the task.
 */
#include "app/marine_services/marine_ads_service.h"

#include "app/account/authorized_drive_account.h"
#include "app/account/platform_callable.h"
#include "app/core/errors.h"
#include "app/marine_services/marine_directory_values.h"

namespace pelorin {

namespace {

JsonValue marineAdsCall(const char* op)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("op"), QString::fromLatin1(op)}});
}

} // namespace

QCoro::Task<std::vector<JsonValue>> MarineAdsService::list() const
{
    const PlatformCallable function(QStringLiteral("marineAdvertisements"), kTimeout);
    // function lives in this coroutine's frame, so it stays valid while the call is suspended.
    QCoro::Task<JsonValue> calling = function.call(marineAdsCall("list"));
    const JsonValue answer = co_await std::move(calling);
    co_return marineAnswerItems(answer);
}

QCoro::Task<QString> MarineAdsService::save(JsonValue item) const
{
    JsonValue data = marineAdsCall("save");
    data.insert(QStringLiteral("item"), std::move(item));
    const PlatformCallable function(QStringLiteral("marineAdvertisements"), kTimeout);
    QCoro::Task<JsonValue> calling = function.call(std::move(data));
    const JsonValue answer = co_await std::move(calling);
    // An answer that is no object and one whose id is missing, null or empty both end in the error
    // below. An integer id such as 17 is accepted as "17".
    const QString id = answer.isObject() ? marineMemberText(answer, QStringLiteral("id")) : QString();
    if (id.isEmpty())
        throw AppError(QStringLiteral("Firebase did not confirm advertisement save."));
    co_return id;
}

QCoro::Task<> MarineAdsService::remove(QString id) const
{
    JsonValue data = marineAdsCall("delete");
    data.insert(QStringLiteral("id"), id);
    const PlatformCallable function(QStringLiteral("marineAdvertisements"), kTimeout);
    QCoro::Task<JsonValue> calling = function.call(std::move(data));
    co_await std::move(calling);
}

QCoro::Task<StoredMarineBanner> MarineAdsService::uploadBanner(QByteArray jpeg) const
{
    try {
        // Called only for the AppError it may throw, so the result is dropped. Coming first, it
        // stops the upload before the picture is encoded or sent.
        static_cast<void>(authorizedDriveAccount());
    } catch (const AppError&) {
        throw AppError(QStringLiteral("Authorize Drive with the account signed in to the app."),
                       QStringLiteral("Χρειάζεται εξουσιοδότηση Drive με τον λογαριασμό της εφαρμογής."));
    }
    JsonValue data = marineAdsCall("uploadBanner");
    // JSON has no binary type, so the JPEG travels as base64, a third larger: 1048576 bytes become
    // 1398104 characters.
    data.insert(QStringLiteral("bytes"), QString::fromLatin1(jpeg.toBase64()));
    const PlatformCallable function(QStringLiteral("marineAdvertisements"), kTimeout);
    QCoro::Task<JsonValue> calling = function.call(std::move(data));
    const JsonValue answer = co_await std::move(calling);
    StoredMarineBanner banner{marineMemberText(answer, QStringLiteral("imageUrl")),
                              marineMemberText(answer, QStringLiteral("driveFileId"))};
    // Both members are required. MarineBannerView fetches only addresses with this same prefix, so
    // any other would leave it showing the placeholder.
    if (!banner.imageUrl.startsWith(QLatin1String("https://")) || banner.driveFileId.isEmpty())
        throw FormatError(QStringLiteral("The banner store answered no address."),
                          QStringLiteral("Η αποθήκευση του banner δεν έδωσε διεύθυνση."));
    co_return banner;
}

} // namespace pelorin
