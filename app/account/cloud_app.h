#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The cloud project's options. Each is a setting: the environment variable
// PELORIN_CLOUD_<NAME> (e.g. PELORIN_CLOUD_PROJECT_ID) when set, else the preference
// "cloud/<name>" (e.g. "cloud/projectId"); nothing is built into the program.
struct CloudOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;

    static CloudOptions fromSettings();
    // The cloud core channel's form, members by their option names.
    QVariantMap toMap() const;

    bool operator==(const CloudOptions&) const = default;
};

// The default cloud app, initialised once at start-up through the cloud core plugin. The
// authentication, document database and function clients read its options.
class CloudApp {
public:
    static CloudApp& instance();

    // Hands the settings' options to the cloud core plugin; its failure (for example a missing
    // option) passes through as PlatformError. A second call with the same options does nothing.
    QCoro::Task<> initialize();

    bool isInitialized() const { return m_options.has_value(); }
    // Throws StateError "The cloud app has not been initialised." before initialize() succeeded.
    const CloudOptions& options() const;

    static QString defaultAppName() { return QStringLiteral("[DEFAULT]"); }

    void resetForTesting() { m_options.reset(); }

private:
    CloudApp() = default;
    std::optional<CloudOptions> m_options;
};

} // namespace pelorin
