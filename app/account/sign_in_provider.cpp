/*
 * Turns a cloud user's provider entries into a sign-in label and a list of photo addresses, both
 * worked out afresh from the user passed in.
 */
#include "app/account/sign_in_provider.h"

namespace pelorin {

namespace {

const QString kGoogleProviderId = QStringLiteral("google.com");
const QString kAppleProviderId = QStringLiteral("apple.com");

} // namespace

QString signInProviderLabel(const CloudUser& user, const QString& whenNone)
{
    QStringList ids;
    for (const CloudUserProvider& provider : user.providers)
        if (!ids.contains(provider.providerId))
            ids.append(provider.providerId);
    // The order of these checks sets the priority, not the order of the providers: phone followed
    // by google.com gives Google.
    if (ids.contains(kGoogleProviderId))
        return QStringLiteral("Google");
    if (ids.contains(kAppleProviderId))
        return QStringLiteral("Apple");
    if (ids.contains(QStringLiteral("password")))
        return QStringLiteral("Email");
    if (ids.contains(QStringLiteral("phone")))
        return QStringLiteral("Phone");
    if (ids.isEmpty())
        return whenNone;
    return ids.join(QStringLiteral(", "));
}

QStringList accountPhotoUrls(const CloudUser& user)
{
    QStringList urls;
    const QString own = user.photoUrl.trimmed();
    if (!own.isEmpty())
        urls.append(own);
    for (const CloudUserProvider& provider : user.providers) {
        const QString photo = provider.photoUrl.trimmed();
        if (provider.providerId != kGoogleProviderId || photo.isEmpty())
            continue;
        if (!urls.contains(photo))
            urls.append(photo);
        // The search ends at the first Google entry with a photo even if that photo equals the
        // user's own, so the list holds at most two addresses.
        break;
    }
    return urls;
}

} // namespace pelorin
