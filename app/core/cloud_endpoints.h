#pragma once

#include <QString>
#include <QUrl>

namespace pelorin {

// The vendor services the program talks to.
enum class CloudEndpoint {
    OAuthAuthorize,
    OAuthToken,
    OAuthTokenInfo,
    Identity,
    SecureToken,
    Drive,
    DriveUpload,
    Calendar,
    DocumentDatabase,
    Functions,
};

// Where every vendor service lives. Each base address is a setting (preference key
// "cloud/endpoint/<name>") whose default is the vendor's real address; the functions address
// may hold "{project}", replaced by the cloud app's project id. The environment variable
// PELORIN_CLOUD_URL=http://127.0.0.1:PORT sends every https://HOST/PATH to
// http://127.0.0.1:PORT/HOST/PATH, where pelorin-cloud answers with its stand-ins.
class CloudEndpoints {
public:
    // The setting's name, e.g. "drive" (key "cloud/endpoint/drive").
    static QString name(CloudEndpoint endpoint);
    static QString defaultBase(CloudEndpoint endpoint);

    // The base address with path appended ("/files" or "files" alike), after the rewrite.
    // Throws StateError for an address that is not absolute https, plain http to a host that
    // is not loopback, or a malformed PELORIN_CLOUD_URL.
    static QUrl url(CloudEndpoint endpoint, const QString& path = {}, const QString& project = {});

    // The rewrite and the transport rule for any vendor address.
    static QUrl route(const QUrl& address);

    // True for 127.0.0.1 (any 127/8 address), ::1 and "localhost".
    static bool isLoopbackHost(const QString& host);
};

} // namespace pelorin
