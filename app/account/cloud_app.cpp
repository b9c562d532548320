/*
 * Collects the cloud project's options from the environment and the preferences and hands them to
 * the platform's cloud plugin. The options are kept only after the plugin accepted them, and the
 * other cloud clients read them through options(), so initialize() has to finish first.
 */
#include "app/account/cloud_app.h"

#include "app/core/errors.h"
#include "app/core/platform_channels.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "platform/engine/channel_names.h"

namespace pelorin {

namespace {

// Both sources are trimmed, so an environment variable of blanks counts as unset and the
// preference is used.
QString cloudSetting(const char* environmentName, const PreferenceKey<QString>& preference)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return Preferences::instance().get(preference).trimmed();
}

} // namespace

CloudOptions CloudOptions::fromSettings()
{
    CloudOptions options;
    options.apiKey = cloudSetting("PELORIN_CLOUD_API_KEY", PreferenceKeys::cloudApiKey);
    options.appId = cloudSetting("PELORIN_CLOUD_APP_ID", PreferenceKeys::cloudAppId);
    options.messagingSenderId = cloudSetting("PELORIN_CLOUD_MESSAGING_SENDER_ID",
                                             PreferenceKeys::cloudMessagingSenderId);
    options.projectId = cloudSetting("PELORIN_CLOUD_PROJECT_ID", PreferenceKeys::cloudProjectId);
    options.authDomain = cloudSetting("PELORIN_CLOUD_AUTH_DOMAIN", PreferenceKeys::cloudAuthDomain);
    options.storageBucket = cloudSetting("PELORIN_CLOUD_STORAGE_BUCKET", PreferenceKeys::cloudStorageBucket);
    return options;
}

QVariantMap CloudOptions::toMap() const
{
    // The keys are what the plugin reads on the other side of the channel, so they must stay as
    // spelled.
    return {
        {QStringLiteral("apiKey"), apiKey},
        {QStringLiteral("appId"), appId},
        {QStringLiteral("messagingSenderId"), messagingSenderId},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("authDomain"), authDomain},
        {QStringLiteral("storageBucket"), storageBucket},
    };
}

CloudApp& CloudApp::instance()
{
    static CloudApp app;
    return app;
}

QCoro::Task<> CloudApp::initialize()
{
    const CloudOptions options = CloudOptions::fromSettings();
    // An empty m_options equals no options, so the first call always goes on, even when every
    // setting is blank.
    if (m_options == options)
        co_return;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("appName"), defaultAppName());
    arguments.insert(QStringLiteral("options"), options.toMap());
    auto& platform = PlatformChannels::instance();
    // The core has to be set up before an app can be created in it.
    co_await platform.invoke(channels::kCloudCore, channels::cloud_core::kInitializeCore);
    co_await platform.invoke(channels::kCloudCore, channels::cloud_core::kInitializeApp, arguments);
    // Set last: if either call throws, the earlier state stays and the next initialize() tries
    // again.
    m_options = options;
}

const CloudOptions& CloudApp::options() const
{
    // The reference given out points into m_options, so it should not be held across another
    // initialize().
    if (!m_options)
        throw StateError(QStringLiteral("The cloud app has not been initialised."),
                         QStringLiteral("Η σύνδεση με το cloud δεν έχει ξεκινήσει."));
    return *m_options;
}

} // namespace pelorin
