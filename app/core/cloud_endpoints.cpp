/*
 * Builds the addresses of requests to the vendor services. url() takes the endpoint's base from
 * the preferences, fills in the project, joins the path and passes the result to route(), which
 * applies the PELORIN_CLOUD_URL rewrite and then the transport rule. Nothing is cached here: the
 * preference and the environment variable are read on each call.
 */
#include "app/core/cloud_endpoints.h"

#include "app/core/errors.h"
#include "app/core/loopback_address.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

namespace pelorin {

namespace {

const QString kProjectPlaceholder = QStringLiteral("{project}");

// For error messages: leaves out the query, the fragment and the user info, the parts of an
// address that can carry tokens or passwords.
QString withoutQuery(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

} // namespace

QString CloudEndpoints::name(CloudEndpoint endpoint)
{
    switch (endpoint) {
    case CloudEndpoint::OAuthAuthorize:
        return QStringLiteral("oauthAuthorize");
    case CloudEndpoint::OAuthToken:
        return QStringLiteral("oauthToken");
    case CloudEndpoint::OAuthTokenInfo:
        return QStringLiteral("oauthTokenInfo");
    case CloudEndpoint::Identity:
        return QStringLiteral("identity");
    case CloudEndpoint::SecureToken:
        return QStringLiteral("secureToken");
    case CloudEndpoint::Drive:
        return QStringLiteral("drive");
    case CloudEndpoint::DriveUpload:
        return QStringLiteral("driveUpload");
    case CloudEndpoint::Calendar:
        return QStringLiteral("calendar");
    case CloudEndpoint::DocumentDatabase:
        return QStringLiteral("documentDatabase");
    case CloudEndpoint::Functions:
        return QStringLiteral("functions");
    }
    return {};
}

QString CloudEndpoints::defaultBase(CloudEndpoint endpoint)
{
    switch (endpoint) {
    case CloudEndpoint::OAuthAuthorize:
        return QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    case CloudEndpoint::OAuthToken:
        return QStringLiteral("https://oauth2.googleapis.com/token");
    case CloudEndpoint::OAuthTokenInfo:
        return QStringLiteral("https://oauth2.googleapis.com/tokeninfo");
    case CloudEndpoint::Identity:
        return QStringLiteral("https://identitytoolkit.googleapis.com/v1");
    case CloudEndpoint::SecureToken:
        return QStringLiteral("https://securetoken.googleapis.com/v1");
    case CloudEndpoint::Drive:
        return QStringLiteral("https://www.googleapis.com/drive/v3");
    case CloudEndpoint::DriveUpload:
        return QStringLiteral("https://www.googleapis.com/upload/drive/v3");
    case CloudEndpoint::Calendar:
        return QStringLiteral("https://www.googleapis.com/calendar/v3");
    case CloudEndpoint::DocumentDatabase:
        return QStringLiteral("https://firestore.googleapis.com/v1");
    case CloudEndpoint::Functions:
        return QStringLiteral("https://europe-west1-{project}.cloudfunctions.net");
    }
    return {};
}

QUrl CloudEndpoints::url(CloudEndpoint endpoint, const QString& path, const QString& project)
{
    QString base = Preferences::instance().get(PreferenceKeys::cloudEndpoint(endpoint)).trimmed();
    if (base.contains(kProjectPlaceholder)) {
        // A project is required only when the base holds the placeholder, so callers of the other
        // services may leave it empty.
        if (project.isEmpty())
            throw StateError(QStringLiteral("The cloud project id is not configured."),
                             QStringLiteral("Δεν έχει ρυθμιστεί το έργο του cloud."));
        base.replace(kProjectPlaceholder, project);
    }
    // Slashes are stripped on both sides of the joint and one is put back: a base ending in "/v3/"
    // with the path "//files" ends in "/v3/files".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    // Without a path the base stays free of a trailing slash, since a base such as the token one
    // is already the full address.
    const QString text = relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
    // Strict parsing turns a malformed text into an invalid QUrl, which route() refuses, instead
    // of repairing it silently.
    return route(QUrl(text, QUrl::StrictMode));
}

QUrl CloudEndpoints::route(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        throw StateError(QStringLiteral("Invalid cloud address: %1").arg(withoutQuery(address)));
    QUrl target = address;
    const QString override = qEnvironmentVariable("PELORIN_CLOUD_URL").trimmed();
    // Only https is rewritten; a setting that already names a plain http host keeps its address
    // and meets the check at the end.
    if (!override.isEmpty() && address.scheme() == QLatin1String("https")) {
        const QUrl root(override, QUrl::StrictMode);
        if (!root.isValid() || root.host().isEmpty()
            || (root.scheme() != QLatin1String("http") && root.scheme() != QLatin1String("https")))
            throw StateError(QStringLiteral("PELORIN_CLOUD_URL is not a valid http address."),
                             QStringLiteral("Το PELORIN_CLOUD_URL δεν είναι έγκυρη διεύθυνση http."));
        // A root path "/stub/" becomes "/stub", so a request for /files on HOST gets the path
        // "/stub/HOST/files"; a root without a path leaves the prefix empty.
        QString prefix = root.path(QUrl::FullyEncoded);
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        target = root;
        // The path is carried over in its encoded form, so a "%2F" inside an identifier does not
        // turn into a separator. Scheme and port come from the root.
        target.setPath(prefix + QLatin1Char('/') + address.host().toLower() + address.path(QUrl::FullyEncoded),
                       QUrl::StrictMode);
        target.setQuery(address.query(QUrl::FullyEncoded), QUrl::StrictMode);
        target.setFragment(QString());
    }
    // The rule looks at the rewritten target, not at the address passed in, so an http override
    // that names a host outside this computer is refused as well.
    if (target.scheme() == QLatin1String("https"))
        return target;
    if (target.scheme() == QLatin1String("http") && isLoopbackHost(target.host()))
        return target;
    throw StateError(QStringLiteral("The cloud address %1 is not secure: only https is allowed outside this computer.")
                         .arg(withoutQuery(target)));
}

bool CloudEndpoints::isLoopbackHost(const QString& host)
{
    // The name is compared as text, in any letter case and without a DNS lookup; everything else
    // goes to the address check.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return isLoopbackAddress(host);
}

} // namespace pelorin
